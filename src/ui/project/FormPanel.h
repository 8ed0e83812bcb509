#pragma once

#include <QDialog>

#include "ui/project/TemplateStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace q4726 {

class IPrompter;

// The template dialog: create a panel from a template (mode 0), save a panel as a template (1), delete a
// template (2). After OK the caller reads selectedName() or templateName().
class TFormPanel : public QDialog {
public:
    enum Mode { CreateMode = 0, SaveAsMode = 1, DeleteMode = 2 };

    TFormPanel(const TTemplateStore& store, IPrompter* prompter, QWidget* parent = nullptr);

    void SetMode(int mode);
    int mode() const { return m_mode; }

    // Fills the list again, keeping each template's full name with its row, and selects the first row.
    void FillList();
    QStringList listedNames() const;
    // The full name of the selected row; empty without one.
    QString selectedName() const;
    // The name edit's text.
    QString templateName() const;

    QTreeWidget* list() const { return m_list; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QPushButton* okButton() const;
    QPushButton* closeButton() const { return m_close; }

    // The OK buttons of the three modes.
    void createClicked();
    void saveAsClicked();
    void deleteClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void nameEdited(const QString& text);

    const TTemplateStore& m_store;
    IPrompter* m_prompter;
    int m_mode = CreateMode;
    int m_designHeight = 0;
    QLabel* m_listLabel;
    QTreeWidget* m_list;
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QPushButton* m_create;
    QPushButton* m_saveAs;
    QPushButton* m_delete;
    QPushButton* m_close;
};

} // namespace q4726
