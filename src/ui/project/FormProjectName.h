#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace q4726 {

class IPrompter;

// "Nome de projecto:": one name of at most 32 characters, filtered as it is typed or pasted. OK refuses an
// empty name and cancels on a project that exists already.
class TFormProjectName : public QDialog {
public:
    // ownName: the project being renamed, which is no duplicate of itself.
    TFormProjectName(QString dataRoot, IPrompter* prompter, QString ownName = QString(),
                     QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* edit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();

    QString m_dataRoot;
    IPrompter* m_prompter;
    QString m_ownName;
    QLineEdit* m_edit;
    QPushButton* m_ok;
};

} // namespace q4726
