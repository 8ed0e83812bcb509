/*
 * Gives the entry dialogs one common shape, a caption and edit above an OK and a cancel button,
 * and reports bad entries through the program's prompter. The buttons are created here and
 * returned through the reference parameters.
 */
#include "comm/windows/EntryDialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Prompter.h"
#include "model/text/ResStrings.h"

namespace q4726 {

void layOutEntryDialog(QDialog* dialog, QLabel* label, QLineEdit* edit, QPushButton*& ok,
                       QPushButton*& cancel, std::function<void()> confirm) {
    label->setBuddy(edit);
    ok = new QPushButton(Translate(QStringLiteral("OK")), dialog);
    cancel = new QPushButton(Translate(QStringLiteral("Anular")), dialog);
    ok->setDefault(true);
    // OK does not close the dialog; that is left to the callback, so a refused entry can stay on
    // screen. With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(confirm));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::close);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void showEntryError(const QString& message) {
    tellUser(TPromptKind::Error, QString(), message);
}

} // namespace q4726
