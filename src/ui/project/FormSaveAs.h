#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace q4726 {

class TSaveAsController;
class TVKOSpinEdit;

// "Grd. cmo": Work saved as a new version of a project, with its change notes.
class TFormSaveAs : public QDialog {
public:
    // Shows the controller's name and version as they are.
    explicit TFormSaveAs(TSaveAsController& controller, QWidget* parent = nullptr);
    ~TFormSaveAs() override;

    void SetProjectName(const QString& name);
    QString GetProjectName() const;

    TSaveAsController& controller() const { return m_controller; }
    QLineEdit* projectEdit() const { return m_project; }
    TVKOSpinEdit* majorSpin() const { return m_spins[0]; }
    TVKOSpinEdit* minorSpin() const { return m_spins[1]; }
    TVKOSpinEdit* buildSpin() const { return m_spins[2]; }
    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void spinChanged(int which);
    void showParts(int editing = -1);
    void capMemo();
    void ok();

    TSaveAsController& m_controller;
    QLineEdit* m_project;
    TVKOSpinEdit* m_spins[3];
    QPlainTextEdit* m_memo;
    QPushButton* m_ok;
    bool m_showing = false;
};

} // namespace q4726
