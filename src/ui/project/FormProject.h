#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace q4726 {

class TFormWebHelp;
class TProjectManagerController;

// "Gestor projectos": the projects and their versions, with the change notes of the selected version and
// the help pane. Modal for one run; the mode is set on the controller before it is shown.
class TFormProject : public QDialog {
public:
    TFormProject(TProjectManagerController& controller, QWidget* parent = nullptr);

    // The pane's address for a help page: "its:" + program folder + language prefix + topic prefix + page
    // + ".HTM".
    static QString helpAddress(const QString& page);

    TProjectManagerController& controller() const { return m_controller; }
    QTreeWidget* projectList() const { return m_projects; }
    QTreeWidget* versionList() const { return m_versions; }
    QPlainTextEdit* notesMemo() const { return m_notes; }
    TFormWebHelp* helpPane() const { return m_help; }
    // Whether the first activation's steps have run.
    bool activated() const { return m_activated; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void showProjects();
    void showVersions();
    void run(bool (TProjectManagerController::*step)());
    void openProject();

    TProjectManagerController& m_controller;
    QTreeWidget* m_projects;
    QTreeWidget* m_versions;
    QPlainTextEdit* m_notes;
    TFormWebHelp* m_help;
    bool m_activated = false;
    bool m_filling = false;
};

} // namespace q4726
