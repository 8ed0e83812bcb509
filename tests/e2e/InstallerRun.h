#pragma once

// The whole program as an installer uses it, for one edition: the real main window offscreen on an empty
// program folder, its real inspector, forms, project, transfer and panel roads; the panel is the emulator
// with tftpd-hpa on loopback, the USB stick a tmpfs. The steps are the test functions, run in their order on
// one window; each checks the files it changed against the hand-written expectations in tests/data/e2e/.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <map>
#include <memory>

#include "ModalScript.h"
#include "comm/PanelFiles.h"
#include "comm/PanelTypeCodes.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "comm/windows/TFTPClientForm.h"
#include "main/MainWindowFixture.h"
#include "model/Prompter.h"
#include "model/ReportLauncher.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropUser.h"
#include "model/panel/Panel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "model/settings/PropertyComponent.h"
#include "platform/Files.h"
#include "reports/ReportDocument.h"
#include "reports/ReportFactory.h"
#include "reports/ReportPreview.h"
#include "support/PanelEmulator.h"
#include "support/TftpServer.h"
#include "support/TmpfsMount.h"
#include "ui/common/CalendarController.h"
#include "ui/common/FormCalendar.h"
#include "ui/common/FormHoliday.h"
#include "ui/common/FormUserMgr.h"
#include "ui/common/UserMgrController.h"
#include "ui/controls/MySpin.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/inspector/PropEditor.h"
#include "ui/main/CommandCodes.h"
#include "ui/main/PanelController.h"
#include "ui/panel/ConfigDeviceForm.h"
#include "ui/panel/OutputGroupForm.h"
#include "ui/panel/Panel4726Frame.h"
#include "ui/panel/ZoneController.h"
#include "ui/panel/ZoneForm.h"
#include "ui/project/FormExport.h"
#include "ui/project/FormImport.h"
#include "ui/project/FormPanel.h"
#include "ui/project/FormProject.h"
#include "ui/project/FormProjectName.h"
#include "ui/project/FormSaveAs.h"
#include "ui/project/ProjectFrame.h"
#include "ui/project/ProjectManagerController.h"
#include "ui/project/ProjectRoads.h"
#include "ui/project/TransferRoads.h"
#include "ui/usb/FormSelectUSBD.h"

namespace q4726::test {

struct Edition {
    QString name;    // dalvor, brenlox: the expectation folder and the screenshots' middle name
    QString program; // the name the program is started under
    QList<TPanelType> panels;
};

inline Edition dalvorEdition() {
    return {QStringLiteral("dalvor"),
            QStringLiteral("NUV-QMH"),
            {TPanelType::ptQMH_AF2, TPanelType::ptQMH_AF1_FB, TPanelType::ptQMH_AFR_SC}};
}

inline Edition brenloxEdition() {
    return {QStringLiteral("brenlox"),
            QStringLiteral("NUV-QZ"),
            {TPanelType::ptQZ_F2, TPanelType::ptQZ_F1_FB, TPanelType::ptQZ_FR_SC}};
}

// Answers every question Yes (or OK) unless told otherwise by the question's text, and keeps what was said.
class InstallerPrompter : public IPrompter {
public:
    TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) override {
        said.append({kind, caption, text, buttons});
        const auto it = answers.find(text);
        if (it != answers.end())
            return it->second;
        if (buttons & pbYes)
            return pbYes;
        return (buttons & pbOk) ? pbOk : pbNone;
    }
    // The errors said since the last call, and forgets everything said.
    QStringList takeErrors() {
        QStringList errors;
        for (const FakePrompter::Asked& a : said) {
            if (a.kind == TPromptKind::Error)
                errors << a.text;
        }
        said.clear();
        return errors;
    }
    QStringList texts() const {
        QStringList out;
        for (const FakePrompter::Asked& a : said)
            out << a.text;
        return out;
    }

    std::map<QString, TPromptButton> answers;
    QList<FakePrompter::Asked> said;
};

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ToolRun {
    int code = -1;
    QByteArray out;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(20000))
        return result;
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    return result;
}

// The project roads as the program plugs them in, with its own dialogs; only the USB roads are told which
// folder is the removable stick, as the machine running the tests has none.
class InstallerProjects : public TProjectRoads, public ITransferRoadsOwner {
public:
    InstallerProjects(TMainController& main, QWidget* window, std::function<bool(const QString&)> removable)
        : TProjectRoads(main, programProjectDialogs(main, window)), m_transfer(main, window) {
        OnImportArchive = [this] { m_transfer.ImportArchive(); };
        OnExportArchive = [this] { m_transfer.ExportArchive(); };
        OnReadFromUsb = [this] { m_transfer.ReadFromUsb(); };
        OnWriteToUsb = [this] { m_transfer.WriteToUsb(); };
        const TProjectDialogs dialogs = programProjectDialogs(main, window);
        m_transfer.askProjectName = [ask = dialogs.askProjectName](QString& name) {
            const QString chosen = ask(name);
            if (chosen.isEmpty())
                return false;
            name = chosen;
            return true;
        };
        m_transfer.isRemovable = std::move(removable);
        m_transfer.usbHooks().closeProject = [this] { CloseProject(false); };
        m_transfer.usbHooks().reloadTree = [this, &main] {
            return !main.tree() || main.tree()->LoadProjectTree(roads().currentProjectName());
        };
    }
    TTransferRoads& transfer() override { return m_transfer; }

private:
    TTransferRoads m_transfer;
};

// The reports as the program runs them, with the preview shown, photographed and exported as PDF through
// its own export action before it is closed.
struct ReportRun {
    QString pdfPath;     // where the next PDF goes
    QString screenshot;  // where the next preview's picture goes, empty for none
    QStringList written; // the PDFs written
    QStringList titles;  // the previews shown
    ReportFactory factory{ReportFactory::Hooks{
        [] { return std::optional<int>(0); },
        [this](const ReportDocument& document, const PreviewOptions& options) { preview(document, options); },
        {}}};

    void preview(const ReportDocument& document, PreviewOptions options) {
        titles << document.title();
        const QString target = pdfPath;
        options.askPdfPath = [target](QWidget*, const QString&) { return target; };
        ReportPreview shown(document, options, QApplication::activeWindow());
        QPrintPreviewDialog* dialog = shown.dialog();
        dialog->resize(900, 700);
        dialog->show();
        QTest::qWait(50);
        if (!screenshot.isEmpty())
            dialog->grab().save(screenshot);
        screenshot.clear();
        if (options.pdfExport && !target.isEmpty() && shown.pdfAction()) {
            shown.pdfAction()->trigger();
            if (QFile::exists(target))
                written << target;
        }
        dialog->close();
    }
};

class InstallerRun : public QObject {
    Q_OBJECT
public:
    explicit InstallerRun(Edition edition) : m_edition(std::move(edition)), f(m_edition.program) {}

private slots:
    // A step that failed leaves no answer behind for the next one's dialogs.
    void init() { m_modal.clear(); }
    void initTestCase();
    void cleanupTestCase();
    void startsOnAnEmptyFolder();
    void createsAProject();
    void addsPanelsOfSeveralTypes();
    void editsSettingsInTheInspector();
    void addsDevicesInTheDeviceForm();
    void setsZonesAndGroups();
    void setsUsersAndHolidays();
    void savesAVersionAndANewVersion();
    void closesAndReopens();
    void writesToThePanelAndReadsBack();
    void downloadsStatusAndLogsWithReports();
    void exportsTheProjectReports();
    void savesATemplateAndMakesAPanelFromIt();
    void exportsAndImportsTheArchive();
    void writesToAndReadsFromUsb();

private:
    // --- helpers ---
    QString root() const { return f.paths.dataRoot; }
    QString work() const { return workFolderOf(root()); }
    QString expected(const QString& step) const {
        return QStringLiteral(Q4726_TEST_DATA "/e2e/") + m_edition.name + QLatin1Char('/') + step + ".txt";
    }
    QString shotPath(const QString& what) const {
        return QStringLiteral(Q4726_BUILD_DIR "/screenshot-") + m_edition.name + QLatin1Char('-') + what +
               QStringLiteral(".png");
    }
    void shoot(QWidget* widget, const QString& what) {
        QVERIFY(widget);
        QVERIFY2(widget->grab().save(shotPath(what)), qPrintable(shotPath(what)));
    }
    // Compares the files of the data root with a step's expectations: lines of file, XPath and the value its
    // string() gives, separated by tabs; lines starting with # are comments. A version's files are named
    // by their path below the data root.
    void checkFiles(const QString& step);
    void noErrors() {
        const QStringList errors = m_prompter.takeErrors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
    void waitForScript(int ms = 10000) {
        QTRY_VERIFY2_WITH_TIMEOUT(m_modal.done(), "a dialog the step expected did not come", ms);
        const QStringList strays = m_modal.takeStrays();
        QVERIFY2(strays.isEmpty(), qPrintable("unexpected dialogs: " + strays.join(", ")));
    }
    TFormObjectInspector* mainInspector() {
        return f.window ? dynamic_cast<TFormObjectInspector*>(f.main().inspector()->widget()) : nullptr;
    }
    // Types the text into the inspector's row of the setting, as a user clicks the row and types, and
    // leaves the row.
    void typeInInspector(TFormObjectInspector* inspector, const QString& setting, const QString& text);
    TFrameProject* tree() { return dynamic_cast<TFrameProject*>(f.main().tree()); }
    TFramePanel4726* panelView() { return dynamic_cast<TFramePanel4726*>(f.main().panelView()); }
    // The tree's node of a code below the panel node at a position (from 1), or among the project's own
    // nodes for position 0.
    QTreeWidgetItem* node(int position, int code);
    void clickNode(int position, int code);
    // The panel view's control, on its page made current, as the user turns to that tab.
    template <class W>
    W* viewControl(const char* name);
    void clickItem(QListWidget* list, int row);
    void menu(const char* name) {
        QAction* action = f.item(name);
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    }
    // An item of the tree's popup menu over the current node.
    void popup(const char* name) {
        QAction* action = tree() ? tree()->popupMenu()->findChild<QAction*>(QLatin1String(name)) : nullptr;
        if (!action && tree()) {
            for (QAction* a : tree()->popupMenu()->actions()) {
                if (a->objectName() == QLatin1String(name))
                    action = a;
            }
        }
        QVERIFY2(action, name);
        action->trigger();
    }
    void showPanel(int position) {
        clickNode(position, cmd::kPanel);
        QVERIFY(f.main().shownPanel());
        QCOMPARE(f.main().shownPanelPosition(), position);
    }
    bool sessionIdle() {
        TQ4726BaseCommunication* t = f.main().session()->CurrentTransport();
        return t && !t->commandPending() && !t->replyAwaited();
    }
    void pointPanelAtEmulator();
    int panelCount() { return f.main().project()->PanelCount(); }

    Edition m_edition;
    MainWindowFixture f;
    InstallerPrompter m_prompter;
    ModalScript m_modal;
    ReportRun m_reports;
    InstallerProjects* m_projects = nullptr;
    std::unique_ptr<TmpfsMount> m_usb;
    PanelEmulator m_emulator;
    TftpServer m_tftp;
    QHash<QString, QByteArray> m_offered;
    QTemporaryDir m_side; // beside the program folder: the PDFs and archives written, the USB stick
    QString m_out;
};

const QString kRemote = QStringLiteral("/wlfs2/cu_temp/");

inline void InstallerRun::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    setReportFactory(&m_reports.factory);
    m_reports.factory.installPanelConfigurationReport([this] { return f.main().panelData(); });
    QCOMPARE(f.makeFolder(), QString());
    QVERIFY(m_side.isValid());
    m_out = m_side.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(m_out));
    m_usb = std::make_unique<TmpfsMount>(m_side.path() + QStringLiteral("/stick"), 4 * 1024 * 1024);
    QVERIFY2(m_usb->isMounted(), qPrintable("the USB stick is a tmpfs: " + m_usb->error()));
    f.builtParts = true;
    f.builtPanelRoads = true;
    f.builtViews = true;
    f.customPrompter = &m_prompter;
    const QString stick = QDir(m_usb->path()).canonicalPath();
    f.adjustParts = [this, stick](TMainParts& parts) {
        parts.projects = [this, stick](TMainController& main,
                                       QWidget* window) -> std::unique_ptr<IProjectRoads> {
            auto roads = std::make_unique<InstallerProjects>(
                main, window, [stick](const QString& root) { return QDir(root).canonicalPath() == stick; });
            m_projects = roads.get();
            return roads;
        };
    };
    QVERIFY2(m_emulator.listen(), "the emulator does not listen");
    QVERIFY2(m_tftp.start(), qPrintable(m_tftp.errorString()));
    QVERIFY(m_tftp.makeFolder(kRemote));
    m_emulator.beforeAnswer = [this](const PanelEmulator::Request& request) {
        if (request.command != 0x84 || request.body.size() < 5)
            return;
        for (const TPanelFile& file : panelFiles()) {
            if (file.fileId == uint8_t(request.body[4]) && m_offered.contains(file.name()))
                m_tftp.writeFile(kRemote + file.name(), m_offered.value(file.name()));
        }
    };
}

inline void InstallerRun::cleanupTestCase() {
    m_modal.clear();
    f.window.reset();
    m_usb.reset();
    setReportFactory(nullptr);
    programValues().projectName.clear();
}

inline void InstallerRun::checkFiles(const QString& step) {
    QFile list(expected(step));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(expected(step)));
    QStringList wrong;
    int checked = 0;
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3) {
            wrong << QStringLiteral("malformed line: ") + line;
            continue;
        }
        QString file;
        if (parts[0].startsWith(QLatin1String("out:")))
            file = m_out + QLatin1Char('/') + parts[0].mid(4);
        else if (parts[0].startsWith(QLatin1String("stick:")))
            file = m_usb->path() + QLatin1Char('/') + parts[0].mid(6);
        else
            file = pathIgnoringCase(root(), parts[0]);
        const ToolRun run =
            runTool(QStringLiteral("xmllint"),
                    {QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(parts[1]), file});
        QString value = QString::fromUtf8(run.out);
        if (value.endsWith(QLatin1Char('\n')))
            value.chop(1);
        ++checked;
        if (run.code != 0 && !(parts[2].isEmpty() && run.code == 10))
            wrong << QStringLiteral("%1 %2: xmllint ended with %3").arg(parts[0], parts[1]).arg(run.code);
        else if (value != parts[2])
            wrong
                << QStringLiteral("%1 %2: \"%3\", expected \"%4\"").arg(parts[0], parts[1], value, parts[2]);
    }
    QVERIFY2(checked > 0, "no expectations");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

inline void InstallerRun::typeInInspector(TFormObjectInspector* inspector, const QString& setting,
                                          const QString& text) {
    QVERIFY(inspector);
    inspector->grab(); // painted, as the user sees the rows before choosing one
    const int row = inspector->controller().model()->rowOf(setting);
    QVERIFY2(row >= 0, qPrintable(setting));
    QTableView* grid = inspector->grid();
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QCOMPARE(inspector->CurrentRow(), row);
    TPropEditor* editor = inspector->placedEditor();
    QVERIFY(editor);
    auto* edit = qobject_cast<QLineEdit*>(editor->widget());
    QVERIFY2(edit, qPrintable(setting));
    if (dynamic_cast<TPropMaskEditor*>(edit)) {
        // A masked entry is typed over from its end backwards, as a user clears it.
        QTest::keyClick(edit, Qt::Key_End);
        for (int i = 0; i < edit->text().size(); ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        edit->selectAll();
    }
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    inspector->CommitEdits();
}

inline QTreeWidgetItem* InstallerRun::node(int position, int code) {
    TFrameProject* frame = tree();
    if (!frame)
        return nullptr;
    QTreeWidgetItem* top =
        position > 0 ? frame->panelNodeAt(position) : frame->treeControl()->topLevelItem(0);
    if (!top)
        return nullptr;
    QList<QTreeWidgetItem*> todo{top};
    while (!todo.isEmpty()) {
        QTreeWidgetItem* item = todo.takeFirst();
        if (TFrameProject::codeOf(item) == code)
            return item;
        // The project's own nodes are not looked for below the panels.
        if (position == 0 && item != top && TFrameProject::codeOf(item) == cmd::kPanel)
            continue;
        for (int i = 0; i < item->childCount(); ++i)
            todo << item->child(i);
    }
    return nullptr;
}

inline void InstallerRun::clickNode(int position, int code) {
    QTreeWidgetItem* item = node(position, code);
    QVERIFY2(item, qPrintable(QStringLiteral("no node %1 below panel %2").arg(code).arg(position)));
    QTreeWidget* control = tree()->treeControl();
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        const QSignalBlocker blocker(control);
        up->setExpanded(true);
    }
    // A node that is current already sends nothing when clicked: the user clicks it from elsewhere.
    if (control->currentItem() == item) {
        const QSignalBlocker blocker(control);
        control->setCurrentItem(nullptr);
    }
    QCoreApplication::processEvents();
    control->scrollToItem(item);
    const QRect rect = control->visualItemRect(item);
    QVERIFY(rect.isValid());
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, rect.center());
}

template <class W>
inline W* InstallerRun::viewControl(const char* name) {
    TFramePanel4726* view = panelView();
    if (!view)
        return nullptr;
    W* control = view->findChild<W*>(QLatin1String(name));
    if (!control)
        return nullptr;
    for (int i = 0; i < view->pages()->count(); ++i) {
        if (view->pages()->widget(i)->isAncestorOf(control))
            view->pages()->setCurrentIndex(i);
    }
    return control;
}

inline void InstallerRun::clickItem(QListWidget* list, int row) {
    QVERIFY(list);
    QVERIFY2(row < list->count(),
             qPrintable(QStringLiteral("%1 has %2 rows").arg(list->objectName()).arg(list->count())));
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// --- the steps -------------------------------------------------------------------------------------------

inline void InstallerRun::startsOnAnEmptyFolder() {
    QCOMPARE(QDir(f.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{m_edition.program});
    QCOMPARE(f.start(), QString());
    QVERIFY(m_projects);
    f.window->resize(1100, 760);
    for (const char* folder : {"Projects", "Template", "Work", "Communication"})
        QVERIFY2(QDir(f.folder + QLatin1String(folder)).exists(), folder);
    QCOMPARE(f.main().edition(), m_edition.name == QLatin1String("brenlox") ? 0 : 1);
    checkFiles(QStringLiteral("start"));
    noErrors();
}

inline void InstallerRun::createsAProject() {
    // The manager opened for a new project asks its name at once, then shows it chosen, to be opened.
    m_modal.expect<TFormProjectName>([](TFormProjectName& form) {
        form.edit()->setText(QStringLiteral("Obra"));
        form.okButton()->click();
    });
    m_modal.expect<TFormProject>([](TFormProject& form) {
        form.findChild<QPushButton*>(QStringLiteral("BitBtnOpenProject"))->click();
    });
    menu("mnuProjectNew");
    waitForScript();
    QCOMPARE(programValues().projectName, QStringLiteral("Obra"));
    QVERIFY(QFile::exists(f.folder + "Projects/Obra/01_00_00/Project.XML"));
    QVERIFY(QFile::exists(work() + "/Project.XML"));
    checkFiles(QStringLiteral("project"));
    noErrors();
}

inline void InstallerRun::addsPanelsOfSeveralTypes() {
    // Each from the tree's add-panel menu, then named in the inspector.
    const QStringList names{QStringLiteral("Entrada"), QStringLiteral("Cave"), QStringLiteral("Torre")};
    QVERIFY(tree());
    for (int i = 0; i < m_edition.panels.size(); ++i) {
        QAction* add = nullptr;
        QList<QMenu*> menus{tree()->PopupAddPanel()};
        while (!menus.isEmpty() && !add) {
            for (QAction* action : menus.takeFirst()->actions()) {
                if (action->menu())
                    menus << action->menu();
                else if (action->data().toInt() == int(m_edition.panels[i]) + 1)
                    add = action;
            }
        }
        QVERIFY2(add, qPrintable(PanelTypeToText(m_edition.panels[i])));
        add->trigger();
        QCOMPARE(panelCount(), i + 1);
        showPanel(i + 1);
        typeInInspector(mainInspector(), QStringLiteral("Panel_Name"), names[i]);
        QCOMPARE(tree()->panelNodeAt(i + 1)->text(0), names[i]);
    }
    checkFiles(QStringLiteral("panels"));
    noErrors();
}

inline void InstallerRun::editsSettingsInTheInspector() {
    showPanel(1);
    // Neither the tree nor the panel view has a control for the panel's contact or the holidays page:
    // those two go to the dispatcher as its code.
    f.run(cmd::kPanelContact);
    typeInInspector(mainInspector(), QStringLiteral("Company"), QStringLiteral("Fogo Lda"));
    typeInInspector(mainInspector(), QStringLiteral("City"), QStringLiteral("Faro"));
    clickNode(1, cmd::kBanner);
    typeInInspector(mainInspector(), QStringLiteral("Line_1"), QStringLiteral("Bem-vindo"));
    shoot(f.window.get(), QStringLiteral("main-window"));
    clickNode(0, cmd::kContact);
    typeInInspector(mainInspector(), QStringLiteral("Contact_Name"), QStringLiteral("Ana Silva"));
    checkFiles(QStringLiteral("inspector"));
    noErrors();
}

inline void InstallerRun::addsDevicesInTheDeviceForm() {
    showPanel(1);
    const QString shot = shotPath(QStringLiteral("device-form"));
    bool added = false;
    m_modal.expect<TFormConfigDevice>([&added, shot](TFormConfigDevice& form) {
        form.resize(1000, 640);
        form.modelList(1)->setCurrentRow(0);
        form.quantity(1)->setValue(3);
        DeviceGridView* grid = form.currentGrid();
        const QModelIndex first = grid->model()->index(0, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        form.findChild<QPushButton*>(QStringLiteral("BitBtnAddDevice"))->click();
        added = true;
        form.grab().save(shot);
        form.findChild<QPushButton*>(QStringLiteral("btbnClose"))->click();
    });
    QPushButton* loop = viewControl<QPushButton>("fcBtnConfigLoop1");
    QVERIFY(loop);
    loop->click();
    waitForScript();
    QVERIFY(added);
    QVERIFY(QFile::exists(shot));
    checkFiles(QStringLiteral("devices"));
    noErrors();
}

inline void InstallerRun::setsZonesAndGroups() {
    showPanel(1);
    const QString zoneShot = shotPath(QStringLiteral("zone-form"));
    int taken = -1;
    m_modal.expect<TZoneFormBase>([&taken, zoneShot](TZoneFormBase& form) {
        form.resize(900, 600);
        TZoneController& zones = form.controller();
        zones.setDetectorsShown(true);
        zones.fillSourceList();
        for (int row = 0; row < zones.candidates().rowCount(); ++row)
            zones.candidateSelection().select(zones.candidates().index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        taken = zones.assignSelected();
        zones.addActGroup(2);
        form.grab().save(zoneShot);
        form.findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    });
    // Zone 2 chosen in the panel view's list shows its settings; its button opens the zone form.
    auto* zoneList = viewControl<QListWidget>("lbZone");
    clickItem(zoneList, 1);
    typeInInspector(mainInspector(), QStringLiteral("Description"), QStringLiteral("Cozinha"));
    viewControl<QPushButton>("fcBtnZoneConfig")->click();
    waitForScript();
    QCOMPARE(taken, 3);
    QVERIFY(QFile::exists(zoneShot));
    const QString groupShot = shotPath(QStringLiteral("output-group-form"));
    m_modal.expect<TOutputGroupFormBase>([groupShot](TOutputGroupFormBase& form) {
        form.resize(900, 600);
        form.grab().save(groupShot);
        form.reject();
    });
    clickItem(viewControl<QListWidget>("lbOutputGroup"), 2);
    viewControl<QPushButton>("sbOutputGroup")->click();
    waitForScript();
    QVERIFY(QFile::exists(groupShot));
    checkFiles(QStringLiteral("zones"));
    noErrors();
}

inline void InstallerRun::setsUsersAndHolidays() {
    clickNode(0, cmd::kUsers);
    auto* users = f.window->findChild<TFormUserMgr*>();
    QVERIFY(users);
    QVERIFY(users->controller()->addUser(TAuthority::Operator));
    const int last = users->userList()->model()->rowCount() - 1;
    users->userList()->setCurrentIndex(users->userList()->model()->index(last, 0));
    typeInInspector(dynamic_cast<TFormObjectInspector*>(users->inspector()), QStringLiteral("Password"),
                    QStringLiteral("4321"));
    f.run(cmd::kHolidays);
    auto* holidays = f.window->findChild<TFormHoliday*>();
    QVERIFY(holidays);
    TCalendarController& calendar = *holidays->calendar()->controller();
    calendar.showMonth(2027, 8);
    QPushButton* day = nullptr;
    for (int i = 1; i <= 42 && !day; ++i) {
        if (holidays->calendar()->dayButton(i)->text() == QLatin1String("15"))
            day = holidays->calendar()->dayButton(i);
    }
    QVERIFY(day);
    QTest::mouseClick(day, Qt::LeftButton);
    QVERIFY(calendar.isHoliday(QDate(2027, 8, 15)));
    checkFiles(QStringLiteral("common"));
    noErrors();
}

inline void InstallerRun::savesAVersionAndANewVersion() {
    menu("MnuProjectSave");
    checkFiles(QStringLiteral("saved"));
    m_modal.expect<TFormSaveAs>([](TFormSaveAs& form) {
        form.minorSpin()->setValue(1);
        form.okButton()->click();
    });
    menu("mnuProjectSaveAs");
    waitForScript();
    QVERIFY(QFile::exists(f.folder + "Projects/Obra/01_01_00/PANEL01.XML"));
    checkFiles(QStringLiteral("new-version"));
    noErrors();
}

inline void InstallerRun::closesAndReopens() {
    menu("mnuProjectClose");
    QVERIFY(programValues().projectName.isEmpty());
    QVERIFY(!f.main().shownPanel());
    m_modal.expect<TFormProject>([](TFormProject& form) {
        form.controller().FillProjectList(QStringLiteral("Obra"));
        form.findChild<QPushButton*>(QStringLiteral("BitBtnOpenProject"))->click();
    });
    menu("mnuProjectOpen");
    waitForScript();
    QCOMPARE(programValues().projectName, QStringLiteral("Obra"));
    QCOMPARE(panelCount(), 3);
    showPanel(1);
    QCOMPARE(f.main().shownPanel()->contact()->GetPropText(QStringLiteral("City")), QStringLiteral("Faro"));
    checkFiles(QStringLiteral("reopened"));
    noErrors();
}

inline void InstallerRun::pointPanelAtEmulator() {
    TPanel4726_2& panel = *f.main().shownPanel();
    int code = -1;
    for (int c = 0; c < 256 && code < 0; ++c) {
        if (PanelTypeOfLoginCode(c) == m_edition.panels[0])
            code = c;
    }
    QVERIFY(code >= 0);
    m_emulator.panelTypeCode = uint8_t(code);
    m_emulator.panelId =
        uint16_t(settingTextToInt(panel.panelSettings()->GetPropText(QStringLiteral("Panel_ID"))));
    m_emulator.password =
        uint32_t(settingTextToInt(panel.panelSettings()->GetPropText(QStringLiteral("Password"))));
    f.main().tftpWindow()->setPort(m_tftp.port());
    TPropBase* tcp = panel.tcpIp();
    const QStringList address{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        QVERIFY(tcp->SetPropText(QStringLiteral("IP%1").arg(i + 1), address[i]));
    QVERIFY(tcp->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(m_emulator.port())));
    f.main().session()->setTransportFactory(
        [](TConnectionType) { return std::make_unique<TQ4726TcpIpTransport>(); });
}

inline void InstallerRun::writesToThePanelAndReadsBack() {
    showPanel(1);
    pointPanelAtEmulator();
    viewControl<QPushButton>("btnWriteToPanel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_emulator.commands().contains(0x86), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(sessionIdle(), 10000);
    QVERIFY2(m_emulator.violations().isEmpty(), qPrintable(m_emulator.violations().join('\n')));
    const QByteArray sent = m_tftp.readFile(kRemote + QStringLiteral("Config.XML"));
    QVERIFY(!sent.isEmpty());
    QFile copy(m_out + QStringLiteral("/Config.XML"));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(sent) == sent.size());
    copy.close();
    checkFiles(QStringLiteral("written"));

    // The panel gives its configuration back, as a technician changed it at the panel.
    QByteArray offered = sent;
    offered.replace("Name=\"Ana Silva\"", "Name=\"Ana Sousa\"");
    QVERIFY(offered != sent);
    m_offered.insert(QStringLiteral("Config.XML"), offered);
    viewControl<QPushButton>("btnReadFromPanel")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.main().shownPanel() &&
                                 f.main().shownPanel()->contact()->GetPropText(
                                     QStringLiteral("Contact_Name")) == QLatin1String("Ana Sousa"),
                             15000);
    QTRY_VERIFY_WITH_TIMEOUT(sessionIdle(), 10000);
    QVERIFY(
        m_prompter.texts().contains(QStringLiteral("Pretende substituir o ficheiro de painel existente?")));
    checkFiles(QStringLiteral("read-back"));
    noErrors();
}

inline void InstallerRun::downloadsStatusAndLogsWithReports() {
    struct Download {
        int code;
        const char* remote;
        const char* extension;
        const char* shot;
        const char* item;
    };
    const QList<Download> downloads{{13003, "attreq.xml", ".ATR", nullptr, "mnuReportAttention"},
                                    {13005, "sysstat.xml", ".CUR", nullptr, "mnuReportCurrentEvents"},
                                    {13006, "History.xml", ".HIS", nullptr, "mnuReportHistoryLog"},
                                    {13007, "devstat.xml", ".STA", "report-preview", "mnuReportPointStatus"},
                                    {13008, "zonestat.xml", ".ZON", nullptr, "mnuReportZoneStatus"}};
    showPanel(1);
    for (const Download& d : downloads) {
        const QString remote = QString::fromLatin1(d.remote);
        const QByteArray bytes = readAll(QStringLiteral(Q4726_TEST_DATA "/e2e/panel/") + remote);
        QVERIFY2(!bytes.isEmpty(), d.remote);
        m_offered.insert(remote, bytes);
        m_reports.pdfPath = m_out + QStringLiteral("/report") + QLatin1String(d.extension) + ".pdf";
        if (d.shot)
            m_reports.screenshot = shotPath(QLatin1String(d.shot));
        const int shown = int(m_reports.titles.size());
        menu(d.item);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_reports.titles.size()), shown + 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(sessionIdle(), 10000);
        QVERIFY2(m_reports.written.contains(m_reports.pdfPath), qPrintable(m_reports.pdfPath));
        const QString stored = work() + QStringLiteral("/PANEL01") + QLatin1String(d.extension);
        QVERIFY2(QFile::exists(stored), qPrintable(stored));
    }
    QVERIFY(QFile::exists(shotPath(QStringLiteral("report-preview"))));
    checkFiles(QStringLiteral("downloads"));
    // What each PDF says, as pdftotext reads it.
    QFile texts(QStringLiteral(Q4726_TEST_DATA "/e2e/") + m_edition.name + "/pdf.txt");
    QVERIFY(texts.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList wrong;
    for (const QString& line : QString::fromUtf8(texts.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString pdf = m_out + QLatin1Char('/') + line.section(QLatin1Char('\t'), 0, 0);
        const QString phrase = line.section(QLatin1Char('\t'), 1);
        const ToolRun run =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (run.code != 0)
            wrong << pdf + QStringLiteral(": pdftotext ended with %1").arg(run.code);
        else if (!QString::fromUtf8(run.out).simplified().contains(phrase))
            wrong << pdf + QStringLiteral(" lacks \"") + phrase + QStringLiteral("\"");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    noErrors();
}

inline void InstallerRun::exportsTheProjectReports() {
    auto* panels = dynamic_cast<TPanelController*>(f.main().panels());
    QVERIFY(panels);
    panels->ProjectReport = [this](const QString& projectFile, const QString& folder) {
        m_reports.factory.showProjectReport(projectFile, folder);
    };
    panels->CommonReport = [this](const QString& projectName, const QString& path) {
        m_reports.factory.showCommonReport(projectName, path);
    };
    showPanel(1);
    const QList<std::pair<const char*, QString>> reports{
        {"mnuReportProject", QStringLiteral("project")},
        {"mnuReportPanelConfiguration", QStringLiteral("configuration")},
        {"mnuReportCommon", QStringLiteral("common")}};
    for (const auto& [item, name] : reports) {
        m_reports.pdfPath = m_out + QStringLiteral("/report-") + name + ".pdf";
        const int shown = int(m_reports.titles.size());
        menu(item);
        QCOMPARE(int(m_reports.titles.size()), shown + 1);
        // The common-settings report offers no PDF.
        QCOMPARE(m_reports.written.contains(m_reports.pdfPath), name != QLatin1String("common"));
    }
    QFile texts(QStringLiteral(Q4726_TEST_DATA "/e2e/") + m_edition.name + "/pdf-project.txt");
    QVERIFY(texts.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList wrong;
    for (const QString& line : QString::fromUtf8(texts.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString pdf = m_out + QLatin1Char('/') + line.section(QLatin1Char('\t'), 0, 0);
        const QString phrase = line.section(QLatin1Char('\t'), 1);
        const ToolRun run =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (run.code != 0)
            wrong << pdf + QStringLiteral(": pdftotext ended with %1").arg(run.code);
        else if (!QString::fromUtf8(run.out).simplified().contains(phrase))
            wrong << pdf + QStringLiteral(" lacks \"") + phrase + QStringLiteral("\"");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    noErrors();
}

inline void InstallerRun::savesATemplateAndMakesAPanelFromIt() {
    showPanel(1);
    m_modal.expect<TFormPanel>([](TFormPanel& form) {
        form.nameEdit()->setText(QStringLiteral("Modelo"));
        form.okButton()->click();
    });
    popup("PopUpSaveAsTemplate");
    waitForScript();
    QVERIFY(QFile::exists(f.folder + "Template/Modelo.XML"));
    m_modal.expect<TFormPanel>([](TFormPanel& form) {
        const QList<QTreeWidgetItem*> items =
            form.list()->findItems(QStringLiteral("Modelo"), Qt::MatchExactly);
        if (!items.isEmpty())
            form.list()->setCurrentItem(items.first());
        form.okButton()->click();
    });
    popup("PopUpCreateFromTemplate");
    waitForScript();
    QCOMPARE(panelCount(), 4);
    showPanel(4);
    checkFiles(QStringLiteral("template"));
    noErrors();
}

inline void InstallerRun::exportsAndImportsTheArchive() {
    const QString out = m_out;
    m_modal.expect<TFormExport>([out](TFormExport& form) {
        form.folderEdit()->setText(out);
        form.exportClicked();
        if (form.isVisible())
            form.accept();
    });
    menu("mnuExport");
    waitForScript();
    const QString archive = m_out + QStringLiteral("/Obra.QVA");
    QVERIFY2(QFile::exists(archive), qPrintable(archive));
    QCOMPARE(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}).code, 0);
    const ToolRun listing = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    QCOMPARE(listing.code, 0);
    for (const char* entry :
         {"01_00_00/Project.XML", "01_01_00/Project.XML", "01_01_00/PANEL01.XML", "01_01_00/Common.XML"})
        QVERIFY2(listing.out.split('\n').contains(entry), entry);
    // Imported under another name, it is the same project.
    const QString copy = m_out + QStringLiteral("/Copia.QVA");
    QVERIFY(QFile::copy(archive, copy));
    m_modal.expect<TFormImport>([copy](TFormImport& form) {
        form.fileEdit()->setText(copy);
        form.importClicked();
        if (form.isVisible())
            form.accept();
    });
    menu("mnuImport");
    waitForScript();
    for (const QString& version : {QStringLiteral("01_00_00"), QStringLiteral("01_01_00")}) {
        const QString from = f.folder + "Projects/Obra/" + version;
        const QString to = f.folder + "Projects/Copia/" + version;
        const QStringList files = QDir(from).entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        QCOMPARE(QDir(to).entryList(QDir::Files), files);
        for (const QString& file : files)
            QVERIFY2(readAll(from + '/' + file) == readAll(to + '/' + file),
                     qPrintable(version + '/' + file));
    }
    noErrors();
}

inline void InstallerRun::writesToAndReadsFromUsb() {
    const QString stick = m_usb->path();
    m_modal.expect<TFormSelectUSBD>([stick](TFormSelectUSBD& form) {
        form.selectRoot(QDir(stick).canonicalPath());
        form.accept();
    });
    menu("mnuWriteToUSB");
    waitForScript();
    checkFiles(QStringLiteral("usb-written"));
    // The panel leaves its own files on the stick: its configuration, as changed at the panel, and a report.
    QVERIFY(QDir().mkpath(stick + QStringLiteral("/_Panels/Pan_DBs")));
    QVERIFY(QDir().mkpath(stick + QStringLiteral("/_Panels/Reports")));
    QByteArray panel = readAll(stick + QStringLiteral("/_Panels/CU_DBs/PANEL02.XML"));
    QVERIFY(panel.contains("PanelName=\"Cave\""));
    panel.replace("PanelName=\"Cave\"", "PanelName=\"Cave Sul\"");
    QFile atPanel(stick + QStringLiteral("/_Panels/Pan_DBs/Panel02.xml"));
    QVERIFY(atPanel.open(QIODevice::WriteOnly) && atPanel.write(panel) == panel.size());
    atPanel.close();
    QVERIFY(QFile::copy(QStringLiteral(Q4726_TEST_DATA "/e2e/panel/zonestat.xml"),
                        stick + QStringLiteral("/_Panels/Reports/PANEL02.ZON")));
    m_modal.expect<TFormSelectUSBD>([stick](TFormSelectUSBD& form) {
        form.selectRoot(QDir(stick).canonicalPath());
        form.accept();
    });
    menu("mnuReadFromUSB");
    waitForScript();
    checkFiles(QStringLiteral("usb-read"));
    const QString activity = QString::fromUtf8(readAll(stick + QStringLiteral("/_Panels/Activity.txt")));
    QVERIFY2(activity.contains(QStringLiteral("Panel02.xml")), qPrintable(activity));
    noErrors();
}

} // namespace q4726::test
