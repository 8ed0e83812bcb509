/*
 * Shows what the project manager controller holds and turns clicks, double clicks and the Delete
 * key into calls on it. The controller owns the selection and the data; the widgets are rebuilt
 * from it after each step, and m_filling keeps those rebuilds from being taken for user
 * selections. Data flows from project to versions to notes: a new project refreshes the versions,
 * a new version the notes. The first show queues the initial fill, which must come before the
 * lists can show anything.
 */
#include "ui/project/FormProject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/ProgramValues.h"
#include "model/text/ResStrings.h"
#include "ui/help/WebHelpForm.h"
#include "ui/project/ProjectManagerController.h"

namespace q4726 {

namespace {

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(columns);
    return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(Translate(QString::fromUtf8(caption)), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter in a list would press one of
    // them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The parts are joined without separators, so each must bring its own: folder "P/", language "L",
// topic prefix "T" and page "X" give "its:P/LTX.HTM".
QString TFormProject::helpAddress(const QString& page) {
    const ProgramValues& v = programValues();
    return QStringLiteral("its:") + v.programFolder + v.languagePrefix + v.helpTopicPrefix + page +
           QStringLiteral(".HTM");
}

// The controller is held by reference and must outlive the dialog. Its caption is read once here,
// so whatever it depends on has to be set before construction.
TFormProject::TFormProject(TProjectManagerController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("FormProject"));
    setWindowTitle(m_controller.caption());
    m_projects = makeList(this, "lvProject", {Translate(QStringLiteral("Nome projecto"))});
    m_versions =
        makeList(this, "lvVersion", {Translate(QStringLiteral("Versão")), Translate(QStringLiteral("Data"))});
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("MemoProjChanges"));
    m_notes->setReadOnly(true);
    m_help = new TFormWebHelp(this);

    QPushButton* newButton = makeButton(this, "BitBtnNewProject", "&Novo projecto");
    QPushButton* open = makeButton(this, "BitBtnOpenProject", "&Abrir projecto");
    QPushButton* rename = makeButton(this, "BitBtnRenameProject", "R&enom. projecto");
    QPushButton* remove = makeButton(this, "BitBtnDeleteProject", "Ap&agar projecto");
    QPushButton* removeVersion = makeButton(this, "BitBtnDeleteVersion", "Apagar &versão");
    QPushButton* close = makeButton(this, "BitBtnClose", "&Fechar");
    // On the form in the original layout but without a task.
    QPushButton* manage = makeButton(this, "BitBtnManage", "Gestão");
    // A hidden widget takes no room, so the button can stay in the layout below.
    manage->hide();

    connect(newButton, &QPushButton::clicked, this, [this] { run(&TProjectManagerController::NewProject); });
    connect(open, &QPushButton::clicked, this, [this] { openProject(); });
    connect(rename, &QPushButton::clicked, this, [this] { run(&TProjectManagerController::RenameSelected); });
    connect(remove, &QPushButton::clicked, this, [this] { run(&TProjectManagerController::DeleteSelected); });
    connect(removeVersion, &QPushButton::clicked, this,
            [this] { run(&TProjectManagerController::DeleteSelectedVersion); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The controller must learn of the new project before showVersions runs, since that reads the
    // versions from it. Without a current row the index passed on is -1.
    connect(m_projects, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_filling)
            return;
        m_controller.SelectProject(m_projects->indexOfTopLevelItem(m_projects->currentItem()));
        showVersions();
    });
    connect(m_versions, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_filling)
            return;
        // The notes belong to the version selected in the controller, so the selection goes first
        // and the text is fetched after it.
        m_controller.SelectVersion(m_versions->indexOfTopLevelItem(m_versions->currentItem()));
        m_notes->setPlainText(m_controller.notes());
    });
    connect(m_projects, &QTreeWidget::itemDoubleClicked, this, [this] { openProject(); });
    connect(m_versions, &QTreeWidget::itemDoubleClicked, this, [this] { openProject(); });
    // The list has the focus and receives the keys, so the dialog sees Delete only through a
    // filter. The version list has none, so Delete there does not remove a version.
    m_projects->installEventFilter(this);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_projects);
    auto* right = new QVBoxLayout;
    right->addWidget(m_versions);
    right->addWidget(new QLabel(Translate(QStringLiteral("Descrição das alterações")), this));
    right->addWidget(m_notes);
    lists->addLayout(right);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {newButton, open, rename, remove, removeVersion, manage})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    lists->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 2);
    layout->addWidget(new QLabel(Translate(QStringLiteral("Ajuda")), this));
    layout->addWidget(m_help, 1);
    resize(720, 560);
}

void TFormProject::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once, after the window is up: in mode 1 the name dialog it opens must not open again each time the
    // window is activated.
    if (!m_activated) {
        // Set before the timer fires, so a second show in between cannot queue the steps again.
        // activated() therefore returns true slightly before they have run.
        m_activated = true;
        // A zero timer runs once control is back in the event loop; with this as its context it is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { activate(); });
    }
}

// The controller's list is filled first because showProjects only copies it. The new-project step
// comes last, when the lists and the help page behind its name dialog are in place.
void TFormProject::activate() {
    m_controller.FillProjectList();
    showProjects();
    m_projects->setFocus();
    m_help->ShowPage(helpAddress(m_controller.helpPage()));
    if (m_controller.mode() == TProjectManagerController::New)
        run(&TProjectManagerController::NewProject);
}

void TFormProject::showProjects() {
    m_filling = true;
    m_projects->clear();
    for (const QString& name : m_controller.projectNames())
        m_projects->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
    // An index without a row gives a null item, which leaves the list without a current row.
    m_projects->setCurrentItem(m_projects->topLevelItem(m_controller.selectedProject()));
    m_filling = false;
    // showVersions resets m_filling at its end, so it must not be called while the project list is
    // still being filled.
    showVersions();
}

void TFormProject::showVersions() {
    m_filling = true;
    m_versions->clear();
    // Versions and dates are parallel lists: entry i of both describes the same version, and there
    // must be a date for every version.
    for (int i = 0; i < m_controller.versions().size(); ++i)
        m_versions->addTopLevelItem(new QTreeWidgetItem(
            QStringList{m_controller.versions().at(i), m_controller.versionDates().at(i)}));
    m_versions->setCurrentItem(m_versions->topLevelItem(m_controller.selectedVersion()));
    m_filling = false;
    // The guard has kept the selection handler from updating the notes, so they are set here, also
    // when no version is selected.
    m_notes->setPlainText(m_controller.notes());
}

// Takes the controller method as a member pointer, so the buttons and the Delete key share one
// path. Its return value is ignored: the lists are rebuilt even when the step did nothing.
void TFormProject::run(bool (TProjectManagerController::*step)()) {
    (m_controller.*step)();
    // Every step may have changed the folders: the lists show what the controller holds now.
    showProjects();
    m_projects->setFocus();
}

// Closes only when the controller reports success, so an accepted dialog means a project was
// opened. Otherwise the dialog stays with its selection.
void TFormProject::openProject() {
    if (m_controller.OpenSelected())
        accept();
}

bool TFormProject::eventFilter(QObject* watched, QEvent* event) {
    // The type test has to come before the cast, which is valid only for key events.
    if (watched == m_projects && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        run(&TProjectManagerController::DeleteSelected);
        // Consumes the key, so the list does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace q4726
