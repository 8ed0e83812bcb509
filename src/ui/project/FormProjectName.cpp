/*
 * Asks for a project name and closes only as the shared name check decides. The edit limits length
 * and characters while typing; OK then passes the text to judgeProjectName, whose verdict accepts,
 * rejects or keeps the dialog open.
 */
#include "ui/project/FormProjectName.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/project/ProjectNames.h"

namespace q4726 {

TFormProjectName::TFormProjectName(QString dataRoot, IPrompter* prompter, QString ownName, QWidget* parent)
    : QDialog(parent), m_dataRoot(std::move(dataRoot)), m_prompter(prompter), m_ownName(std::move(ownName)) {
    setObjectName(QStringLiteral("FormProjectName"));
    setWindowTitle(Translate(QStringLiteral("Nome de projecto:")));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditProjectName"));
    m_edit->setMaxLength(kProjectNameMaxLength);
    // The edit is the validator's parent and deletes it.
    m_edit->setValidator(new TProjectNameValidator(m_edit));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("BitBtnOk"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // OK goes through ok() and not straight to accept(); a direct connection would let an
    // unchecked name through.
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString TFormProjectName::name() const {
    return m_edit->text();
}

void TFormProjectName::showEvent(QShowEvent* event) {
    // Each show starts empty, so the caller must read name() before showing the dialog again.
    m_edit->clear();
    m_edit->setFocus();
    QDialog::showEvent(event);
}

void TFormProjectName::ok() {
    switch (judgeProjectName(m_dataRoot, name(), m_ownName, m_prompter)) {
    case TNameVerdict::Accept:
        accept();
        break;
    // The check can also end the dialog from the OK button; the caller sees the same rejection as
    // after Cancel.
    case TNameVerdict::Cancel:
        reject();
        break;
    // The typed text is kept for correction.
    case TNameVerdict::StayOpen:
        break;
    }
}

} // namespace q4726
