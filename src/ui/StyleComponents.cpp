/*
 * Walks the widgets below a form and sets colours and fonts on them directly. Table views get the
 * grid look in any edition, and edition 0 adds a font and text colour to every widget found. The
 * grid step comes first, and the edition step builds on the palette it leaves.
 */
#include "ui/StyleComponents.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QWidget>

#include "model/ProgramValues.h"

namespace q4726 {

namespace {

const QColor kTitleColour(0x3B, 0x73, 0xB9);
const QColor kAlternateRowColour(0xD3, 0xE4, 0xF8);
const QColor kEditionTextColour(0x00, 0x00, 0x55);

void styleGrid(QTableView* grid) {
    grid->setAlternatingRowColors(true);
    // The palette is copied, changed in one role and set back, so the grid's other colours stay as
    // they were.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::AlternateBase, kAlternateRowColour);
    grid->setPalette(palette);
    // name() gives the colour as "#3b73b9", the form a style sheet accepts.
    const QString section = QStringLiteral("QHeaderView::section { background-color: %1; color: white; "
                                           "font-weight: bold; }")
                                .arg(kTitleColour.name());
    grid->horizontalHeader()->setStyleSheet(section);
    grid->verticalHeader()->setStyleSheet(section);
}

void styleEditionControl(QWidget* control) {
    QFont font = control->font();
    // Segoe UI is rarely installed on Linux; the families after it keep the metrics close.
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    control->setFont(font);
    // For a grid this palette already holds the alternate row colour from styleGrid; changing just
    // the text roles preserves it.
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, kEditionTextColour);
    palette.setColor(QPalette::Text, kEditionTextColour);
    palette.setColor(QPalette::ButtonText, kEditionTextColour);
    control->setPalette(palette);
}

} // namespace

void StyleComponents(QWidget* form) {
    if (!form)
        return;
    const bool edition0 = programValues().edition == 0;
    // The search is recursive, so it also reaches the inner widgets of compound controls, but it
    // does not include the form itself.
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // The cast also matches classes derived from QTableView, such as QTableWidget.
        if (auto* grid = qobject_cast<QTableView*>(control))
            styleGrid(grid);
        if (edition0)
            styleEditionControl(control);
    }
}

} // namespace q4726
