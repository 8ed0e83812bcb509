/*
 * Lets the user pick a project, a target folder and an archive name, then hands the three to the
 * export controller, which does the work and puts questions and results to the prompter. Each show
 * fills the list and proposes a name; a click on a row or the save dialog replaces it. Progress
 * comes back through the controller's status callback into the status box.
 */
#include "ui/project/FormExport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"

namespace q4726 {

// The controller gets the member m_dataRoot, because the parameter has been moved from by then.
// This relies on m_dataRoot being declared before m_controller in the class.
TFormExport::TFormExport(QString dataRoot, IPrompter* prompter, QWidget* parent)
    : QDialog(parent), m_dataRoot(std::move(dataRoot)), m_startFolder(QDir::currentPath()),
      m_controller(m_dataRoot, prompter) {
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(Translate(QStringLiteral("Exp. Projecto")));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvProject"));
    m_list->setHeaderLabels({Translate(QStringLiteral("Nome projecto"))});
    m_list->setRootIsDecorated(false);
    auto* fileGroup = new QGroupBox(Translate(QStringLiteral("Exp. Dados Fich.")), this);
    m_folder = new QLineEdit(fileGroup);
    m_folder->setObjectName(QStringLiteral("edFilePath"));
    m_folderButton = new QToolButton(fileGroup);
    m_folderButton->setObjectName(QStringLiteral("sbDir"));
    m_folderButton->setText(QStringLiteral("..."));
    m_fileName = new QLabel(fileGroup);
    m_fileName->setObjectName(QStringLiteral("lblExportFileName"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);
    auto* fileForm = new QFormLayout(fileGroup);
    fileForm->addRow(Translate(QStringLiteral("Path")), folderRow);
    fileForm->addRow(Translate(QStringLiteral("Nome Fich.")), m_fileName);
    m_status = new TStatusBox(this);
    m_ok = new QPushButton(Translate(QStringLiteral("&Export")), this);
    m_ok->setObjectName(QStringLiteral("BitBtnOk"));
    m_cancel = new QPushButton(Translate(QStringLiteral("&Anular")), this);
    m_cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(fileGroup);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    m_controller.status = [this](const QString& text, int percent) { m_status->report(text, percent); };
    // A click on project Alpha proposes Alpha.QVA, which replaces a name picked earlier in the
    // save dialog; the folder stays as it is.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            setExportFileName(TExportController::defaultFileName(item->text(0)));
    });
    connect(m_folderButton, &QToolButton::clicked, this, &TFormExport::chooseFile);
    connect(m_ok, &QPushButton::clicked, this, &TFormExport::exportClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts back the working directory the process had when the dialog was built, since a file dialog
// can change it and relative paths depend on it.
TFormExport::~TFormExport() {
    QDir::setCurrent(m_startFolder);
}

QLabel* TFormExport::statusLabel() const {
    return m_status->label();
}

QProgressBar* TFormExport::progressBar() const {
    return m_status->progressBar();
}

void TFormExport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fill();
}

// Runs on every show, so once there are projects, a folder or name chosen earlier gives way to the
// proposal for the first row.
void TFormExport::fill() {
    m_list->clear();
    for (const QString& name : m_controller.projectNames())
        new QTreeWidgetItem(m_list, {name});
    // Without projects the folder and file name keep their former texts and no row is current.
    if (m_list->topLevelItemCount() == 0)
        return;
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
    m_folder->setText(QDir::toNativeSeparators(m_dataRoot));
    setExportFileName(TExportController::defaultFileName(m_list->topLevelItem(0)->text(0)));
}

QString TFormExport::exportFileName() const {
    return m_fileName->text();
}

void TFormExport::setExportFileName(const QString& name) {
    m_fileName->setText(name);
}

void TFormExport::chooseFile() {
    const QString start = QDir(QDir::fromNativeSeparators(m_folder->text())).filePath(exportFileName());
    QFileDialog dialog(this, Translate(QStringLiteral("Path e Nome Ficheiro p/ exportar projecto")), start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("QVA"));
    dialog.setNameFilters({Translate(QStringLiteral("Exp. Projectos 4726-2 (*.QVA)")),
                           QStringLiteral("ZIP Files (*.ZIP)"), QStringLiteral("All files (*)")});
    // The overwrite question is the export's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A cancelled save dialog leaves both fields untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen path is split over the two fields: /out/Beta.QVA gives folder /out and name
    // Beta.QVA. The selected project does not change, so an archive may bear another name than its
    // project.
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    m_folder->setText(QDir::toNativeSeparators(chosen.absolutePath()));
    setExportFileName(chosen.fileName());
}

void TFormExport::exportClicked() {
    const QTreeWidgetItem* item = m_list->currentItem();
    // Keeps a second click from starting another export if events are handled while this one runs.
    m_ok->setEnabled(false);
    // Without a current row the project name is empty and the controller is still called. Its
    // return value is not needed here, because it reports the outcome through the prompter.
    m_controller.exportProject(item ? item->text(0) : QString(), m_folder->text(), exportFileName());
    m_ok->setEnabled(true);
}

} // namespace q4726
