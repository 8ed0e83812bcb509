/*
 * Drives the four communication windows with simulated keys and clicks and compares their texts,
 * log lines, counters and posted messages with fixed expectations. Each test starts with a fresh
 * engine over a port in memory, a recording prompter that answers in place of a user, and a sink
 * that collects what the windows post. The status window reaches the engine and the session state
 * through callbacks that read the fixture at call time, so a test can change either after the
 * window is built. The password and address dialogs only store a value in the engine and report a
 * command code; the tests then send the message themselves to check its bytes. Posted messages
 * arrive only once the event loop has run, which is why processEvents() comes before those checks.
 */
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "comm/CommMessages.h"
#include "comm/PacketCommands.h"
#include "comm/windows/BusyForm.h"
#include "comm/windows/ChangeIPAddressForm.h"
#include "comm/windows/ChangePasswordForm.h"
#include "comm/windows/CommStatusForm.h"
#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"
#include "support/FakePrompter.h"
#include "support/PanelEmulator.h"
#include "support/comm/EngineProbe.h"
#include "support/comm/FakeCommPanel.h"
#include "support/comm/MemoryTransport.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// The window counts a retry only when the engine's text equals this one exactly; infoLines has a
// row with one more blank that is not counted.
const QString kResend = QStringLiteral("A retransmitir . . .");

// Stands in for the main window: records the messages posted to it.
class MessageSink : public QObject {
public:
    QList<CommMessage> messages;

protected:
    // Posted messages reach the sink through the event loop, so the list stays empty until events
    // are processed. The type is checked before the cast because other events, such as timers or
    // deferred deletes, also pass here and must go on to QObject.
    bool event(QEvent* e) override {
        if (e->type() != CommMessageEvent::eventType())
            return QObject::event(e);
        messages.append(static_cast<CommMessageEvent*>(e)->message());
        return true;
    }
};

// One call of a dialog's OnCommand, kept so that sender, code and argument can be compared after
// the click.
struct Command {
    QObject* sender = nullptr;
    int code = 0;
    int argument = -1;
};

// QByteArray::fromHex() skips characters that are not hex digits, so blanks between the bytes are
// allowed.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

// The status, busy, password and IP-address windows under the offscreen platform, each wired to a protocol
// engine over a port in memory.
class TestCommDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusWindowLayout();
    void statusWindowShowClearsAndHooksTheTransport();
    void infoLines_data();
    void infoLines();
    void resendsOfTheEngineAreCounted();
    void translatedResendsAreCounted();
    void errorLineIsBoldRedAndTheNextLineIsNot();
    void unhookedTransportReachesNoWindow();
    void escapeInTheStatusWindow_data();
    void escapeInTheStatusWindow();
    void closingTheStatusWindowIsReported();
    void programStatusWindowTakesLogLines();

    void busyWindowTexts();
    void busyWindowEndsOnceTheCommandCompletes();
    void busyWindowCancel();

    void passwordDialogTexts();
    void passwordOkStoresTheNumberAndSends5005_data();
    void passwordOkStoresTheNumberAndSends5005();
    void emptyPasswordIsRefused();
    void passwordCancelSendsNothing();

    void ipDialogTexts();
    void ipOkStoresTheAddressAndSends5006_data();
    void ipOkStoresTheAddressAndSends5006();
    void ipPartsThatAreRefused_data();
    void ipPartsThatAreRefused();

private:
    TCommStatusForm* makeStatusForm();

    // The probe holds a bare pointer to the engine, and the status window fetches one through its
    // callback. Both must therefore go before the engine, which cleanup() sees to.
    std::unique_ptr<MemoryTcpTransport> m_engine;
    std::unique_ptr<EngineProbe> m_probe;
    std::unique_ptr<TCommStatusForm> m_status;
    FakeCommPanel m_panel;
    MessageSink m_sink;
    // Set by hand and independent of the engine: the engine is connected in init() while this
    // still says Closed. The status window reads it through its SessionState callback.
    TCommSessionState m_state = TCommSessionState::Closed;
    QList<Command> m_commands;
    // Every question and message of the windows.
    FakePrompter m_prompter;
};

// Runs before each test function and each data row. The same fixture object serves them all, so
// whatever a test leaves in the lists, the state or the prompter must be cleared here. The fake
// prompter is installed last and takes the questions that would otherwise wait for a user.
void TestCommDialogs::init() {
    m_engine = std::make_unique<MemoryTcpTransport>();
    m_engine->SetPanel(&m_panel);
    m_probe = std::make_unique<EngineProbe>(m_engine.get());
    m_engine->Connect();
    m_state = TCommSessionState::Closed;
    m_sink.messages.clear();
    m_commands.clear();
    m_prompter.answers.clear();
    m_prompter.asked.clear();
    setPrompter(&m_prompter);
}

// The order matters: the prompter is taken out of the global first, then the window and the probe
// go, and the engine they point to goes last.
void TestCommDialogs::cleanup() {
    setPrompter(nullptr);
    m_status.reset();
    m_probe.reset();
    m_engine.reset();
}

// Builds the window and gives it its callbacks, but does not hook the engine; show() does that.
// The callbacks capture the fixture, not the present values, so a later change of m_state is seen
// at once. The fixture owns the window: the returned pointer is valid until the next call or
// cleanup().
TCommStatusForm* TestCommDialogs::makeStatusForm() {
    m_status = std::make_unique<TCommStatusForm>();
    m_status->CurrentTransport = [this]() -> TQ4726BaseCommunication* { return m_engine.get(); };
    m_status->SessionState = [this] { return m_state; };
    m_status->setMessageReceiver(&m_sink);
    return m_status.get();
}

// --- status window ----------------------------------------------------------------------------------------

void TestCommDialogs::statusWindowLayout() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    // Sizes and positions are read only after the window is exposed, when the layout has been
    // applied.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), QStringLiteral("Estado da comunicação"));
    QCOMPARE(form->size(), QSize(434, 470));
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!form->isModal());
    QCOMPARE(form->EventLog->lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY(form->EventLog->isReadOnly());
    QCOMPARE(form->EventLog->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->EventLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->Label1->text(), QStringLiteral("Cont. Erros:"));
    // isVisible() is also false for the children of a hidden window. As the form is on screen
    // here, false means that the label itself is hidden.
    QVERIFY(!form->Label1->isVisible());
    QVERIFY(!form->lblErrorCount->isVisible());
    QCOMPARE(form->Label2->text(), QStringLiteral("Cont. Repet.:"));
    QVERIFY(form->Label2->isVisible());
    QCOMPARE(form->lblRetryCount->text(), QStringLiteral("0"));
    // The counter stands 10 pixels right of its caption, whatever width the caption's text and
    // font give it.
    QCOMPARE(form->lblRetryCount->x(), form->Label2->x() + form->Label2->width() + 10);
    QCOMPARE(form->lblErrorCount->x(), form->Label1->x() + form->Label1->width() + 10);
    QVERIFY(!form->ProgressBar->isVisible());
    QCOMPARE(form->btbnMulti->text(), QStringLiteral("Anular"));
    QVERIFY(form->btbnMulti->font().bold());
    QVERIFY(!form->btbnMulti->icon().isNull());
    // Bottom right, below the list.
    QCOMPARE(form->btbnMulti->geometry().right(), form->width() - 8 - 1);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with a height of
    // 470 and a margin of 8 it is 461. The right edge follows the same sum, 434 - 8 - 1 = 425.
    QCOMPARE(form->btbnMulti->geometry().bottom(), form->height() - 8 - 1);
    QVERIFY(form->EventLog->geometry().bottom() < form->btbnMulti->y());
}

// Lines and counts collected while the window was hidden must be gone after show(). The resend and
// the error line are put in first, so that the zeros checked afterwards are the result of clearing
// and not the starting values.
void TestCommDialogs::statusWindowShowClearsAndHooksTheTransport() {
    TCommStatusForm* form = makeStatusForm();
    form->AddLine(QStringLiteral("from before"));
    form->InfoLine(nullptr, kResend);
    form->ErrorLine(nullptr, 3, QStringLiteral("x"));
    QCOMPARE(form->retryCount(), 1);
    // Both handlers are emptied so that finding them set after show() proves that show() installed
    // them.
    m_engine->OnStatusText = nullptr;
    m_engine->OnErrorText = nullptr;
    form->show();
    QCOMPARE(form->lines(), QStringList());
    QCOMPARE(form->retryCount(), 0);
    QCOMPARE(form->errorCount(), 0);
    QCOMPARE(form->lblRetryCount->text(), QStringLiteral("0"));
    QCOMPARE(form->lblErrorCount->text(), QStringLiteral("0"));
    QVERIFY(m_engine->OnStatusText);
    QVERIFY(m_engine->OnErrorText);
}

// A text gets the prefix "(INFO) ", except a single blank, which is taken over as it is. Two
// blanks are an ordinary text again: the prefix ends in one blank and two follow, which makes
// three. The retry count rises only for the exact resend text.
void TestCommDialogs::infoLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("retries");
    QTest::newRow("status") << "Sessão iniciada"
                            << "(INFO) Sessão iniciada" << 0;
    QTest::newRow("resend") << kResend << "(INFO) A retransmitir . . ." << 1;
    QTest::newRow("single blank") << " "
                                  << " " << 0;
    QTest::newRow("two blanks") << "  "
                                << "(INFO)   " << 0;
    QTest::newRow("resend with a blank") << kResend + " "
                                         << "(INFO) A retransmitir . . . " << 0;
}

void TestCommDialogs::infoLines() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(int, retries);
    TCommStatusForm* form = makeStatusForm();
    form->show();
    // Calls the handler that show() installed, as the engine would, so no timing is involved.
    // Without the show() above there would be no handler of this window to call.
    m_engine->OnStatusText(m_engine.get(), text);
    QCOMPARE(form->lines(), QStringList{line});
    QCOMPARE(form->retryCount(), retries);
    QCOMPARE(form->lblRetryCount->text(), QString::number(retries));
}

// The panel never answers, so the heartbeat goes out three times: the first send and two resends.
// The probe sees code 0 for each of the three time-outs and code 12 when the engine gives up,
// which comes just before the last 0.
void TestCommDialogs::resendsOfTheEngineAreCounted() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    m_engine->setReplyInterval(20);
    m_engine->SendHeartbeat();
    // QTRY_COMPARE keeps the event loop turning until the list matches or its own limit passes;
    // the engine's reply timer needs that loop to fire.
    QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
    QCOMPARE(form->retryCount(), 2);
    QCOMPARE(form->lblRetryCount->text(), QStringLiteral("2"));
    // The time-out text has two lines; each resend is announced after it.
    const QStringList timeout = {QStringLiteral("(INFO) Tempo esgotado da ligação"),
                                 QStringLiteral("Verifique a ligação ou as definições TCP/IP.")};
    // Three time-outs of two lines each and two resends between them give eight lines. The prefix
    // stands only on the first line of a time-out text, because it is added once for the whole
    // text.
    QCOMPARE(form->lines(), timeout + QStringList{QStringLiteral("(INFO) ") + kResend} + timeout +
                                QStringList{QStringLiteral("(INFO) ") + kResend} + timeout);
    // Time-outs and the final giving up arrive as status texts, so they leave the error counter
    // alone.
    QCOMPARE(form->errorCount(), 0);
}

void TestCommDialogs::translatedResendsAreCounted() {
    // A language module that translates the resend text (and the prefix): the window counts what the engine
    // says in the same language.
    QTemporaryDir dir;
    QStringList entries;
    // Only the translations go into the module, without their source texts, so the position in the
    // catalogue is all that links the two. An entry is therefore appended for each text, and an
    // empty one where there is no translation.
    for (const char* t : catalogue()) {
        const QString text = QString::fromUtf8(t);
        entries.append(text == kResend                    ? QStringLiteral("Opnieuw verzenden . . .")
                       : text == QLatin1String("(INFO) ") ? QStringLiteral("(INFO-NL) ")
                                                          : QString());
    }
    QFile module(dir.filePath(QStringLiteral("NUV-QZ.NLD")));
    QVERIFY(module.open(QIODevice::WriteOnly));
    module.write(LanguageModule::format(entries));
    // Closing flushes the buffered data, so the whole module is on disk before start() looks for
    // it in the folder.
    module.close();
    resStrings().start({QStringLiteral("NUV-QZ"), dir.path(), 1043});
    // The strings are global to the program. Without this guard the later tests would meet Dutch
    // texts where they compare Portuguese ones. It also runs when a failed check returns early,
    // and, being declared after the folder, before the folder is removed.
    const auto restore = qScopeGuard([] { resStrings() = TResStrings(); });
    // Shows that the module was really loaded. Otherwise a failing count below could not be told
    // from a module that was never found.
    QCOMPARE(Translate(kResend), QStringLiteral("Opnieuw verzenden . . ."));

    TCommStatusForm* form = makeStatusForm();
    form->show();
    m_engine->setReplyInterval(20);
    m_engine->SendHeartbeat();
    QTRY_COMPARE(m_probe->errors, (QList<int>{0, 0, 12, 0}));
    QCOMPARE(form->retryCount(), 2);
    QCOMPARE(form->lines().count(QStringLiteral("(INFO-NL) Opnieuw verzenden . . .")), 2);
}

// An error must be formatted for its own line only, although a text edit tends to carry the
// current character format on to what is inserted next. The two lines after the error come in by
// different ways, AddLine and the status handler, and both have to return to the normal format.
void TestCommDialogs::errorLineIsBoldRedAndTheNextLineIsNot() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    MemorySerialTransport serial;
    m_status->CurrentTransport = [&serial]() -> TQ4726BaseCommunication* { return &serial; };
    // False hooks the current transport and true unhooks it. show() hooked the engine, so after
    // the change of CurrentTransport the serial port has to be hooked explicitly.
    form->HookCommEvents(false);
    serial.Connect();
    serial.SendHeartbeat();
    // The acknowledgement with a damaged CRC.
    serial.memory().deliver(PanelEmulator::frame(hex("00040100"), true));
    // AddLine writes its text without a prefix, unlike the status and error handlers.
    form->AddLine(QStringLiteral("Heartbeat"));
    serial.OnStatusText(&serial, QStringLiteral("Sessão iniciada"));

    QCOMPARE(form->lines(),
             (QStringList{QStringLiteral("(ERRO) 3 : Erro de pacote CRC"), QStringLiteral("Heartbeat"),
                          QStringLiteral("(INFO) Sessão iniciada")}));
    const QTextCharFormat error = form->lineFormat(0);
    QCOMPARE(error.fontWeight(), int(QFont::Bold));
    QCOMPARE(error.fontPointSize(), 12.0);
    QCOMPARE(error.foreground().color(), QColor(Qt::red));
    for (int line : {1, 2}) {
        const QTextCharFormat normal = form->lineFormat(line);
        QVERIFY(normal.fontWeight() != int(QFont::Bold));
        QVERIFY(normal.foreground().color() != QColor(Qt::red));
        QVERIFY(normal.fontPointSize() != 12.0);
    }
    QCOMPARE(form->errorCount(), 1);
    QCOMPARE(form->lblErrorCount->text(), QStringLiteral("1"));
    // The error counter is kept up to date although its label stays hidden; text and visibility
    // are separate rules.
    QVERIFY(!form->lblErrorCount->isVisible());
}

// Unhooking must leave both handlers empty, so that the transport cannot call into a window that
// no longer listens. The engine itself still exists when the callback is removed, so the last
// check also shows that the window keeps no pointer of its own to hook.
void TestCommDialogs::unhookedTransportReachesNoWindow() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    form->HookCommEvents(true);
    QVERIFY(!m_engine->OnStatusText);
    QVERIFY(!m_engine->OnErrorText);
    // Without a transport neither call does anything.
    m_status->CurrentTransport = nullptr;
    form->HookCommEvents(false);
    form->HookCommEvents(true);
    QVERIFY(!m_engine->OnStatusText);
}

// In Open and Closing the user is asked first, and a yes only posts ErrorOrCancel: the window
// stays until whoever receives the message acts on it. A no leaves everything as it is. In
// Connecting and Closed there is no question and no message; the window simply closes.
void TestCommDialogs::escapeInTheStatusWindow_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("open, yes") << int(TCommSessionState::Open) << true << true << true << true;
    QTest::newRow("open, no") << int(TCommSessionState::Open) << false << true << false << true;
    QTest::newRow("closing, yes") << int(TCommSessionState::Closing) << true << true << true << true;
    QTest::newRow("connecting") << int(TCommSessionState::Connecting) << true << false << false << false;
    QTest::newRow("closed") << int(TCommSessionState::Closed) << true << false << false << false;
}

void TestCommDialogs::escapeInTheStatusWindow() {
    QFETCH(int, state);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, posted);
    QFETCH(bool, stillShown);
    TCommStatusForm* form = makeStatusForm();
    m_state = TCommSessionState(state);
    // Two answers, because the question comes up to twice: once for the key and once for the
    // button.
    m_prompter.answers = {answer ? pbYes : pbNo, answer ? pbYes : pbNo};
    int closed = 0;
    // The comparison adds 1 only when the form itself is reported as the sender, so a wrong sender
    // shows up as a missing count.
    form->OnStatusClosed = [&](QObject* sender) { closed += sender == form; };
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The key goes to the log, the child that would have the focus, and not to the form. That
    // shows that the log does not swallow Escape.
    QTest::keyClick(form->EventLog, Qt::Key_Escape);
    QCOMPARE(m_prompter.asked.size(), asked ? 1 : 0);
    if (asked) {
        const FakePrompter::Asked& question = m_prompter.asked[0];
        QCOMPARE(question.text, QStringLiteral("Tem a certeza de que deseja desligar?"));
        QCOMPARE(question.kind, TPromptKind::Information);
        QCOMPARE(question.buttons, uint32_t(pbYes | pbNo));
        QCOMPARE(question.caption, QCoreApplication::applicationName());
    }
    // The message is posted, not sent, so it reaches the sink only here.
    QCoreApplication::processEvents();
    QCOMPARE(m_sink.messages, posted ? QList<CommMessage>{CommMessage::ErrorOrCancel} : QList<CommMessage>());
    QCOMPARE(form->isVisible(), stillShown);
    QCOMPARE(closed, stillShown ? 0 : 1);

    // The button does the same as the key.
    form->show();
    m_prompter.asked.clear();
    form->btbnMulti->click();
    QCOMPARE(m_prompter.asked.size(), asked ? 1 : 0);
    QCoreApplication::processEvents();
    // The questions were cleared before the click but the sink was not, so the total is two: one
    // message from the key and one from the button.
    QCOMPARE(m_sink.messages.size(), posted ? 2 : 0);
    QCOMPARE(form->isVisible(), stillShown);
}

// OnStatusClosed belongs to closing, not to hiding: hide() leaves the count at 0 and close()
// raises it to 1. The prompter has a yes ready, so a question asked by mistake would show both in
// its list and as a posted message.
void TestCommDialogs::closingTheStatusWindowIsReported() {
    TCommStatusForm* form = makeStatusForm();
    int closed = 0;
    form->OnStatusClosed = [&](QObject*) { ++closed; };
    form->show();
    form->hide();
    QCOMPARE(closed, 0);
    form->show();
    m_state = TCommSessionState::Open;
    // A close is not the cancel button: no question even while the session is open.
    m_prompter.answers = {pbYes};
    QVERIFY(form->close());
    QCOMPARE(closed, 1);
    QVERIFY(!form->isVisible());
    QVERIFY(m_prompter.asked.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(m_sink.messages.isEmpty());
}

// The program's own status window is a single instance that is handed out again on each request,
// and AddCommLogLine writes to it. It is not built by makeStatusForm(), so it has none of the
// fixture's callbacks.
void TestCommDialogs::programStatusWindowTakesLogLines() {
    TCommStatusForm* form = GetCommStatusForm();
    QVERIFY(form);
    QCOMPARE(GetCommStatusForm(), form);
    form->show();
    AddCommLogLine(QStringLiteral("Tentativa de ligação. Aguarde..."));
    QCOMPARE(form->lines(), QStringList{QStringLiteral("Tentativa de ligação. Aguarde...")});
    // The fixture does not own this window and cleanup() does not destroy it, so it has to be
    // hidden before the next test.
    form->hide();
}

// --- busy window ------------------------------------------------------------------------------------------

void TestCommDialogs::busyWindowTexts() {
    TBusyForm busy;
    QCOMPARE(busy.windowTitle(), QStringLiteral("Aguarde"));
    QCOMPARE(busy.Label1->text(), QStringLiteral("Sistema ocupado. Por favor aguarde."));
    QVERIFY(busy.Label1->font().bold());
    QVERIFY(busy.btnCancel);
    QCOMPARE(busy.btnCancel->objectName(), QStringLiteral("btnCancel"));
    QVERIFY(!(busy.windowFlags() & Qt::WindowCloseButtonHint));
    // The tick is one second and the timer rests until the window runs. The tests below shorten
    // the interval to stay fast.
    QCOMPARE(busy.Timer1.interval(), 1000);
    QVERIFY(!busy.Timer1.isActive());
}

void TestCommDialogs::busyWindowEndsOnceTheCommandCompletes() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    // An operation's step is pending: its keep-alive is out.
    int done = 0;
    // Set before the command goes out. The handler empties itself on the first reply, and that
    // ends the pending state the busy window is polling; busyWindowCancel shows that a handler
    // left in place keeps it pending.
    m_engine->OnCommandDone = [&](const QByteArray&) {
        ++done;
        m_engine->OnCommandDone = nullptr;
    };
    m_engine->SendHeartbeat();

    TBusyForm busy;
    busy.SetCommunication(m_engine.get());
    busy.setStatusForm(form);
    // At 40 ms a tick, three ticks take about 120 ms, so normally the 150 ms decide when the reply
    // comes. On a slow machine it is the count of ticks.
    busy.Timer1.setInterval(40);
    QElapsedTimer clock;
    // The reply comes after three ticks and 150 ms, whichever is later, however slowly the loop turns.
    QTimer reply;
    reply.setInterval(10);
    connect(&reply, &QTimer::timeout, this, [&] {
        if (clock.elapsed() >= 150 && form->lines().count(QStringLiteral("Temp ocupado")) >= 3) {
            reply.stop();
            m_engine->memory().deliver(hex("00040100"));
        }
    });
    // The clock has to run before the timer does, because the timer's slot reads the elapsed time.
    clock.start();
    reply.start();
    // exec() runs its own event loop, in which both the busy window's ticks and the reply timer
    // fire. It returns only when a tick finds the command done.
    QCOMPARE(busy.exec(), int(QDialog::Accepted));
    QCOMPARE(done, 1);
    QVERIFY(clock.elapsed() >= 150);
    const QStringList lines = form->lines();
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines.last(), QStringLiteral("Fim de espera temp. ocupado"));
    // Every tick logs; the last one also ends the wait.
    QCOMPARE(lines.count(QStringLiteral("Temp ocupado")), lines.size() - 2);
    // Besides the ticks there are just two lines, the closing one at the end and one other. With
    // four ticks, for example, the log has six lines, and the fourth tick stands directly before
    // the closing line.
    QCOMPARE(lines[lines.size() - 2], QStringLiteral("Temp ocupado"));
    QVERIFY(!busy.Timer1.isActive());
}

// Cancel ends the waiting, not the command: no closing line is logged and the command is still
// pending afterwards. Nothing is sent here; setting the handler is enough to make the engine count
// as busy.
void TestCommDialogs::busyWindowCancel() {
    TCommStatusForm* form = makeStatusForm();
    form->show();
    m_engine->OnCommandDone = [](const QByteArray&) {};
    TBusyForm busy;
    busy.SetCommunication(m_engine.get());
    busy.setStatusForm(form);
    busy.Timer1.setInterval(20);
    // The click comes after two ticks, however slowly the loop turns.
    QTimer click;
    click.setInterval(10);
    connect(&click, &QTimer::timeout, busy.btnCancel, [&] {
        if (form->lines().count(QStringLiteral("Temp ocupado")) >= 2) {
            click.stop();
            busy.btnCancel->click();
        }
    });
    click.start();
    QCOMPARE(busy.exec(), int(QDialog::Rejected));
    QVERIFY(form->lines().count(QStringLiteral("Temp ocupado")) >= 2);
    QVERIFY(!form->lines().contains(QStringLiteral("Fim de espera temp. ocupado")));
    QVERIFY(m_engine->commandPending());
    QVERIFY(!busy.Timer1.isActive());
}

// --- password dialog --------------------------------------------------------------------------------------

void TestCommDialogs::passwordDialogTexts() {
    TFormChangePassword dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Alterar password"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Nova Password: "));
    QCOMPARE(dialog.btnOk->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Anular"));
    QCOMPARE(dialog.medtNewPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.medtNewPassword->maxLength(), 4);
    QVERIFY(!dialog.isModal());
    dialog.show();
    // Only digits are taken, and four at most. From "1a2 34-5" the letter, the blank and the dash
    // are dropped, 1, 2, 3 and 4 fill the field, and the 5 no longer fits.
    QTest::keyClicks(dialog.medtNewPassword, QStringLiteral("1a2 34-5"));
    QCOMPARE(dialog.medtNewPassword->text(), QStringLiteral("1234"));
    // One masking character for each digit.
    dialog.medtNewPassword->setText(QStringLiteral("12"));
    QCOMPARE(dialog.medtNewPassword->displayText().size(), 2);
    QVERIFY(!dialog.medtNewPassword->displayText().contains(QLatin1Char('1')));
}

// The number travels as four bytes, highest first: 746 is 2 * 256 + 234, thus 00 00 02 ea. The
// text for the settings is filled up to four digits, so 12 becomes "0012" and the leading zero of
// "0473" survives although the number is 473.
void TestCommDialogs::passwordOkStoresTheNumberAndSends5005_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QString>("settingText");
    QTest::addColumn<QByteArray>("parameters");
    QTest::newRow("unchanged") << QString() << 746u << "0746" << QByteArray("00 00 02 ea");
    QTest::newRow("leading zero kept") << "0473" << 473u << "0473" << QByteArray("00 00 01 d9");
    QTest::newRow("two digits") << "12" << 12u << "0012" << QByteArray("00 00 00 0c");
    QTest::newRow("highest") << "9999" << 9999u << "9999" << QByteArray("00 00 27 0f");
}

void TestCommDialogs::passwordOkStoresTheNumberAndSends5005() {
    QFETCH(QString, typed);
    QFETCH(uint, number);
    QFETCH(QString, settingText);
    QFETCH(QByteArray, parameters);
    TFormChangePassword dialog;
    int selected = 0;
    dialog.SelectTransport = [&]() -> TQ4726BaseCommunication* {
        ++selected;
        return m_engine.get();
    };
    dialog.OnCommand = [this](QObject* sender, int code, int argument) {
        m_commands.append({sender, code, argument});
    };
    dialog.setInitialText(QStringLiteral("0746"));
    dialog.show();
    QCOMPARE(dialog.medtNewPassword->text(), QStringLiteral("0746"));
    if (!typed.isEmpty()) {
        // The typed digits must replace the old ones. Without the selection the field would still
        // hold its four digits and refuse any more.
        dialog.medtNewPassword->selectAll();
        QTest::keyClicks(dialog.medtNewPassword, typed);
    }
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    // The transport is fetched once per confirmation, so the number cannot go to one transport and
    // the command to another.
    QCOMPARE(selected, 1);
    QCOMPARE(m_engine->newPassword(), number);
    QCOMPARE(dialog.newPassword(), number);
    QCOMPARE(dialog.newPasswordText(), settingText);
    QCOMPARE(PasswordSettingText(number), settingText);
    // OK writes nothing to the port. It stores the number, reports 5005 with argument 0 and hides
    // the dialog.
    QCOMPARE(m_commands.size(), 1);
    QCOMPARE(m_commands[0].sender, &dialog);
    QCOMPARE(m_commands[0].code, 5005);
    QCOMPARE(m_commands[0].argument, 0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_prompter.asked.isEmpty());

    // What the session then sends with it.
    m_engine->SendChangePassword();
    // The message is four fixed bytes and then the number, so the unchanged password gives 00 08
    // 01 8c 00 00 02 ea.
    QCOMPARE(m_engine->memory().writes.last().toHex(' '), QByteArray("00 08 01 8c ") + parameters);
}

void TestCommDialogs::emptyPasswordIsRefused() {
    TFormChangePassword dialog;
    dialog.SelectTransport = [this]() -> TQ4726BaseCommunication* { return m_engine.get(); };
    dialog.OnCommand = [this](QObject* sender, int code, int argument) {
        m_commands.append({sender, code, argument});
    };
    // A known value in the engine, so that the refusal can be seen to leave it alone.
    m_engine->setNewPassword(746);
    dialog.setInitialText(QStringLiteral("0746"));
    dialog.show();
    dialog.medtNewPassword->clear();
    dialog.btnOk->click();
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].text, QStringLiteral("'' is not a valid integer value"));
    QCOMPARE(m_prompter.asked[0].kind, TPromptKind::Error);
    QCOMPARE(m_prompter.asked[0].buttons, uint32_t(pbOk));
    // The dialog stays open after the message, so the user can correct the entry.
    QVERIFY(dialog.isVisible());
    QVERIFY(m_commands.isEmpty());
    QCOMPARE(m_engine->newPassword(), 746u);

    // Without a transport nothing is stored or sent either.
    dialog.SelectTransport = [] { return static_cast<TQ4726BaseCommunication*>(nullptr); };
    // A valid number, so that the missing transport is the only reason left for Confirm() to
    // return false.
    dialog.medtNewPassword->setText(QStringLiteral("1111"));
    QVERIFY(!dialog.Confirm());
    QVERIFY(m_commands.isEmpty());
}

void TestCommDialogs::passwordCancelSendsNothing() {
    TFormChangePassword dialog;
    int selected = 0;
    dialog.SelectTransport = [&]() -> TQ4726BaseCommunication* {
        ++selected;
        return m_engine.get();
    };
    dialog.OnCommand = [this](QObject* sender, int code, int argument) {
        m_commands.append({sender, code, argument});
    };
    dialog.show();
    dialog.medtNewPassword->setText(QStringLiteral("1234"));
    dialog.btnCancel->click();
    QVERIFY(!dialog.isVisible());
    // Cancel does not even ask for a transport, so it has no effect outside the dialog.
    QCOMPARE(selected, 0);
    QVERIFY(m_commands.isEmpty());
}

// --- IP-address dialog ------------------------------------------------------------------------------------

void TestCommDialogs::ipDialogTexts() {
    TFormChangeIPAddress dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Alterar endereço IP"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Novo endereço IP:"));
    QCOMPARE(dialog.btnOk->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Anular"));
    // Four parts of three characters and three dots. displayText() is compared because it keeps
    // the blanks of places not filled in.
    QCOMPARE(dialog.medtNewIPAddress->maxLength(), 15);
    QCOMPARE(dialog.medtNewIPAddress->displayText(), QStringLiteral("   .   .   .   "));
    QVERIFY(!dialog.isModal());
    // Each part is padded to three digits, which puts part n at position 4 * n of the field;
    // ipPartsThatAreRefused relies on that.
    QCOMPARE(InitialIPAddressText(192, 168, 1, 5), QStringLiteral("192.168.001.005"));
    QCOMPARE(InitialIPAddressText(0, 0, 0, 0), QStringLiteral("000.000.000.000"));
    dialog.setInitialText(InitialIPAddressText(10, 0, 20, 255));
    dialog.show();
    QCOMPARE(dialog.medtNewIPAddress->displayText(), QStringLiteral("010.000.020.255"));
    QTest::keyClicks(dialog.medtNewIPAddress, QStringLiteral("x"));
    QCOMPARE(dialog.medtNewIPAddress->displayText(), QStringLiteral("010.000.020.255"));
}

void TestCommDialogs::ipOkStoresTheAddressAndSends5006_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<QByteArray>("parameters");
    QTest::newRow("unchanged") << QString() << QList<int>{192, 168, 1, 5} << QByteArray("c0 a8 01 05");
    // Typed from the left, each part ends in blanks where no digit went.
    QTest::newRow("typed") << "10.1.20.5" << QList<int>{10, 1, 20, 5} << QByteArray("0a 01 14 05");
    QTest::newRow("top of the range")
        << "255.255.255.254" << QList<int>{255, 255, 255, 254} << QByteArray("ff ff ff fe");
}

void TestCommDialogs::ipOkStoresTheAddressAndSends5006() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, parts);
    QFETCH(QByteArray, parameters);
    TFormChangeIPAddress dialog;
    int selected = 0;
    dialog.SelectTransport = [&]() -> TQ4726BaseCommunication* {
        ++selected;
        return m_engine.get();
    };
    dialog.OnCommand = [this](QObject* sender, int code, int argument) {
        m_commands.append({sender, code, argument});
    };
    dialog.setInitialText(QStringLiteral("192.168.001.005"));
    dialog.show();
    if (!typed.isEmpty()) {
        dialog.medtNewIPAddress->selectAll();
        QTest::keyClick(dialog.medtNewIPAddress, Qt::Key_Delete);
        // After the deletion the cursor goes to the start, so that the first typed digit lands in
        // the first part. Each typed dot then moves on to the next one.
        dialog.medtNewIPAddress->home(false);
        QTest::keyClicks(dialog.medtNewIPAddress, typed);
    }
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(selected, 1);
    const std::array<int, 4> read = dialog.parts();
    QCOMPARE(QList<int>(read.begin(), read.end()), parts);
    QCOMPARE(m_engine->newIPAddress(), uint32_t(parts[0]) << 24 | uint32_t(parts[1]) << 16 |
                                           uint32_t(parts[2]) << 8 | uint32_t(parts[3]));
    QCOMPARE(m_commands.size(), 1);
    QCOMPARE(m_commands[0].sender, &dialog);
    QCOMPARE(m_commands[0].code, 5006);
    QCOMPARE(m_commands[0].argument, 0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_prompter.asked.isEmpty());

    m_engine->SendChangeIPAddress();
    QCOMPARE(m_engine->memory().writes.last().toHex(' '), QByteArray("00 08 01 8d ") + parameters);
}

// A part is refused when it is blank or above 255. Joined by shifts as in the test above, 300 is
// 0x12C: its low byte 0x2C would give 44 and the extra 1 would turn the 168 before it into 169.
// The message for a blank part quotes its three blanks; the other quotes the whole address with
// its padding.
void TestCommDialogs::ipPartsThatAreRefused_data() {
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank part") << 2 << QString() << "'   ' is not a valid integer value";
    QTest::newRow("blank first part") << 0 << QString() << "'   ' is not a valid integer value";
    // Would spill into the neighbouring byte and send the panel to another address.
    QTest::newRow("beyond 255") << 2 << "300"
                                << "Endereço IP inválido: 192.168.300.005";
    QTest::newRow("999") << 3 << "999"
                         << "Endereço IP inválido: 192.168.001.999";
}

void TestCommDialogs::ipPartsThatAreRefused() {
    QFETCH(int, part);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TFormChangeIPAddress dialog;
    dialog.SelectTransport = [this]() -> TQ4726BaseCommunication* { return m_engine.get(); };
    dialog.OnCommand = [this](QObject* sender, int code, int argument) {
        m_commands.append({sender, code, argument});
    };
    // A value that none of the rows could produce, so any store by mistake would show.
    m_engine->setNewIPAddress(0x01020304);
    dialog.setInitialText(QStringLiteral("192.168.001.005"));
    dialog.show();
    QLineEdit* edit = dialog.medtNewIPAddress;
    // Parts start every four characters: part 2 covers positions 8 to 10. Deleting them leaves
    // blanks and does not move the other parts.
    edit->setSelection(4 * part, 3);
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(4 * part);
    // For the blank rows the text is empty and nothing is typed, so the part stays blank.
    QTest::keyClicks(edit, typed);
    dialog.btnOk->click();
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].text, message);
    QCOMPARE(m_prompter.asked[0].kind, TPromptKind::Error);
    QCOMPARE(m_prompter.asked[0].buttons, uint32_t(pbOk));
    QVERIFY(dialog.isVisible());
    QVERIFY(m_commands.isEmpty());
    QCOMPARE(m_engine->newIPAddress(), 0x01020304u);
}

// QTEST_MAIN supplies main() with an application object. The moc output is included below it
// because the class with Q_OBJECT is defined in a .cpp; MessageSink needs none, as it only
// overrides event().
QTEST_MAIN(TestCommDialogs)
#include "tst_commdialogs.moc"
