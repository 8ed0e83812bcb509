/*
 * One dialog serves three tasks on the template store, and the mode decides which OK button and
 * whether the name edit is visible. Showing it refills the list from the store. In create and
 * save-as mode it only collects a name, which the caller reads after OK; in delete mode it removes
 * the template itself. SetMode belongs before the show, because the show event prepares the name
 * edit according to the mode.
 */
#include "ui/project/FormPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/Prompter.h"
#include "model/text/ResStrings.h"

namespace q4726 {

// The store is held by reference and must outlive the dialog.
TFormPanel::TFormPanel(const TTemplateStore& store, IPrompter* prompter, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompter(prompter) {
    setObjectName(QStringLiteral("FormPanel"));
    setWindowTitle(Translate(QStringLiteral("Modelo")));
    m_listLabel = new QLabel(Translate(QStringLiteral("&Modelo")), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvPanel"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({Translate(QStringLiteral("Nome painel"))});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The buddy makes the "&" shortcut of the label move the focus to the list.
    m_listLabel->setBuddy(m_list);
    m_nameLabel = new QLabel(Translate(QStringLiteral("Nome do modelo:")), this);
    m_nameLabel->setObjectName(QStringLiteral("lblTemplateName"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("EditPanelName"));
    m_nameEdit->setMaxLength(TTemplateStore::kMaxNameLength);
    m_nameLabel->setBuddy(m_nameEdit);

    // The three OK buttons look alike but have separate handlers; SetMode shows the one that fits
    // the mode.
    auto makeOk = [this](const char* name) {
        auto* button = new QPushButton(Translate(QStringLiteral("&OK")), this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_create = makeOk("BitBtnCreate");
    m_saveAs = makeOk("BitBtnSaveAs");
    m_delete = makeOk("BitBtnDelete");
    m_close = new QPushButton(Translate(QStringLiteral("&Anular")), this);
    m_close->setObjectName(QStringLiteral("BitBtnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_saveAs);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_nameEdit);
    layout->addLayout(buttons);

    // SetMode derives the list's minimum height from this, 180 in save-as mode and 210 in the
    // others, so it must be set before the call at the end of the constructor.
    m_designHeight = 180;
    // A click offers an existing name for saving. setText does not emit textEdited, so this name
    // bypasses the typing filter and is first checked in saveAsClicked.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_nameEdit->setText(item->data(0, Qt::UserRole).toString());
    });
    // Typing and pasting both go through the filter.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &TFormPanel::nameEdited);
    connect(m_create, &QPushButton::clicked, this, &TFormPanel::createClicked);
    connect(m_saveAs, &QPushButton::clicked, this, &TFormPanel::saveAsClicked);
    connect(m_delete, &QPushButton::clicked, this, &TFormPanel::deleteClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    SetMode(CreateMode);
}

void TFormPanel::SetMode(int mode) {
    m_mode = mode;
    m_create->setVisible(mode == CreateMode);
    m_saveAs->setVisible(mode == SaveAsMode);
    m_delete->setVisible(mode == DeleteMode);
    m_nameLabel->setVisible(mode == SaveAsMode);
    m_nameEdit->setVisible(mode == SaveAsMode);
    // The hidden name edit's room goes to the list.
    m_list->setMinimumHeight(mode == SaveAsMode ? m_designHeight : m_designHeight + 30);
    // Enter then triggers the visible OK button; making it the default takes that role from the
    // button of the previous mode.
    if (QPushButton* ok = okButton())
        ok->setDefault(true);
}

QPushButton* TFormPanel::okButton() const {
    switch (m_mode) {
    case SaveAsMode:
        return m_saveAs;
    case DeleteMode:
        return m_delete;
    // Any value other than the save-as and delete modes yields the create button, so the result is
    // never null.
    default:
        return m_create;
    }
}

void TFormPanel::FillList() {
    m_list->clear();
    for (const QString& name : m_store.names()) {
        auto* item = new QTreeWidgetItem(m_list, {name});
        // The readers of the list take the name from this role and not from the shown text, so the
        // text could be changed without breaking them.
        item->setData(0, Qt::UserRole, name);
    }
    // Making a row current is not a click, so the name edit stays empty when the dialog opens in
    // save-as mode.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

QStringList TFormPanel::listedNames() const {
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        names << m_list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return names;
}

QString TFormPanel::selectedName() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString TFormPanel::templateName() const {
    return m_nameEdit->text();
}

void TFormPanel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_mode == SaveAsMode) {
        m_nameEdit->clear();
        m_nameEdit->setFocus();
    }
    FillList();
}

// Replaces the text by what the store's filter leaves of it. setText does not emit textEdited, so
// the handler does not call itself.
void TFormPanel::nameEdited(const QString& text) {
    const QString typed = TTemplateStore::typedName(text);
    if (typed == text)
        return;
    // Must be read before setText, which moves the cursor to the end. If one of five characters is
    // dropped with the cursor at 3, it goes to 3 - (5 - 4) = 2; the later max catches a negative
    // result.
    const int cursor = m_nameEdit->cursorPosition() - int(text.size() - typed.size());
    m_nameEdit->setText(typed);
    m_nameEdit->setCursorPosition(std::max(0, cursor));
}

// Accepts without a check, so selectedName() is empty for the caller when the list has no current
// row.
void TFormPanel::createClicked() {
    accept();
}

void TFormPanel::saveAsClicked() {
    // Checked again here: the typing filter is not the only way text reaches the edit.
    const QString error = TTemplateStore::nameError(templateName());
    if (!error.isEmpty()) {
        askUser(m_prompter, TPromptKind::Information, QString(), error, pbOk);
        m_nameEdit->setFocus();
        return;
    }
    accept();
}

// Deletes without asking first, and closes the dialog after success, failure or an empty selection
// alike.
void TFormPanel::deleteClicked() {
    const QString name = selectedName();
    if (!name.isEmpty()) {
        QString error;
        if (m_store.remove(name, &error)) {
            askUser(m_prompter, TPromptKind::Information, QString(),
                    Translate(QStringLiteral("Ficheiro modelo (%1) apagado!")).arg(name), pbOk);
            // The refill selects the first remaining row, so after a deletion selectedName() no
            // longer gives the deleted template.
            FillList();
        } else {
            askUser(m_prompter, TPromptKind::Error, QString(), error, pbOk);
        }
    }
    accept();
}

} // namespace q4726
