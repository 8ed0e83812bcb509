/*
 * Takes the path of one archive, typed or picked in a file dialog, and passes it to the import
 * controller when OK is clicked. The controller reports progress through its status callback into
 * the status box and returns a result, which the dialog keeps and uses to decide whether to close.
 */
#include "ui/project/FormImport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

// The dialog keeps no data root of its own, so the parameter is moved straight into the
// controller.
TFormImport::TFormImport(QString dataRoot, IPrompter* prompter, QWidget* parent)
    : QDialog(parent), m_startFolder(QDir::currentPath()), m_controller(std::move(dataRoot), prompter) {
    setObjectName(QStringLiteral("FormImport"));
    setWindowTitle(Translate(QStringLiteral("Import. projecto")));
    auto* fromGroup = new QGroupBox(Translate(QStringLiteral("&Importar de")), this);
    m_file = new QLineEdit(fromGroup);
    m_file->setObjectName(QStringLiteral("edImportFile"));
    m_fileButton = new QToolButton(fromGroup);
    m_fileButton->setObjectName(QStringLiteral("SelectFileBtn"));
    m_fileButton->setText(QStringLiteral("..."));
    auto* fromLayout = new QHBoxLayout(fromGroup);
    fromLayout->addWidget(m_file, 1);
    fromLayout->addWidget(m_fileButton);
    m_status = new TStatusBox(this);
    m_ok = new QPushButton(Translate(QStringLiteral("&OK")), this);
    m_ok->setObjectName(QStringLiteral("BitBtnImport"));
    m_cancel = new QPushButton(Translate(QStringLiteral("&Anular")), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fromGroup);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // The callback writes to m_status, so the status box must be created before an import can
    // start.
    m_controller.status = [this](const QString& text, int percent) { m_status->report(text, percent); };
    connect(m_fileButton, &QToolButton::clicked, this, &TFormImport::chooseFile);
    connect(m_ok, &QPushButton::clicked, this, &TFormImport::importClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Restores the process's working directory from before the dialog, which browsing for a file can
// change.
TFormImport::~TFormImport() {
    QDir::setCurrent(m_startFolder);
}

QLabel* TFormImport::statusLabel() const {
    return m_status->label();
}

QProgressBar* TFormImport::progressBar() const {
    return m_status->progressBar();
}

void TFormImport::chooseFile() {
    QFileDialog dialog(this, Translate(QStringLiteral("Selec. projecto a importar")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("QVA"));
    dialog.setNameFilters({Translate(QStringLiteral("Exp. Projectos 4726-2 (*.QVA)")),
                           QStringLiteral("ZIP Files (*.ZIP)"), QStringLiteral("All files (*)")});
    // On cancel the path already in the edit stays.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TFormImport::importClicked() {
    m_ok->setEnabled(false);
    // The edit also takes typed text, so the path may name a file that does not exist; the file
    // dialog's existing-file rule covers only picked files. Separators go back to Qt's "/" form
    // first.
    m_result = m_controller.importArchive(QDir::fromNativeSeparators(m_file->text()));
    m_ok->setEnabled(true);
    // The dialog closes as accepted after Stopped and Failed too, not just after Imported. A
    // caller must read lastResult() to learn whether a project was written. With StayOpen the
    // button is enabled again and the user can enter a path.
    if (m_result != TImportController::Result::StayOpen)
        accept();
}

} // namespace q4726
