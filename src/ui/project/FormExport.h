#pragma once

#include <QDialog>

#include "ui/project/ArchiveRoads.h"
#include "ui/project/StatusBox.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace q4726 {

// The export dialog over its controller.
class TFormExport : public QDialog {
public:
    TFormExport(QString dataRoot, IPrompter* prompter, QWidget* parent = nullptr);
    ~TFormExport() override;

    TExportController& controller() { return m_controller; }
    void setCurrentProject(const QString& name) { m_controller.currentProject = name; }

    // Lists the projects, selects the first and proposes its archive in the data root.
    void fill();
    // The export button; the dialog stays open after it.
    void exportClicked();
    // The folder button: a save dialog.
    void chooseFile();

    QTreeWidget* list() const { return m_list; }
    QLineEdit* folderEdit() const { return m_folder; }
    QString exportFileName() const;
    void setExportFileName(const QString& name);
    QLabel* statusLabel() const;
    QProgressBar* progressBar() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_dataRoot;
    QString m_startFolder;
    TExportController m_controller;
    QTreeWidget* m_list;
    QLineEdit* m_folder;
    QToolButton* m_folderButton;
    QLabel* m_fileName;
    TStatusBox* m_status;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace q4726
