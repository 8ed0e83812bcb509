/*
 * Tests the main window's controller through a fixture that runs it with fake neighbours, while
 * the communication cases add a real TCP/IP session against a panel emulator on the loopback
 * address. A case builds its own fixture, calls start, whose empty string means success, then
 * opens a project if it needs one before it acts. What happened is read back from the trail of
 * recorded calls, from the fakes' counters or from the session's state. Much of the controller's
 * work is put off to the event loop, so several cases check twice: nothing yet right after the
 * trigger, and the effect once the loop has run.
 */
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "MainWindowFixture.h"
#include "comm/CommMessages.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "comm/windows/CommStatusForm.h"
#include "model/groups/PropTCPIP.h"
#include "support/PanelEmulator.h"
#include "ui/main/CommandCodes.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The program's TCP/IP transport, counting its hang-ups (a no-op on TCP/IP, a modem's ATH0).
class HangUpCountingTransport : public TQ4726TcpIpTransport {
public:
    // Neither override calls the base class, so the counters are the only trace a call leaves.
    void HangUp() override { ++hangUps; }
    void HangUpAndListen() override { ++listens; }
    int hangUps = 0;
    int listens = 0;
};

// Writes every question into the trail as it is asked, then answers as scripted.
class TrailPrompter : public FakePrompter {
public:
    explicit TrailPrompter(Trail& trail) : m_trail(trail) {}
    TPromptButton ask(TPromptKind kind, const QString& caption, const QString& text,
                      uint32_t buttons) override {
        // Recorded before the answer is returned, so whatever the caller does because of the
        // answer comes after the question in the trail.
        m_trail << QStringLiteral("ask ") + text;
        return FakePrompter::ask(kind, caption, text, buttons);
    }

private:
    // Held by reference: the trail must outlive the prompter.
    Trail& m_trail;
};

// A Brenlox panel shown, its session's transport counted, its TCP/IP settings pointing at the emulator.
struct SessionSetUp {
    MainWindowFixture f{QStringLiteral("NUV-QZ")};
    PanelEmulator emulator;
    // Not owned. It stays null until the session asks the factory for a transport, so the cases
    // read it only after open() has succeeded.
    HangUpCountingTransport* transport = nullptr;

    // Returns the reason for a failure, or an empty string; comparing the result with QString()
    // therefore prints the reason in the test's output. The emulator must listen first, because
    // its port goes into the panel's settings further down.
    QString start() {
        if (!emulator.listen())
            return QStringLiteral("the emulator does not listen");
        QString error = f.start();
        if (error.isEmpty())
            error = f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQZ_F1});
        if (!error.isEmpty())
            return error;
        // The panel has to be selected before the command shows it; the settings below are reached
        // through shownPanel(), which is null until then.
        f.selectPanel(1);
        f.run(cmd::kPanel);
        if (!f.main().shownPanel())
            return QStringLiteral("no panel shown");
        TPropBase* tcp = f.main().shownPanel()->tcpIp();
        const QStringList address{"127", "0", "0", "1"};
        // The address parts are properties numbered from one: i = 0 sets IP1 to 127 and i = 3 sets
        // IP4 to 1.
        for (int i = 0; i < 4; ++i)
            tcp->SetPropText(QStringLiteral("IP%1").arg(i + 1), address[i]);
        tcp->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(emulator.port()));
        TQ4726SessionManager& session = *f.main().session();
        // Scales the waits a panel asks for, to keep the polling quick: a wait of 2 gives an
        // interval of 2 x 50 = 100, the value panelWaitIsPolledUntilItEnds checks.
        session.setWaitPollUnit(50);
        // Must be installed before Connect. The lambda keeps this object's address, so the set-up
        // may not be moved, and the raw pointer is taken before ownership passes to the caller.
        session.setTransportFactory([this](TConnectionType) {
            auto made = std::make_unique<HangUpCountingTransport>();
            transport = made.get();
            return made;
        });
        return QString();
    }

    // Connects through the main window's handling of the engine's messages.
    bool open() {
        TQ4726SessionManager& session = *f.main().session();
        bool continued = false;
        session.Connect(f.main().shownSessionPanel(), [&] { continued = true; });
        // Waiting runs the event loop, which the posted messages need to be handled at all. Both
        // conditions must hold within 5 seconds: the continuation was called and the session
        // reports Open.
        return QTest::qWaitFor([&] { return continued && session.State() == TSessionState::Open; }, 5000);
    }
};

// What a message must bring about; commMessages picks its checks by this value, and for two of the
// values it also prepares a starting state.
enum class Effect { ListensAgain, Disconnects, HangsUp, PollsForTheWait, StopsPolling, EnablesControls };

} // namespace

// Needed for the types to travel through addColumn and QFETCH. The macro has to stand at global
// scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(CommMessage)
Q_DECLARE_METATYPE(Effect)

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other cases and moves the standard paths to test locations, away from
    // the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void closeQuestions_data();
    void closeQuestions();
    void pendingMessagesAreShownLaterInOrder();
    void commMessages_data();
    void commMessages();
    void sessionOpensThroughTheReplyMessages();
    void panelWaitIsPolledUntilItEnds();
    void keysGoToTheInspectorFirst();
    void statusGoesToTheBarAndTheLog();
    void idleHandlerRunsOncePerWork();
    void screenshots_data();
    void screenshots();
};

// The rows differ in order. Closing the window asks first and closes the project only on Yes. The
// menu item and the command code close the project first and ask afterwards, so No comes too late
// to keep it; a Yes from the menu then has the project closing called a second time.
void TestMainWindow::closeQuestions_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("closed");

    const QString question = QStringLiteral("ask Pretende sair do programa?");
    const QString closeProject = QStringLiteral("projects.CloseProject 1");
    QTest::newRow("window closed, No") << "window" << int(pbNo) << QStringList{question} << false;
    QTest::newRow("window closed, Yes")
        << "window" << int(pbYes) << QStringList{question, closeProject} << true;
    QTest::newRow("Sair, No") << "MnuProjectExit" << int(pbNo) << QStringList{closeProject, question}
                              << false;
    QTest::newRow("Sair, Yes") << "MnuProjectExit" << int(pbYes)
                               << QStringList{closeProject, question, closeProject} << true;
    QTest::newRow("code 10014, No") << "10014" << int(pbNo) << QStringList{closeProject, question} << false;
}

void TestMainWindow::closeQuestions() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    QFETCH(bool, closed);

    MainWindowFixture f;
    TrailPrompter prompter(f.trail());
    f.customPrompter = &prompter;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    // The project roads close the open project (with their own save question, not asked here).
    f.fakes.projects->onClose = [&] { f.main().ShowProjectViews(false); };
    // Drops what starting and opening recorded, so the comparison below sees only the closing.
    f.clearTrail();
    prompter.answers.push_back(TPromptButton(answer));

    if (how == QLatin1String("window"))
        f.window->close();
    else if (how == QLatin1String("10014"))
        f.run(cmd::kCloseProjectAndExit);
    else
        f.item("MnuProjectExit")->trigger();

    // The trail also holds other calls; only questions and project calls are kept, still in their
    // relative order.
    const QRegularExpression lines(QStringLiteral("^(ask|projects)"));
    QCOMPARE(f.trail().filter(lines), expected);
    QCOMPARE(!f.window->isVisible(), closed);
    // No after "&Sair" leaves the program running with no project open; No to the window keeps the project.
    QCOMPARE(f.main().project()->projectOpened(), how == QLatin1String("window") && !closed);
}

void TestMainWindow::pendingMessagesAreShownLaterInOrder() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    QVERIFY(f.main().shownPanel());

    // Two messages raised inside one handler: the panel model's and an editor's.
    f.main().shownPanel()->DoMessage(QStringLiteral("primeira"));
    f.fakes.inspector->errorHandler(QStringLiteral("segunda"));
    // Neither message may be shown from inside its handler; both wait in the queue, in the order
    // raised.
    QVERIFY(f.prompter.asked.isEmpty());
    QCOMPARE(f.main().pendingMessages(), (QStringList{"primeira", "segunda"}));
    QTRY_COMPARE(f.prompter.asked.size(), 2);
    QCOMPARE(f.prompter.asked[0].text, QStringLiteral("primeira"));
    QCOMPARE(f.prompter.asked[1].text, QStringLiteral("segunda"));
    QCOMPARE(f.prompter.asked[0].kind, TPromptKind::Information);
    QVERIFY(f.main().pendingMessages().isEmpty());
    // The wait above ends as soon as two are shown, so the loop runs a little longer to catch a
    // message shown twice.
    QTest::qWait(20);
    QCOMPARE(f.prompter.asked.size(), 2);
}

void TestMainWindow::commMessages_data() {
    QTest::addColumn<CommMessage>("message");
    QTest::addColumn<Effect>("effect");
    QTest::newRow("1034 wrong panel type") << CommMessage::WrongPanelType << Effect::ListensAgain;
    QTest::newRow("1035 error or cancel") << CommMessage::ErrorOrCancel << Effect::Disconnects;
    QTest::newRow("1037 session ended") << CommMessage::SessionEnded << Effect::HangsUp;
    QTest::newRow("1038 wait asked") << CommMessage::WaitRequested << Effect::PollsForTheWait;
    QTest::newRow("1039 wait over") << CommMessage::WaitOver << Effect::StopsPolling;
    QTest::newRow("1040 transfer done") << CommMessage::TransferConfirmed << Effect::EnablesControls;
}

void TestMainWindow::commMessages() {
    QFETCH(CommMessage, message);
    QFETCH(Effect, effect);
    SessionSetUp s;
    QCOMPARE(s.start(), QString());
    QVERIFY(s.open());
    TMainController& main = s.f.main();
    TQ4726SessionManager& session = *main.session();
    // Polling has to be running beforehand, or the check that it stopped would pass without the
    // message doing anything.
    if (effect == Effect::StopsPolling) {
        session.StartWaitPoll();
        QVERIFY(session.waitPollActive());
    }
    // The controls are disabled first for the same reason: enabling them must be a visible change.
    if (effect == Effect::EnablesControls)
        s.f.run(cmd::kCommDisabled);
    // Only the difference counts later, so commands sent while the session opened do not matter.
    const int logouts = int(s.emulator.commands().count(0x81));

    postCommMessage(&main, message);
    // Handled later, never inside the one who posted.
    QCOMPARE(s.transport->listens + s.transport->hangUps, 0);
    QCOMPARE(session.State(), TSessionState::Open);
    // This one call must deliver the message and complete its local effects, as most checks below
    // do not retry. The count of 0x81 does, because that command still has to cross the socket to
    // the emulator.
    QCoreApplication::processEvents();

    switch (effect) {
    case Effect::ListensAgain:
        QCOMPARE(s.transport->listens, 1);
        QCOMPARE(session.State(), TSessionState::Open);
        break;
    case Effect::Disconnects:
        QCOMPARE(session.State(), TSessionState::Closed);
        QCOMPARE(s.f.fakes.view->captions[0], QStringLiteral("Ligar"));
        QTRY_COMPARE(int(s.emulator.commands().count(0x81)), logouts + 1);
        break;
    case Effect::HangsUp:
        QCOMPARE(s.transport->hangUps, 1);
        break;
    case Effect::PollsForTheWait:
        QVERIFY(session.waitPollActive());
        break;
    case Effect::StopsPolling:
        QVERIFY(!session.waitPollActive());
        break;
    case Effect::EnablesControls:
        QVERIFY(s.f.item("mnuCommunication")->isEnabled());
        for (const bool enabled : s.f.fakes.view->buttonsEnabled)
            QVERIFY(enabled);
        break;
    }
    // None of these messages may put a question or notice before the user.
    QVERIFY(s.f.prompter.asked.isEmpty());
}

void TestMainWindow::sessionOpensThroughTheReplyMessages() {
    SessionSetUp s;
    QCOMPARE(s.start(), QString());
    // Each reply the engine accepts is posted as 1036 and acted on by the main window; without that the
    // login would never be acknowledged.
    QVERIFY(s.open());
    // Only the first two commands are compared, since keep-alives may already have added more.
    QCOMPARE(s.emulator.commands().mid(0, 2), (QList<int>{0x80, 0x89}));
    QVERIFY(s.emulator.violations().isEmpty());
    // The session's log reaches the status bar.
    QVERIFY(!s.f.window->statusText().isEmpty());
}

void TestMainWindow::panelWaitIsPolledUntilItEnds() {
    SessionSetUp s;
    QCOMPARE(s.start(), QString());
    QVERIFY(s.open());
    TQ4726SessionManager& session = *s.f.main().session();
    // The panel asks to wait 2 s at the next keep-alive, then answers the polls.
    s.emulator.script(0x89, {EmulatorReply::wait(2)});
    session.setKeepAliveInterval(50);
    // The heartbeat is sent by hand, so the scripted wait reply does not depend on when a timer
    // fires.
    session.StopKeepAlive();
    currentTransport()->SendHeartbeat();
    QTRY_VERIFY_WITH_TIMEOUT(session.waitPollActive(), 5000);
    QCOMPARE(session.waitPollInterval(), 100);
    // 0x88 is the poll itself; seeing it at the emulator proves that polling reaches the panel and
    // is not merely flagged as active.
    QTRY_VERIFY_WITH_TIMEOUT(s.emulator.commands().contains(0x88), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!session.waitPollActive(), 5000);
    // The wait must end without costing the session.
    QCOMPARE(session.State(), TSessionState::Open);
}

void TestMainWindow::keysGoToTheInspectorFirst() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    auto* layout = new QVBoxLayout(f.fakes.view->widget());
    auto* spin = new QSpinBox;
    layout->addWidget(spin);
    f.fakes.view->widget()->show();
    f.window->activateWindow();
    // Without an active window the focus check below could not succeed.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    spin->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(spin));

    // The inspector takes Up and Down; other keys go on to the control.
    QTest::keyClick(spin, Qt::Key_Up);
    // A spin box starts at 0 and Up would make it 1, so 0 shows that the inspector kept the key.
    QCOMPARE(spin->value(), 0);
    QTest::keyClick(spin, Qt::Key_PageUp);
    // Page Up moves a spin box by ten steps, from 0 to 10, so this key did get through.
    QCOMPARE(spin->value(), 10);
    QCOMPARE(f.fakes.inspector->keys, (QList<int>{Qt::Key_Up, Qt::Key_PageUp}));

    // A dialog's keys are its own.
    QDialog dialog(f.window.get());
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_F1);
    // Still the two keys from before: neither Down nor F1 from the dialog was offered to the
    // inspector, and F1 opened no help.
    QCOMPARE(f.fakes.inspector->keys.size(), 2);
    QVERIFY(f.trail().filter(QStringLiteral("help.")).isEmpty());
}

void TestMainWindow::statusGoesToTheBarAndTheLog() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    f.main().ShowStatus(QStringLiteral("Ligação concluída"), 1);
    QCOMPARE(f.window->statusText(), QStringLiteral("Ligação concluída"));
    QCOMPARE(GetCommStatusForm()->lines().last(), QStringLiteral("Ligação concluída"));
    // The session manager's log is this handler.
    TQ4726SessionManager& session = *f.main().session();
    // Calling the handler directly needs no open session; the text must arrive in the same two
    // places as with ShowStatus.
    session.OnLog(QStringLiteral("Sessão Inicializada"), 0);
    QCOMPARE(f.window->statusText(), QStringLiteral("Sessão Inicializada"));
    QCOMPARE(GetCommStatusForm()->lines().last(), QStringLiteral("Sessão Inicializada"));
}

void TestMainWindow::idleHandlerRunsOncePerWork() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    // Lets the work left by starting finish, so the counts taken next are steady.
    QTest::qWait(50);
    const int before = f.main().idleRuns();
    const int refreshes = f.fakes.inspector->refreshes;
    // An idle program does nothing.
    QTest::qWait(100);
    QCOMPARE(f.main().idleRuns(), before);
    // Work marked many times before the loop runs is done once: the inspector's rows, the device form's.
    for (int i = 0; i < 5; ++i)
        f.fakes.inspector->hooks.idleWork();
    // Marking work only requests a run; five requests leave the count unchanged until the loop
    // gets its turn.
    QCOMPARE(f.main().idleRuns(), before);
    QTRY_COMPARE(f.main().idleRuns(), before + 1);
    QCOMPARE(f.fakes.inspector->refreshes, refreshes + 1);
    QCOMPARE(f.fakes.forms->deviceRefreshes, 1);
    // Shows that the run does not leave new work behind and so keep itself going.
    QTest::qWait(50);
    QCOMPARE(f.main().idleRuns(), before + 1);
    // Each command leaves work for it.
    f.run(12345);
    QTRY_COMPARE(f.main().idleRuns(), before + 2);
}

void TestMainWindow::screenshots_data() {
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("file");
    QTest::newRow("Brenlox") << "NUV-QZ"
                             << "mainwindow-brenlox.png";
    QTest::newRow("Dalvor") << "NUV-QMH"
                            << "mainwindow-dalvor.png";
}

void TestMainWindow::screenshots() {
    QFETCH(QString, programName);
    QFETCH(QString, file);
    // The window as the program shows it now, at its first start, without the views still to come.
    MainWindowFixture f(programName);
    QCOMPARE(f.start(false), QString());
    // A maximised window would not keep the size set next, so the state is cleared first.
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(1024, 700);
    QTest::qWait(20);
    const QImage shot = f.window->grab().toImage();
    // The image is in device pixels: at a ratio of 2, a window of 1024 x 700 gives 2048 x 1400.
    QCOMPARE(shot.size(), f.window->size() * f.window->devicePixelRatio());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(file);
    QVERIFY(shot.save(path));
    // Reads the file back; an image that fails to load has an empty size and would not match.
    QVERIFY(QImage(path).size() == shot.size());
}

// Creates the application object and runs the cases. The moc file is included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
