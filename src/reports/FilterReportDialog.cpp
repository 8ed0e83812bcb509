/*
 * Offers four event filters as radio buttons and reports the chosen one as a number. Each button's
 * id in the group is its position in the list, and itemIndex and setItemIndex exchange that same
 * number. TFormHistoryLogReport::SetEventFilter uses the same 0 to 3, so the order of the texts
 * must stay in step with it.
 */
#include "reports/FilterReportDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

TFilterReportDialog::TFilterReportDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Translate(QStringLiteral("Filtro Relatório Historial")));
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("RadioGroupEventFilters"));
    // The button group keeps the ids and, being exclusive by default, the single choice; the group
    // box only frames the buttons.
    m_buttons = new QButtonGroup(this);
    auto* groupLayout = new QVBoxLayout(m_group);
    const QStringList items{Translate(QStringLiteral("T. Eventos")), Translate(QStringLiteral("Alarmes")),
                            Translate(QStringLiteral("Falhas")), Translate(QStringLiteral("Notificações"))};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items.at(i), m_group);
        m_buttons->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    // Without a button checked from the start, checkedId() would return -1 until the user picks
    // one.
    m_buttons->button(0)->setChecked(true);

    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(Translate(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    box->addButton(Translate(QStringLiteral("Anular")), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addWidget(box);
}

int TFilterReportDialog::itemIndex() const {
    return m_buttons->checkedId();
}

void TFilterReportDialog::setItemIndex(int index) {
    // An index without a button gives null here, and the current choice stays.
    if (QAbstractButton* b = m_buttons->button(index))
        b->setChecked(true);
}

} // namespace q4726
