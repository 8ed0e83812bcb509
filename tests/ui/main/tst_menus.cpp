/*
 * Starts the main window in a fixture with recording fakes and checks its menus: captions and
 * command codes, what is visible or enabled, and which call an item ends in. A test makes its own
 * MainWindowFixture, starts it, brings it with reach() to a project or panel state and then
 * triggers an item or runs a command code. What follows is read from the trail, the fakes' list of
 * calls, and from the prompter's list of questions. The trail also collects calls made during
 * setup, so a test that compares it clears it after reach(). Setup helpers return an error text,
 * empty on success, which the tests compare with an empty string.
 */
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "MainWindowFixture.h"
#include "ui/main/CommandCodes.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// "objectName caption code" per item, "-" per separator.
QStringList describe(const QMenu* menu) {
    // Hidden items are listed too, because actions() returns an action whatever its visibility. A
    // matching list therefore proves an item's place, caption and code, but not that the user sees
    // it.
    QStringList lines;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator())
            lines << QStringLiteral("-");
        else
            lines << QStringLiteral("%1 %2 %3")
                         .arg(item->objectName(), item->text())
                         .arg(TMainMenu::codeOf(item));
    }
    return lines;
}

// The items the menu rules govern, and every other item of the main menu.
const QStringList kShownWithProject = {
    "N1",       "MnuProjectSave", "mnuProjectSaveAs", "mnuProjectClose", "mnuReadFromUSB", "mnuWriteToUSB",
    "mnuConfig"};
// These two reports need an open project but no shown panel; the remaining reports stand in the
// next list.
const QStringList kEnabledWithProject = {"mnuReportProject", "mnuReportCommon"};
// Enabled only while a panel is shown. Closing the panel must disable them again although the
// project stays open, which the fourth row of rules_data() covers.
const QStringList kEnabledWithPanel = {
    "mnuReportAttention",   "mnuReportPanelConfiguration", "mnuReportCurrentEvents", "mnuReportHistoryLog",
    "mnuReportPointStatus", "mnuReportZoneStatus",         "mnuWritetopanel",        "mnuReadfrompanel",
    "mnuSynchronizetime",   "mnuChangepanelpassword",      "mnuChangeIPaddress"};
// Expected visible and enabled in all four states. mnuSaveAsTemplate and mnuCreateFromTemplate are
// left out on purpose of these lists: they stay hidden throughout and are checked by name.
const QStringList kOthers = {"mnuProjectNew",     "mnuProjectOpen", "mnuProjectDelete",
                             "mnuDeleteTemplate", "mnuImport",      "mnuExport",
                             "MnuProjectExit",    "mnuHelpTopics",  "mnuAbout"};

// The order matters to reach(): a later state is built by going through the earlier ones.
// PanelClosedAgain expects the same as ProjectWithoutPanel but arrives there after a panel was
// shown, so it catches items that are enabled once and not disabled again.
enum class State { NoProject, ProjectWithoutPanel, PanelShown, PanelClosedAgain };

// Brings a started fixture to the given state and returns an error text, empty when the state was
// reached. It returns text instead of using QVERIFY because a failing QVERIFY in a helper leaves
// only the helper, and the calling test would run on in the wrong state.
QString reach(MainWindowFixture& f, State state) {
    if (state == State::NoProject)
        return QString();
    // One panel is enough here: selectPanel(1) below refers to it by its position in the project.
    const QString error = f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1});
    if (!error.isEmpty() || state == State::ProjectWithoutPanel)
        return error;
    // Selecting sets which panel is meant, and the command then shows it. The check on
    // shownPanel() keeps a panel that failed to load from passing as PanelShown.
    f.selectPanel(1);
    f.run(cmd::kPanel);
    if (!f.main().shownPanel())
        return QStringLiteral("no panel shown");
    // Showing another page is what closes the panel; the project stays open.
    if (state == State::PanelClosedAgain)
        f.run(cmd::kContact);
    return QString();
}

} // namespace

// Needed by addColumn<State>() and QFETCH, which store the value in a QVariant. It must stand at
// global scope and before the first use of State as a column type, hence its place between the
// unnamed namespace and the class.
Q_DECLARE_METATYPE(State)

class TestMenus : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and points QStandardPaths at its test locations, so that a run
    // leaves the user's own settings and data folders alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void menusWithCaptionsNamesCodesAndSeparators();
    void rules_data();
    void rules();
    void itemsReachTheirRoads_data();
    void itemsReachTheirRoads();
    void itemsOfMissingPartsAreDisabled();
    void communicationMenuHasItsOwnState();
    void menusOpenFromTheKeyboard();
};

void TestMenus::menusWithCaptionsNamesCodesAndSeparators() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QStringList titles;
    // The top-level entries are actions of the menu bar whose object names are those of their
    // menus. They carry no command code, so they are compared without one.
    for (const QAction* top : f.window->menuBar()->actions())
        titles << top->objectName() + QLatin1Char(' ') + top->text();
    // The extra parentheses are required: the preprocessor does not treat braces as grouping, so
    // without them the commas of the list would split it into further QCOMPARE arguments.
    QCOMPARE(titles, (QStringList{"mnuProject &Projecto", "mnuConfig C&onfigurar",
                                  "mnuCommunication &Comunicação", "mnuReports &Relat.", "mnuHelp A&juda"}));
    QCOMPARE(describe(f.menu().mnuProject), (QStringList{
                                                "mnuProjectNew &Novo 10001",
                                                "mnuProjectOpen &Abrir 10002",
                                                "mnuProjectDelete &Apagar 10003",
                                                "-",
                                                "MnuProjectSave &Grava 10004",
                                                "mnuProjectSaveAs G&rava como 10005",
                                                "-",
                                                "mnuSaveAsTemplate Gr&ava como modelo 10006",
                                                "mnuCreateFromTemplate Criar &a partir modelo 10007",
                                                "mnuDeleteTemplate A&pagar modelo 10008",
                                                "-",
                                                "mnuImport &Importa 10009",
                                                "mnuExport &Exporta 10010",
                                                "-",
                                                "mnuReadFromUSB &Ler de USB 10011",
                                                "mnuWriteToUSB &Escreve p/ USB 10012",
                                                "-",
                                                "mnuProjectClose &Fechar 10013",
                                                "-",
                                                "MnuProjectExit &Sair 0",
                                            }));
    // Codes 0: the items that act directly.
    QCOMPARE(describe(f.menu().mnuCommunication), (QStringList{
                                                      "mnuWritetopanel Esc. p/ painel 0",
                                                      "mnuReadfrompanel Ler de painel 0",
                                                      "mnuSynchronizetime Sincronizar hora 5004",
                                                      "mnuChangepanelpassword Alterar password painel 0",
                                                      "mnuChangeIPaddress Alterar endereço IP 0",
                                                  }));
    QCOMPARE(describe(f.menu().mnuReports), (QStringList{
                                                "mnuReportProject Projecto 13001",
                                                "mnuReportCommon Comum 13002",
                                                "mnuReportAttention Atenção 0",
                                                "mnuReportPanelConfiguration Configuração 13004",
                                                "mnuReportCurrentEvents Eventos Actuais 0",
                                                "mnuReportHistoryLog Historial 0",
                                                "mnuReportPointStatus Estado ponto 0",
                                                "mnuReportZoneStatus Estado zona 0",
                                            }));
    QCOMPARE(describe(f.menu().mnuHelp),
             (QStringList{"mnuHelpTopics Tópicos Ajuda 14001", "-", "mnuAbout Acerca 14002"}));
    // The comparison above finds both template items in the menu; these lines fix that the user
    // does not see them.
    QVERIFY(!f.item("mnuSaveAsTemplate")->isVisible());
    QVERIFY(!f.item("mnuSaveAsTemplate")->isEnabled());
    QVERIFY(!f.item("mnuCreateFromTemplate")->isVisible());
}

void TestMenus::rules_data() {
    // One row for each State. The two booleans are the whole expectation: projectOpen decides
    // visibility and the project reports, panelShown decides the panel items.
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("projectOpen");
    QTest::addColumn<bool>("panelShown");
    QTest::newRow("no project") << State::NoProject << false << false;
    QTest::newRow("a project without a panel") << State::ProjectWithoutPanel << true << false;
    QTest::newRow("a shown panel") << State::PanelShown << true << true;
    QTest::newRow("the panel closed again") << State::PanelClosedAgain << true << false;
}

void TestMenus::rules() {
    QFETCH(State, state);
    QFETCH(bool, projectOpen);
    QFETCH(bool, panelShown);
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(reach(f, state), QString());
    // The panes are checked with the project because they appear and vanish with it. isVisible()
    // is true only when the parents are visible as well, so this also relies on start() having
    // shown the window.
    QCOMPARE(f.main().project()->projectOpened(), projectOpen);
    QCOMPARE(f.window->pnlProject->isVisible(), projectOpen);
    QCOMPARE(f.window->pnlClient->isVisible(), projectOpen);

    // The comparison with the row's boolean tests both directions: with no project an item that is
    // still visible fails just as a missing one does with a project. The name is the failure
    // message, since the line number is the same for all items.
    for (const QString& name : kShownWithProject)
        QVERIFY2(f.menu().item(name)->isVisible() == projectOpen, qPrintable(name));
    for (const QString& name : kEnabledWithProject)
        QVERIFY2(f.menu().item(name)->isEnabled() == projectOpen, qPrintable(name));
    for (const QString& name : kEnabledWithPanel)
        QVERIFY2(f.menu().item(name)->isEnabled() == panelShown, qPrintable(name));
    // Everything else keeps its state: shown and enabled.
    for (const QString& name : kOthers) {
        QVERIFY2(f.menu().item(name)->isVisible(), qPrintable(name));
        QVERIFY2(f.menu().item(name)->isEnabled(), qPrintable(name));
    }
    QVERIFY(f.item("mnuProjectNew")->isVisible());
    QVERIFY(!f.item("mnuSaveAsTemplate")->isVisible() && !f.item("mnuSaveAsTemplate")->isEnabled());
    QVERIFY(!f.item("mnuCreateFromTemplate")->isVisible());
}

void TestMenus::itemsReachTheirRoads_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("expected"); // the roads' lines, and the tree's selection when it is made

    // Builds the two lines left by an item that goes through the command dispatcher. For code
    // 10001 and "projects.NewProject" they are "tree.SelectNodeByCode 10001 0" and then
    // "projects.NewProject": the tree is asked to select the node before the work starts, and the
    // comparison keeps that order.
    const auto viaDispatcher = [](int code, const QString& road) {
        return QStringList{QStringLiteral("tree.SelectNodeByCode %1 0").arg(code), road};
    };
    QTest::newRow("Novo") << "mnuProjectNew" << viaDispatcher(10001, "projects.NewProject");
    QTest::newRow("Abrir") << "mnuProjectOpen" << viaDispatcher(10002, "projects.OpenProject");
    QTest::newRow("Apagar") << "mnuProjectDelete" << viaDispatcher(10003, "projects.DeleteProject");
    QTest::newRow("Grava como") << "mnuProjectSaveAs" << viaDispatcher(10005, "projects.SaveProjectAs");
    QTest::newRow("Apagar modelo") << "mnuDeleteTemplate" << viaDispatcher(10008, "tree.DeleteTemplate");
    QTest::newRow("Importa") << "mnuImport" << viaDispatcher(10009, "projects.ImportArchive");
    QTest::newRow("Exporta") << "mnuExport" << viaDispatcher(10010, "projects.ExportArchive");
    QTest::newRow("Ler de USB") << "mnuReadFromUSB" << viaDispatcher(10011, "projects.ReadFromUsb");
    QTest::newRow("Escreve p/ USB") << "mnuWriteToUSB" << viaDispatcher(10012, "projects.WriteToUsb");
    QTest::newRow("Fechar") << "mnuProjectClose" << viaDispatcher(10013, "projects.CloseProject 1");
    // Items that act directly have the road's line alone. A tree line turning up for them would
    // make the trail one entry too long and fail the row.
    QTest::newRow("Esc. p/ painel") << "mnuWritetopanel" << QStringList{"panels.WriteToPanel"};
    QTest::newRow("Ler de painel") << "mnuReadfrompanel" << QStringList{"panels.ReadFromPanel"};
    QTest::newRow("Sincronizar hora") << "mnuSynchronizetime" << viaDispatcher(5004, "panels.SyncPanelTime");
    QTest::newRow("Alterar password") << "mnuChangepanelpassword" << QStringList{"panels.ShowPasswordDialog"};
    QTest::newRow("Alterar endereço IP") << "mnuChangeIPaddress" << QStringList{"panels.ShowIPAddressDialog"};
    QTest::newRow("Projecto") << "mnuReportProject" << viaDispatcher(13001, "panels.ShowReport 13001");
    QTest::newRow("Comum") << "mnuReportCommon" << viaDispatcher(13002, "panels.ShowReport 13002");
    QTest::newRow("Atenção") << "mnuReportAttention" << QStringList{"panels.AskOrFetchReport 13003"};
    QTest::newRow("Configuração") << "mnuReportPanelConfiguration"
                                  << viaDispatcher(13004, "panels.ShowReport 13004");
    QTest::newRow("Eventos Actuais") << "mnuReportCurrentEvents"
                                     << QStringList{"panels.AskOrFetchReport 13005"};
    QTest::newRow("Historial") << "mnuReportHistoryLog" << QStringList{"panels.AskOrFetchReport 13006"};
    QTest::newRow("Estado ponto") << "mnuReportPointStatus" << QStringList{"panels.AskOrFetchReport 13007"};
    QTest::newRow("Estado zona") << "mnuReportZoneStatus" << QStringList{"panels.AskOrFetchReport 13008"};
    QTest::newRow("Acerca") << "mnuAbout" << viaDispatcher(14002, "forms.ShowAbout");
}

void TestMenus::itemsReachTheirRoads() {
    QFETCH(QString, item);
    QFETCH(QStringList, expected);
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(reach(f, State::PanelShown), QString());
    // Starting, opening and showing the panel have already left lines in the trail; without this
    // they would be compared as results of the item.
    f.clearTrail();
    QAction* action = f.menu().item(item);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    // Keeps the lines that tell which road was taken and drops the views' refresh calls. For
    // "panels." the name must be letters followed by a space or the end and must not end in
    // "Loaded", so "panels.ShowReport 13001" stays while a notice such as "panels.SomethingLoaded"
    // goes. A new road outside these prefixes has to be added here before a row can expect it.
    const QRegularExpression roads(QStringLiteral("^(tree\\.SelectNodeByCode|tree\\..*Template|projects\\.|"
                                                  "panels\\.[A-Z][a-zA-Z]+(?<!Loaded)( |$)|forms\\.)"));
    QStringList trail = f.trail().filter(roads);
    // This line passes the filter but configures the picture instead of being the item's road, so
    // it is taken out. The match is on the full text: the same call with another number would stay
    // and fail the comparison.
    trail.removeAll(QStringLiteral("panels.ConfigurePanelPicture 12"));
    QCOMPARE(trail, expected);
}

void TestMenus::itemsOfMissingPartsAreDisabled() {
    // The window as the program builds it today: no tree, panel view, inspector, forms, help or roads.
    MainWindowFixture f;
    // The false argument starts the window without the fakes, so the enabled state below comes
    // from what the window can do alone. A project is opened so that items do not count as
    // disabled merely for want of one.
    QCOMPARE(f.start(false), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    QStringList enabled;
    QStringList disabled;
    for (const QAction* top : f.window->menuBar()->actions()) {
        for (QAction* entry : top->menu()->actions()) {
            // Separators and hidden items belong to neither list. That is why the two template
            // items, hidden in this state too, are missing from both.
            if (entry->isSeparator() || !entry->isVisible())
                continue;
            (entry->isEnabled() ? enabled : disabled)
                << (entry->menu() ? entry->text() : entry->objectName());
        }
    }
    // Only what works without them: saving the open version and leaving.
    QCOMPARE(enabled,
             (QStringList{"MnuProjectSave", "MnuProjectExit", "QMH-AFx", "QMH-AFx-FB", "QMH-AFx-SC"}));
    // The three families under mnuConfig are submenus and stay enabled so that they can be opened,
    // while the entries inside are disabled. The loop above looks one level deep and would not see
    // that.
    for (QAction* family : f.menu().mnuConfig->actions()) {
        for (const QAction* leaf : family->menu()->actions())
            QVERIFY2(!leaf->isEnabled(), qPrintable(leaf->text()));
    }
    // Both lists follow the order of the menu bar and must match completely. Adding an item to a
    // menu means entering it in one of them.
    QCOMPARE(disabled, (QStringList{"mnuProjectNew",
                                    "mnuProjectOpen",
                                    "mnuProjectDelete",
                                    "mnuProjectSaveAs",
                                    "mnuDeleteTemplate",
                                    "mnuImport",
                                    "mnuExport",
                                    "mnuReadFromUSB",
                                    "mnuWriteToUSB",
                                    "mnuProjectClose",
                                    "mnuWritetopanel",
                                    "mnuReadfrompanel",
                                    "mnuSynchronizetime",
                                    "mnuChangepanelpassword",
                                    "mnuChangeIPaddress",
                                    "mnuReportProject",
                                    "mnuReportCommon",
                                    "mnuReportAttention",
                                    "mnuReportPanelConfiguration",
                                    "mnuReportCurrentEvents",
                                    "mnuReportHistoryLog",
                                    "mnuReportPointStatus",
                                    "mnuReportZoneStatus",
                                    "mnuHelpTopics",
                                    "mnuAbout"}));
    // A code whose part is missing does nothing, and says nothing.
    for (const int code : {10, 1081, 2005, 3001, 5001, 10001, 13001, 14001, 14002})
        f.run(code);
    // The list is not cleared in this test, so a question put while the project was opened would
    // show up here as well.
    QVERIFY(f.prompter.asked.isEmpty());
    QVERIFY(!f.main().shownPanel());
}

void TestMenus::communicationMenuHasItsOwnState() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(reach(f, State::PanelShown), QString());
    // This is the action that opens the menu from the bar, with an enabled state of its own.
    // Disabling it does not touch the enabled state of the items inside, which the test relies on
    // below.
    QAction* menu = f.item("mnuCommunication");
    QVERIFY(menu->isEnabled());
    // A session under way disables the communication controls; commands run meanwhile leave them so, while
    // the items follow the shown panel.
    f.run(cmd::kCaptionDisconnect);
    QVERIFY(!menu->isEnabled());
    f.run(cmd::kPanelContact);
    f.run(cmd::kBanner);
    QVERIFY(!menu->isEnabled());
    // Session state and panel state are kept apart: the menu is blocked while its item still reads
    // enabled, because a panel is shown. Deriving one from the other would break this pair of
    // checks.
    QVERIFY(f.item("mnuWritetopanel")->isEnabled());
    QVERIFY(!f.fakes.view->buttonsEnabled[0]);
    // The one command here that ends the blocked state. The menu and the view's button must come
    // back together, just as they went.
    f.run(cmd::kCommEnabled);
    QVERIFY(menu->isEnabled());
    QVERIFY(f.fakes.view->buttonsEnabled[0]);
}

void TestMenus::menusOpenFromTheKeyboard() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(reach(f, State::PanelShown), QString());
    // Alt shortcuts reach the menu bar of an active window only, so the test waits for activation
    // before it sends keys.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.clearTrail();
    // Alt+R opens "&Relat.", Down goes to its second item, Return runs it.
    QTest::keyClick(f.window.get(), Qt::Key_R, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return f.menu().mnuReports->isVisible(); }, 2000));
    // An open menu is a popup window of its own and takes the keys itself; they are sent to it and
    // not to the main window.
    QTest::keyClick(f.menu().mnuReports, Qt::Key_Down);
    QTest::keyClick(f.menu().mnuReports, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return f.trail().contains("panels.ShowReport 13002"); }, 2000));
    // Alt+P then S: "&Sair" asks the closing question (answered No here).
    QTest::keyClick(f.window.get(), Qt::Key_P, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return f.menu().mnuProject->isVisible(); }, 2000));
    // Queued before the key is sent, because the question may be put and answered while the key is
    // still being handled.
    f.prompter.answers.push_back(pbNo);
    QTest::keyClick(f.menu().mnuProject, Qt::Key_S);
    QVERIFY(QTest::qWaitFor([&] { return !f.prompter.asked.isEmpty(); }, 2000));
    QCOMPARE(f.prompter.asked.last().text, QStringLiteral("Pretende sair do programa?"));
    // Answering No must leave the window open, so leaving through the menu is a request that the
    // user can still take back.
    QVERIFY(f.window->isVisible());
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code, which is required because the Q_OBJECT class is declared in this source
// and not in a header.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
