/*
 * Drives real message boxes through TMessageBoxPrompter, and checks how askUser() and tellUser()
 * behave with a prompter passed in, installed or absent. A test that opens a box first calls
 * answerNextBox(), because ask() returns only once the box is closed; a timer then answers the box
 * from inside its modal loop. What the timer saw comes back in a shared SeenBox, which the test
 * reads after ask() has returned. The installed prompter is state shared by the whole program, so
 * it is cleared after each test.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "comm/windows/CommStatusForm.h"
#include "model/Prompter.h"
#include "support/FakePrompter.h"
#include "ui/main/MessageBoxPrompter.h"

using namespace q4726;

namespace {

// What the message box looked like when it was up.
struct SeenBox {
    // Stays false when no visible message box turned up in time. The tests check it first, since
    // the other fields then hold only their defaults.
    bool seen = false;
    // Also set when Esc was sent, although no button is looked up in that case.
    bool hadButton = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title;
    QString text;
    QWidget* parent = nullptr;
};

// Once a message box is the modal widget, records it and clicks `click` (or presses Esc when click is
// NoButton). A box that has no such button is closed anyway, so that the run cannot hang; so is anything
// modal left after a few seconds.
std::shared_ptr<SeenBox> answerNextBox(QMessageBox::StandardButton click) {
    // Shared by the caller and the timer's lambda, so the record stays valid whichever of the two
    // lets go last.
    auto seen = std::make_shared<SeenBox>();
    // Has no parent; both ways out of the lambda stop it and schedule its deletion, so it is not
    // left running.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, seen, click] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Another modal widget, or a box not yet on screen, is left for a later tick.
        if (box && box->isVisible()) {
            seen->seen = true;
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->parent = box->parentWidget();
            // Stopped before the box is answered, so one call records and answers one box at most.
            // deleteLater() is used because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            if (click == QMessageBox::NoButton) {
                seen->hadButton = true;
                // Goes through the box's own choice of escape button, so the test sees the answer
                // a user pressing Esc would get.
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (QAbstractButton* button = box->button(click)) {
                seen->hadButton = true;
                button->click();
            } else {
                // hadButton stays false here, so a test that verifies it fails instead of
                // blocking.
                box->done(0);
            }
            return;
        }
        // Also ends the polling when no box ever appears; seen then stays false.
        if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    // The first tick needs a running event loop, which leaves the caller time to open the box
    // after this returns.
    timer->start(10);
    return seen;
}

} // namespace

// Qt Test runs the private slots as tests in declared order. A slot ending in _data supplies the
// rows for the slot of the same stem, and that slot runs once per row.
class TestPrompter : public QObject {
    Q_OBJECT

private slots:
    // Some tests install a prompter that lives on their own stack. Resetting the pointer keeps a
    // later test from reaching a destroyed object.
    void cleanup() { setPrompter(nullptr); }

    void kindsShowTheirIcons_data();
    void kindsShowTheirIcons();
    void questionWithEveryYesAndNoButton_data();
    void questionWithEveryYesAndNoButton();
    void escapeAnswersTheEscapeButtonOrNone_data();
    void escapeAnswersTheEscapeButtonOrNone();
    void lineBreaksShowAsLineFeeds_data();
    void lineBreaksShowAsLineFeeds();
    void parentWindowAndDefaultCaption();
    void buttonSetsMapBothWays();
    void statusWindowQuestionIsAMessageBox();

    void withoutPrompterTheQuestionIsLoggedAndAnsweredNone_data();
    void withoutPrompterTheQuestionIsLoggedAndAnsweredNone();
    void askUserPrefersTheGivenPrompter();
};

void TestPrompter::kindsShowTheirIcons_data() {
    QTest::addColumn<TPromptKind>("kind");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("information") << TPromptKind::Information << QMessageBox::Information;
    QTest::newRow("warning") << TPromptKind::Warning << QMessageBox::Warning;
    QTest::newRow("error") << TPromptKind::Error << QMessageBox::Critical;
    QTest::newRow("question") << TPromptKind::Question << QMessageBox::Question;
}

void TestPrompter::kindsShowTheirIcons() {
    QFETCH(TPromptKind, kind);
    QFETCH(QMessageBox::Icon, icon);
    TMessageBoxPrompter prompter;
    const auto seen = answerNextBox(QMessageBox::Ok);
    const TPromptButton answer = prompter.ask(kind, QStringLiteral("Utilitário de Configuração: Erro"),
                                              QStringLiteral("Disco cheio"), pbOk);
    QVERIFY(seen->seen);
    QVERIFY(seen->hadButton);
    QCOMPARE(seen->icon, icon);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen->title, QStringLiteral("Utilitário de Configuração: Erro"));
    QCOMPARE(seen->text, QStringLiteral("Disco cheio"));
    QCOMPARE(answer, pbOk);
}

void TestPrompter::lineBreaksShowAsLineFeeds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR") << QString("Disp. só podem fazer parte de uma zona.\r Deseja?")
                        << QString("Disp. só podem fazer parte de uma zona.\n Deseja?");
    // Each CR counts as its own break, so the blank line between the two parts is kept.
    QTest::newRow("two CR") << QString("a.\r\rDeseja?") << QString("a.\n\nDeseja?");
    // The pair becomes one line feed; replacing each CR alone would give "a\n\nb".
    QTest::newRow("CR LF") << QString("a\r\nb") << QString("a\nb");
    QTest::newRow("LF") << QString("a\nb") << QString("a\nb");
}

// Questions built with CR as the line break show their lines in the box.
void TestPrompter::lineBreaksShowAsLineFeeds() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TMessageBoxPrompter prompter;
    const auto seen = answerNextBox(QMessageBox::Yes);
    // Yes comes back only if the timer found and clicked that button, so this also proves the box
    // was answered.
    QCOMPARE(prompter.ask(TPromptKind::Information, QString(), text, pbYes | pbNo), pbYes);
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, shown);
}

void TestPrompter::questionWithEveryYesAndNoButton_data() {
    QTest::addColumn<QMessageBox::StandardButton>("click");
    QTest::addColumn<TPromptButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes << pbYes;
    QTest::newRow("no") << QMessageBox::No << pbNo;
    QTest::newRow("no to all") << QMessageBox::NoToAll << pbNoToAll;
    QTest::newRow("yes to all") << QMessageBox::YesToAll << pbYesToAll;
}

void TestPrompter::questionWithEveryYesAndNoButton() {
    QFETCH(QMessageBox::StandardButton, click);
    QFETCH(TPromptButton, answer);
    TMessageBoxPrompter prompter;
    const auto seen = answerNextBox(click);
    const TPromptButton chosen = prompter.ask(TPromptKind::Question, QStringLiteral("Importar"),
                                              QStringLiteral("Substituir o ficheiro PANEL01.XML?"),
                                              pbYes | pbNo | pbNoToAll | pbYesToAll);
    QVERIFY(seen->seen);
    QVERIFY(seen->hadButton);
    QCOMPARE(seen->icon, QMessageBox::Question);
    QCOMPARE(seen->buttons,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll);
    QCOMPARE(chosen, answer);
}

void TestPrompter::escapeAnswersTheEscapeButtonOrNone_data() {
    QTest::addColumn<uint>("buttons");
    QTest::addColumn<TPromptButton>("answer");
    // Esc picks the box's cancelling button: the answer is one the caller offered.
    QTest::newRow("ok and cancel") << uint(pbOk | pbCancel) << pbCancel;
    // With no Cancel offered, Esc falls to No.
    QTest::newRow("yes and no") << uint(pbYes | pbNo) << pbNo;
    // A lone button also serves as the escape button, so Esc gives pbOk.
    QTest::newRow("ok alone") << uint(pbOk) << pbOk;
}

void TestPrompter::escapeAnswersTheEscapeButtonOrNone() {
    QFETCH(uint, buttons);
    QFETCH(TPromptButton, answer);
    TMessageBoxPrompter prompter;
    const auto seen = answerNextBox(QMessageBox::NoButton);
    const TPromptButton chosen =
        prompter.ask(TPromptKind::Warning, QStringLiteral("Aviso"), QStringLiteral("Continuar?"), buttons);
    QVERIFY(seen->seen);
    QCOMPARE(chosen, answer);
    // Fails for an answer that shares no bit with the set the caller offered.
    QVERIFY(buttons & chosen);
}

void TestPrompter::parentWindowAndDefaultCaption() {
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    TMessageBoxPrompter prompter;
    QCOMPARE(prompter.parentWindow(), nullptr);
    prompter.setParentWindow(&mainWindow);
    QCOMPARE(prompter.parentWindow(), &mainWindow);

    const auto seen = answerNextBox(QMessageBox::Ok);
    prompter.ask(TPromptKind::Information, QString(), QStringLiteral("Painel gravado"), pbOk);
    QVERIFY(seen->seen);
    QCOMPARE(seen->parent, &mainWindow);
    // An empty caption is replaced by the application's name.
    QCOMPARE(seen->title, QCoreApplication::applicationName());
    // Without this, the comparison above would also pass if both strings were empty.
    QVERIFY(!seen->title.isEmpty());

    // The window gone, the boxes have no parent.
    {
        auto* gone = new QWidget;
        // The prompter isn't told of the deletion that follows; it must notice by itself and not
        // keep a dangling pointer.
        prompter.setParentWindow(gone);
        delete gone;
    }
    QCOMPARE(prompter.parentWindow(), nullptr);
}

void TestPrompter::buttonSetsMapBothWays() {
    const TPromptButton all[] = {pbOk, pbCancel, pbYes, pbNo, pbNoToAll, pbYesToAll};
    // Collects the box buttons met so far, to show that no two prompt buttons share one.
    QMessageBox::StandardButtons union_;
    for (const TPromptButton b : all) {
        const QMessageBox::StandardButtons one = TMessageBoxPrompter::buttonsOf(b);
        // Each prompt button is exactly one box button, and comes back from it.
        QCOMPARE(qPopulationCount(uint(one.toInt())), 1u);
        QCOMPARE(TMessageBoxPrompter::promptButtonOf(QMessageBox::StandardButton(one.toInt())), b);
        QVERIFY(!(union_ & one));
        union_ |= one;
    }
    uint every = 0;
    for (const TPromptButton b : all)
        every |= b;
    // Mapping a whole set gives the same result as joining the mappings of its members.
    QCOMPARE(TMessageBoxPrompter::buttonsOf(every), union_);
    // An empty set still yields an Ok button, so the box can be dismissed.
    QCOMPARE(TMessageBoxPrompter::buttonsOf(pbNone), QMessageBox::StandardButtons(QMessageBox::Ok));
    // A box button with no prompt counterpart maps to pbNone.
    QCOMPARE(TMessageBoxPrompter::promptButtonOf(QMessageBox::Save), pbNone);
    QCOMPARE(TMessageBoxPrompter::promptButtonOf(QMessageBox::NoButton), pbNone);
}

// The program's prompter installed, the status window's question is a real message box.
void TestPrompter::statusWindowQuestionIsAMessageBox() {
    // Declared before the form, so it is destroyed after it and outlives the form's questions.
    TMessageBoxPrompter boxes;
    setPrompter(&boxes);
    TCommStatusForm form;
    // Makes the form see an open session, the state in which this test expects Cancel() to ask
    // before disconnecting.
    form.SessionState = [] { return TCommSessionState::Open; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto seen = answerNextBox(QMessageBox::No);
    form.Cancel();
    QVERIFY(seen->seen);
    QVERIFY(seen->hadButton);
    QCOMPARE(seen->icon, QMessageBox::Information);
    QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen->text, QStringLiteral("Tem a certeza de que deseja desligar?"));
    // Refused: the window stays.
    QVERIFY(form.isVisible());
}

void TestPrompter::withoutPrompterTheQuestionIsLoggedAndAnsweredNone_data() {
    QTest::addColumn<TPromptKind>("kind");
    QTest::addColumn<uint>("buttons");
    QTest::newRow("question") << TPromptKind::Question << uint(pbYes | pbNo);
    QTest::newRow("message") << TPromptKind::Error << uint(pbOk);
    QTest::newRow("to all") << TPromptKind::Question << uint(pbYes | pbNo | pbYesToAll | pbNoToAll);
}

void TestPrompter::withoutPrompterTheQuestionIsLoggedAndAnsweredNone() {
    QFETCH(TPromptKind, kind);
    QFETCH(uint, buttons);
    setPrompter(nullptr);
    // Must come before the call that logs. It also acts as a check: Qt Test fails the test if the
    // announced message never arrives. The pattern wants the caption before the text, and escapes
    // the question mark, which is otherwise a regular expression operator.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("Ligação.*Deseja estabelecer ligação\\?")));
    QCOMPARE(askUser(kind, QStringLiteral("Ligação"), QStringLiteral("Deseja estabelecer ligação?"), buttons),
             pbNone);

    // A message without a choice is logged the same way.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Gravar.*Ficheiro só de leitura")));
    tellUser(kind, QStringLiteral("Gravar"), QStringLiteral("Ficheiro só de leitura"));
}

void TestPrompter::askUserPrefersTheGivenPrompter() {
    FakePrompter installed;
    FakePrompter given;
    // The two scripted answers differ, so the answer alone tells which prompter was asked.
    installed.answers = {pbNo};
    given.answers = {pbYes};
    setPrompter(&installed);
    QCOMPARE(askUser(&given, TPromptKind::Question, QStringLiteral("C"), QStringLiteral("T"), pbYes | pbNo),
             pbYes);
    QCOMPARE(given.asked.size(), 1);
    QVERIFY(installed.asked.isEmpty());
    // With a null prompter the question goes to the installed one, and its kind, caption, text and
    // buttons must arrive unchanged.
    QCOMPARE(askUser(nullptr, TPromptKind::Question, QStringLiteral("C"), QStringLiteral("T"), pbYes | pbNo),
             pbNo);
    QCOMPARE(installed.asked.size(), 1);
    QCOMPARE(installed.asked[0].kind, TPromptKind::Question);
    QCOMPARE(installed.asked[0].caption, QStringLiteral("C"));
    QCOMPARE(installed.asked[0].text, QStringLiteral("T"));
    QCOMPARE(installed.asked[0].buttons, uint32_t(pbYes | pbNo));
}

// With Qt Widgets in use this creates a QApplication, which the message boxes need.
QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
