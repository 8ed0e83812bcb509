#pragma once

#include <QDialog>

#include "ui/project/ArchiveRoads.h"
#include "ui/project/StatusBox.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace q4726 {

// The import dialog over its controller.
class TFormImport : public QDialog {
public:
    TFormImport(QString dataRoot, IPrompter* prompter, QWidget* parent = nullptr);
    ~TFormImport() override;

    TImportController& controller() { return m_controller; }
    QLineEdit* fileEdit() const { return m_file; }
    QLabel* statusLabel() const;
    QProgressBar* progressBar() const;
    TImportController::Result lastResult() const { return m_result; }

    // The OK button: imports, then closes unless nothing was chosen.
    void importClicked();
    // The file button: an open dialog for existing files.
    void chooseFile();

private:
    QString m_startFolder;
    TImportController m_controller;
    TImportController::Result m_result = TImportController::Result::StayOpen;
    QLineEdit* m_file;
    QToolButton* m_fileButton;
    TStatusBox* m_status;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace q4726
