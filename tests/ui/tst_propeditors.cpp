// The in-place editors, placed by the inspector over real settings of a panel bound to its file: what typing
// and pasting let in, what a commit writes to the file, what is reverted, and the messages of failed checks.

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "InspectorFixture.h"
#include "model/files/CommonFileMapping.h"
#include "model/files/dmCommon.h"
#include "model/groups/PropUser.h"
#include "model/project/ProjectIndex.h"
#include "model/project/UserComponent.h"
#include "support/FakePrompter.h"
#include "ui/inspector/Beep.h"
#include "ui/inspector/CoderFrame.h"
#include "ui/inspector/IPFrame.h"
#include "ui/inspector/MemoForm.h"

using namespace q4726;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

// Runs the step while a modal dialog of the given type is answered: the dialog is found once it is open and
// handed to answer.
template <typename Dialog>
void whileModal(const std::function<void(Dialog*)>& answer, const std::function<void()>& step) {
    // The timer has to run before the step does, because the step blocks inside the dialog's own
    // event loop and returns only once the dialog is closed. The ticks are delivered by that inner
    // loop, which is how the dialog gets answered while the step is still on the stack.
    bool answered = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A null or differently typed modal widget fails the cast, and the next tick, 10 ms later,
        // looks again. This covers the time between the start of the step and the dialog becoming
        // active.
        if (auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, so that an answer which itself spins the event loop
            // cannot be called a second time for the same dialog.
            timer.stop();
            answered = true;
            answer(d);
        }
    });
    timer.start();
    step();
    // QVERIFY2 returns from this helper alone. The failure is recorded, and the calling test
    // carries on with its next statement.
    QVERIFY2(answered, "no dialog was opened");
}

// A four-field coder: no setting of the panel model has one, so its values live in memory.
class CoderObject : public TPropBase {
public:
    // The properties are registered with the addresses of the array elements, so value() shows
    // directly what an editor has or has not written. The object must stay alive as long as an
    // inspector or a frame is attached to it.
    CoderObject() {
        for (int i = 0; i < 4; ++i)
            AddInteger(QStringLiteral("Coder%1").arg(i + 1), &m_values[i]);
        // Kind 7 goes to the first property only and the other three are hidden, so a single row
        // stands for all four numbers. Its cell reads "1-2-3-0".
        SetEditorKind(QStringLiteral("Coder1"), 7);
        HideProperty(QStringLiteral("Coder2"));
        HideProperty(QStringLiteral("Coder3"));
        HideProperty(QStringLiteral("Coder4"));
        SetName(QStringLiteral("Coder"));
    }
    qint32 value(int i) const { return m_values[i]; }

private:
    // A valid start for the zero rule: the only 0 is last, with no greater number to its right.
    qint32 m_values[4] = {1, 2, 3, 0};
};

} // namespace

// Drives the editors the way a user does. A test selects a setting so that the inspector places
// its editor, sends keys, pastes or clicks to it, and commits by leaving it or through
// CommitEdits. It then compares three places: the text left in the editor, the field in the panel
// file, and the messages collected in m_w->errors. Each test function and each data row starts
// from a new window, so the initial values quoted in the tests hold whatever order they run in.
class TestPropEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<InspectorWindow> m_w;

    // The field is named as the file has it, which often differs from the setting's name: Panel_ID
    // is stored as NodeId, and Fax as Fax.
    QString panelField(const QString& field) const { return m_w->field("dsPanel", QString(), field); }

    // Gives nullptr both when the row cannot be selected and when the editor placed there is not a
    // line edit. The pointer belongs to the inspector. Settings must get their editor kind before
    // this call, since the kind decides which editor is placed.
    QLineEdit* selectLine(const QString& object, const QString& setting) {
        if (!m_w->select(object, setting))
            return nullptr;
        return qobject_cast<QLineEdit*>(m_w->placed());
    }

private slots:
    void init() {
        m_w = std::make_unique<InspectorWindow>();
        // A failed check in init makes Qt Test skip the test function, so the tests can use m_w
        // without testing that the panel opened.
        QVERIFY(m_w->open());
    }
    void cleanup() {
        m_w.reset();
        // A test that installs a prompter passes the address of a local object, so the pointer is
        // dropped here before another test can reach it.
        setPrompter(nullptr);
    }

    // --- the text editors, one table --------------------------------------------------------------------

    void textEditors_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");  // the editor's text after the commit
        QTest::addColumn<QString>("stored"); // the panel file's field after the commit
        QTest::addColumn<QString>("error");  // the message of a failed check
        QTest::addColumn<int>("beeps");

        const QString panelIdRange = QStringLiteral("Número de painel deve situar-se entre 1 e 32");
        // The input replaces the old value instead of extending it, because the editor is placed
        // with its whole text selected. The panel number starts as 7, and typing "12" gives 12,
        // not 712.
        QTest::newRow("integer typed") << "PANEL"
                                       << "Panel_ID"
                                       << "NodeId" << false << "12"
                                       << "12"
                                       << "12" << QString() << 0;
        // A refused key costs one beep and the rest of the typing goes on: the minus is dropped
        // and the 3 gets in.
        QTest::newRow("integer minus refused") << "PANEL"
                                               << "Panel_ID"
                                               << "NodeId" << false << "-3"
                                               << "3"
                                               << "3" << QString() << 1;
        // Pasting filters the text as a whole and stays silent. The "a" disappears from "1a2"
        // without the beep that typing it would have caused.
        QTest::newRow("integer pasted") << "PANEL"
                                        << "Panel_ID"
                                        << "NodeId" << true << "1a2"
                                        << "12"
                                        << "12" << QString() << 0;
        // The range is a matter for the commit, not for the keys. 40 can be typed without a beep,
        // then fails against the limit of 32; the editor goes back to 7 and the message is
        // reported.
        QTest::newRow("integer above range") << "PANEL"
                                             << "Panel_ID"
                                             << "NodeId" << false << "40"
                                             << "7"
                                             << "7" << panelIdRange << 0;
        QTest::newRow("integer pasted below range") << "PANEL"
                                                    << "Panel_ID"
                                                    << "NodeId" << true << "0"
                                                    << "7"
                                                    << "7" << panelIdRange << 0;
        QTest::newRow("port below range") << "TCP_IP"
                                          << "TCP_IP_Port"
                                          << "Port" << false << "80"
                                          << "2506"
                                          << "2506"
                                          << "Porta deve situar-se entre 1025 e 65535" << 0;
        // The zone starts at 65, and 0 lies just under the lower limit of 1, so the commit puts 65
        // back.
        QTest::newRow("zone shift refused") << "PANEL"
                                            << "Initial_Zone"
                                            << "Initial" << false << "0"
                                            << "65"
                                            << "65"
                                            << "Zona inicial deve situar-se entre 1 e 9872" << 0;
        // The host name takes no spaces: "my host" loses its space with one beep. The city further
        // down does keep a space, so the allowed characters depend on the setting.
        QTest::newRow("string allowed characters") << "TCP_IP"
                                                   << "Host_Name"
                                                   << "Hostname" << false << "my host"
                                                   << "myhost"
                                                   << "myhost" << QString() << 1;
        // The space and the exclamation mark are filtered out, while the dot is allowed: "a b!c.d"
        // becomes "abc.d".
        QTest::newRow("string pasted") << "TCP_IP"
                                       << "Host_Name"
                                       << "Hostname" << true << "a b!c.d"
                                       << "abc.d"
                                       << "abc.d" << QString() << 0;
        // Both quotation marks are refused, one beep each, while the space stays.
        QTest::newRow("string quote refused") << "Panel_Contact"
                                              << "City"
                                              << "City" << false << "Rio \"X\""
                                              << "Rio X"
                                              << "Rio X" << QString() << 2;
        // The panel name turns a space into an underscore and drops the dot, both without a beep:
        // "a b.c" becomes "a_bc".
        QTest::newRow("name typed") << "PANEL"
                                    << "Panel_Name"
                                    << "PanelName" << false << "a b.c"
                                    << "a_bc"
                                    << "a_bc" << QString() << 0;
        // A paste follows the same rule as typing: dots and slashes go, the space becomes an
        // underscore, and "../x y/z" ends as "x_yz".
        QTest::newRow("name pasted") << "PANEL"
                                     << "Panel_Name"
                                     << "PanelName" << true << "../x y/z"
                                     << "x_yz"
                                     << "x_yz" << QString() << 0;
        QTest::newRow("control-unit password") << "PANEL"
                                               << "Password"
                                               << "CUPassword" << false << "1234"
                                               << "1234"
                                               << "1234" << QString() << 0;
        // Two digits can be typed but do not pass the check for four, so the stored 0746 returns
        // to both the editor and the file.
        QTest::newRow("control-unit password too short") << "PANEL"
                                                         << "Password"
                                                         << "CUPassword" << false << "12"
                                                         << "0746"
                                                         << "0746"
                                                         << "A password deve ter 4 dígitos" << 0;
        // The letters are removed before the length is judged. "12ab34" is six characters long but
        // leaves exactly the four digits needed.
        QTest::newRow("control-unit password digits only") << "PANEL"
                                                           << "Password"
                                                           << "CUPassword" << true << "12ab34"
                                                           << "1234"
                                                           << "1234" << QString() << 0;
    }
    // Runs one row: select the setting, type or paste, count the beeps, leave, then compare the
    // editor, the file, the messages and the validations. The order matters, since beeps are
    // counted before the commit and the remaining results exist only after it.
    void textEditors() {
        QFETCH(QString, object);
        QFETCH(QString, setting);
        QFETCH(QString, field);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        QFETCH(int, beeps);
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        // Every stored change is validated: what the object's owner sees of the edit.
        QStringList validated;
        TPropBase* target = m_w->object(object);
        target->OnValidate = [&validated](TPropBase* sender, const QString& name) {
            // The value is read back from the sender during the call, which shows that the object
            // already holds the new value when its owner is asked to validate it.
            validated << name + QLatin1Char('=') + sender->GetPropText(name);
            return true;
        };
        QLineEdit* editor = selectLine(object, setting);
        QVERIFY(editor);
        QVERIFY(editor->hasFocus());
        // The full selection is what lets the typed or pasted input below replace the old value.
        QCOMPARE(editor->selectedText(), editor->text());
        // The counter keeps running across tests, so only the difference says anything about this
        // input.
        const int beepsBefore = beepCount();
        if (paste)
            InspectorWindow::paste(editor, input);
        else
            QTest::keyClicks(editor, input);
        QCOMPARE(beepCount() - beepsBefore, beeps);
        m_w->leave();
        QCOMPARE(editor->text(), shown);
        QCOMPARE(panelField(field), stored);
        QCOMPARE(m_w->errors, error.isEmpty() ? QStringList() : QStringList{error});
        // A refused value never reaches the object's owner nor the file.
        if (!error.isEmpty()) {
            QCOMPARE(validated, QStringList());
            QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
        } else {
            // The list is narrowed to this setting, so that validations of other settings caused
            // by the same commit do not count. Exactly one entry must remain: a second commit of
            // the same value would fail here.
            QCOMPARE(validated.filter(setting + QLatin1Char('=')),
                     QStringList{setting + QLatin1Char('=') + stored});
        }
        // The handler holds a reference to a local list, while the object lives on until cleanup
        // destroys the window.
        target->OnValidate = nullptr;
    }

    void editDoneFollowsOnlyACommitThatPassed() {
        QStringList done;
        TPropBase* panel = m_w->object(QStringLiteral("PANEL"));
        // Collects the names in the order reported. 50 is above the limit of 32 and must leave the
        // list empty; 5 passes and is reported once.
        panel->OnEditDone = [&done](TPropBase*, const QString& name) { done << name; };
        QLineEdit* id = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_ID"));
        QTest::keyClicks(id, QStringLiteral("50"));
        m_w->inspector->CommitEdits();
        QVERIFY(done.isEmpty());
        // After the failed commit the editor is still in place with 7 in it, so the text is
        // selected again to let the 5 replace it.
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("5"));
        m_w->inspector->CommitEdits();
        QCOMPARE(done, QStringList{"Panel_ID"});
        QLineEdit* name = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_Name"));
        QTest::keyClicks(name, QStringLiteral("Sul"));
        m_w->leave();
        // Panel_ID appears only once, although its editor was also left when the selection moved
        // to the name. A value already committed is not reported again.
        QCOMPARE(done, (QStringList{"Panel_ID", "Panel_Name"}));
    }

    void passwordsAreMaskedInTheTextEditor() {
        QLineEdit* editor = selectLine(QStringLiteral("PANEL"), QStringLiteral("Password"));
        QVERIFY(editor);
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QLineEdit* name = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_Name"));
        QCOMPARE(name->echoMode(), QLineEdit::Normal);
    }

    // Covers two kinds of Escape. The string editor drops text that was not committed yet, while
    // the integer editor also takes back a value that had already reached the file.
    void escapeTakesTheTextBack() {
        QLineEdit* editor = selectLine(QStringLiteral("Panel_Contact"), QStringLiteral("City"));
        QTest::keyClicks(editor, QStringLiteral("Faro"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(editor->text(), QStringLiteral("Lisboa"));
        // Leaving commits whatever the editor holds, so this shows that Escape restored the text
        // itself and left no pending "Faro" to be written.
        m_w->leave();
        QCOMPARE(panelField("City"), QStringLiteral("Lisboa"));

        // The integer editor writes the text it had when attached.
        QLineEdit* id = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_ID"));
        QTest::keyClicks(id, QStringLiteral("9"));
        m_w->inspector->CommitEdits();
        QCOMPARE(panelField("NodeId"), QStringLiteral("9"));
        // At this point the file holds 9. Escape therefore has to write 7 to the file as well as
        // show it.
        QTest::keyClick(id, Qt::Key_Escape);
        QCOMPARE(id->text(), QStringLiteral("7"));
        QCOMPARE(panelField("NodeId"), QStringLiteral("7"));
    }

    void theStringEditorFollowsTheTyping() {
        QStringList typed;
        TPropBase* banner = m_w->object(QStringLiteral("Banner"));
        // Called once for each key with the text typed so far, before any commit. The first call
        // brings "O" alone, since the key replaced the selected old text.
        banner->OnEditing = [&typed](TPropBase*, const QString& name, const QString& text) {
            typed << name + QLatin1Char('=') + text;
        };
        QLineEdit* editor = selectLine(QStringLiteral("Banner"), QStringLiteral("Line_1"));
        QTest::keyClicks(editor, QStringLiteral("Oi"));
        QCOMPARE(typed, (QStringList{"Line_1=O", "Line_1=Oi"}));
    }

    void aCheckMessageWaitsForTheEditorsEventToEnd() {
        FakePrompter prompter;
        setPrompter(&prompter);
        // Without a handler the message goes to the prompter, which is the route under test here.
        // The window's own handler would otherwise collect it in m_w->errors.
        m_w->inspector->SetErrorHandler(nullptr);
        QLineEdit* editor = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_ID"));
        QTest::keyClicks(editor, QStringLiteral("99"));
        // The focus change is handled inside this call. The value is already back to 7 on return,
        // while the message is only queued: a dialog opened in the middle of a focus change would
        // disturb the change itself.
        m_w->outside->setFocus(Qt::MouseFocusReason);
        QCOMPARE(editor->text(), QStringLiteral("7"));
        QVERIFY(prompter.asked.isEmpty());
        // Runs the queued message. The prompter is asked exactly once, so the failed check is not
        // reported again afterwards.
        QCoreApplication::processEvents();
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().text, QStringLiteral("Número de painel deve situar-se entre 1 e 32"));
    }

    void theRenameHandlerDecides_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("stored");
        QTest::newRow("accepted") << true << "Sul";
        QTest::newRow("refused") << false << "Edifício Norte";
    }
    void theRenameHandlerDecides() {
        QFETCH(bool, accept);
        QFETCH(QString, stored);
        QStringList asked;
        // The handler gets the old and the new name before the new one is stored, and its return
        // value decides. On false, the old name returns to the editor and stays in the file.
        m_w->inspector->RenameHandler = [&](QString& oldName, QString& newName) {
            asked << oldName << newName;
            return accept;
        };
        QLineEdit* editor = selectLine(QStringLiteral("PANEL"), QStringLiteral("Panel_Name"));
        QTest::keyClicks(editor, QStringLiteral("Sul"));
        m_w->leave();
        // Two entries mean one call: the handler is not asked again when the refused name is put
        // back.
        QCOMPARE(asked, (QStringList{"Edifício Norte", "Sul"}));
        QCOMPARE(panelField("PanelName"), stored);
        QCOMPARE(editor->text(), stored);
    }

    // --- the enumeration editor -------------------------------------------------------------------------

    void enumerationBrowseEscapeAndEnter() {
        // Follows one list through its states. While it is open, moving the selection writes to
        // the file without validating, Enter validates, and Escape closes it and goes back to the
        // attached value. While it is closed, a choice writes and validates in one step.
        TPropBase* panel = m_w->object(QStringLiteral("PANEL"));
        QStringList validated;
        panel->OnValidate = [&validated](TPropBase*, const QString& name) {
            validated << name;
            return true;
        };
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Resound_Sounder")));
        auto* combo = dynamic_cast<TPropEnumEditor*>(m_w->placed());
        QVERIFY(combo && combo->hasFocus());
        QCOMPARE(combo->currentText(), QStringLiteral("No"));
        QTest::keyClick(combo, Qt::Key_Space);
        QTRY_VERIFY(combo->isListOpen());
        // Browsing writes every step, unvalidated.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QCOMPARE(panelField("SndResound"), QStringLiteral("Yes"));
        QVERIFY(validated.isEmpty());
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCOMPARE(validated, QStringList{"Resound_Sounder"});
        // Enter confirms the value but leaves the list open, so browsing can go on and Escape can
        // still follow.
        QVERIFY(combo->isListOpen());
        QTest::keyClick(combo->view(), Qt::Key_Up);
        QCOMPARE(panelField("SndResound"), QStringLiteral("No"));
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->isListOpen());
        // Index 0 is "No", the value the editor was attached with.
        QCOMPARE(combo->AttachIndex(), 0);
        QCOMPARE(panelField("SndResound"), QStringLiteral("No"));
        // Enter with the list closed validates nothing.
        QTest::keyClick(combo, Qt::Key_Return);
        // The count is still 1 from the Enter pressed in the open list. Neither the step back with
        // Up, nor Escape, nor this Enter added to it.
        QCOMPARE(validated.size(), 1);
        // A choice made while the list is closed is validated.
        QTest::keyClick(combo, Qt::Key_End);
        QCOMPARE(panelField("SndResound"), QStringLiteral("Yes"));
        QCOMPARE(validated.size(), 2);
    }

    void enumerationWritesTheOrdinalNotThePosition() {
        TPropBase* panel = m_w->object(QStringLiteral("PANEL"));
        // Sorted by caption, and with a value hidden, a position in the list is no ordinal.
        panel->SetMarked(QStringLiteral("Network_Class"), true);
        // The caption moves the value A behind B in the sorted list. Position 0 is then B and
        // position 1 is A, shown as "Zeta", so writing the position in place of the ordinal would
        // store the wrong value.
        panel->SetEnumCaption(QStringLiteral("Network_Class"), QStringLiteral("A"), QStringLiteral("Zeta"));
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Network_Class")));
        auto* combo = dynamic_cast<TPropEnumEditor*>(m_w->placed());
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("B"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Zeta"));
        QCOMPARE(combo->currentIndex(), 0);
        combo->setCurrentIndex(1);
        // The file gets the value's own name, A, while the grid cell shows its caption.
        QCOMPARE(panelField("NetworkClass"), QStringLiteral("A"));
        QCOMPARE(m_w->inspector->controller().model()->data(
                     m_w->inspector->controller().model()->index(m_w->inspector->CurrentRow(), 1)),
                 QVariant(QStringLiteral("Zeta")));
    }

    // --- the password mask ------------------------------------------------------------------------------

    void passwordMaskWritesOnlyAFullEntry() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Common.XML"));
        QVERIFY(QFile::copy(testData(QStringLiteral("Common.XML")), path));
        // A copy takes over the permissions of its source, and the test data may be read-only. The
        // password could not be written to the file in that case.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        TdmCommon common;
        QVERIFY(common.OpenFile(dir.path(), QStringLiteral("Common.XML")));
        TUsers users(common);
        users.Reload();
        TPropUser* user = users.GetUser(1);
        user->SetName(QStringLiteral("User"));
        // Opens the file anew on each call, so it reports what has been written and not what the
        // user object holds in memory. Without a row for user 1 it gives an empty string, which
        // matches none of the expected passwords.
        auto password = [&path] {
            RowStore store(commonFileMapping());
            store.open(path);
            Dataset& rows = store.dataset(QStringLiteral("dsUsers"));
            return rows.locate(QStringLiteral("UserID"), QStringLiteral("1"))
                       ? rows.field(QStringLiteral("Password"))
                       : QString();
        };
        m_w->inspector->SetObject(user);
        QVERIFY(m_w->clickRow(QStringLiteral("Password")));
        const int row = m_w->inspector->CurrentRow();
        QTableView* grid = m_w->inspector->grid();
        auto* mask = dynamic_cast<TPropNumericPasswordEditor*>(m_w->placed());
        QVERIFY(mask);
        QCOMPARE(mask->text(), QStringLiteral("****"));
        QCOMPARE(grid->model()->data(grid->model()->index(row, 1)).toString(), QStringLiteral("****"));

        // Two of the four digits are removed and the file keeps 0917. Adding the 4 makes three,
        // which is still incomplete, so nothing is written either.
        QTest::keyClick(mask, Qt::Key_Backspace);
        QTest::keyClick(mask, Qt::Key_Backspace);
        QCOMPARE(mask->text(), QStringLiteral("**__"));
        QCOMPARE(password(), QStringLiteral("0917"));
        QTest::keyClicks(mask, QStringLiteral("4"));
        QCOMPARE(mask->text(), QStringLiteral("***_"));
        QCOMPARE(password(), QStringLiteral("0917"));
        // Leaving a half-typed entry puts the remembered password back.
        m_w->leave();
        QCOMPARE(password(), QStringLiteral("0917"));
        // MaskText gives the real digits, whereas text() shows asterisks for filled places and
        // underscores for empty ones.
        QCOMPARE(mask->MaskText(), QStringLiteral("0917"));

        mask->setFocus();
        // The cursor has to stand after the last digit for four Backspaces to empty all four
        // places.
        QTest::keyClick(mask, Qt::Key_End);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(mask, Qt::Key_Backspace);
        QCOMPARE(mask->text(), QStringLiteral("____"));
        // The x takes no place in the mask. After "12x" two digits are in, so the "34" that
        // follows completes 1234.
        QTest::keyClicks(mask, QStringLiteral("12x"));
        QCOMPARE(password(), QStringLiteral("0917"));
        QTest::keyClicks(mask, QStringLiteral("34"));
        // The key that completes the entry writes it.
        QCOMPARE(password(), QStringLiteral("1234"));
        QCOMPARE(mask->text(), QStringLiteral("****"));
        // 1234 is already in the file by now, so Escape has to write the attached password 0917
        // back, not merely show it.
        QTest::keyClick(mask, Qt::Key_Escape);
        QCOMPARE(mask->MaskText(), QStringLiteral("0917"));
        QCOMPARE(password(), QStringLiteral("0917"));
        // The user belongs to the local list, which is gone when the test returns, while the
        // window lives until cleanup. The inspector must let go of it first.
        m_w->inspector->SetObject(nullptr);
    }

    // --- the time picker --------------------------------------------------------------------------------

    void timePickerReadsLooseTimesAndEscapeRestores() {
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        QVERIFY(m_w->select(QStringLiteral("Day_Night_Holiday"), QStringLiteral("Day_Time")));
        auto* picker = qobject_cast<QDateTimeEdit*>(m_w->placed());
        QVERIFY(picker && picker->hasFocus());
        // "9:00" of a new panel file is a time; attaching writes nothing.
        QCOMPARE(picker->time(), QTime(9, 0));
        QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
        // Each change of the time is written at once, without leaving the editor, and the file
        // gets it as hours and minutes.
        picker->setTime(QTime(10, 30));
        TPropBase* holiday = m_w->object(QStringLiteral("Day_Night_Holiday"));
        QCOMPARE(holiday->GetPropText(QStringLiteral("Day_Time")), QStringLiteral("10:30"));
        QVERIFY(fileBytes(m_w->panel.panelPath()).contains("Day=\"10:30\""));
        picker->setTime(QTime(11, 45));
        QVERIFY(fileBytes(m_w->panel.panelPath()).contains("Day=\"11:45\""));
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(picker->time(), QTime(9, 0));
        // Escape brings back the original text and not a reformatted time. The setting reads
        // "9:00" again, where writing the picker's time would produce a leading zero.
        QCOMPARE(holiday->GetPropText(QStringLiteral("Day_Time")), QStringLiteral("9:00"));
    }

    // None of these texts is a time of day: 24:00 lies past the last valid time 23:59, the second
    // is empty, and "9h00" lacks the colon.
    void timePickerShowsMidnightForNoTimeAndWritesNothing_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("disabled") << "24:00";
        QTest::newRow("empty") << "";
        QTest::newRow("junk") << "9h00";
    }
    void timePickerShowsMidnightForNoTimeAndWritesNothing() {
        QFETCH(QString, stored);
        TPropBase* day = m_w->object(QStringLiteral("Day_Night_Monday"));
        QVERIFY(day->SetPropText(QStringLiteral("Night_Time"), stored));
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        // This picker stands alone, outside the inspector, so that attaching is the only thing
        // that could have changed the file.
        TPropTimePicker picker;
        picker.Attach(day, QStringLiteral("Night_Time"));
        QCOMPARE(picker.time(), QTime(0, 0));
        // The picker can only show midnight for such a text, but storing that would turn "24:00"
        // into a real switching time. The stored text must survive attaching.
        QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
    }

    // --- the address frame ------------------------------------------------------------------------------

    void addressOctetsCheckThemselvesWithoutAMessage() {
        QVERIFY(m_w->select(QStringLiteral("TCP_IP"), QStringLiteral("IP1")));
        auto* frame = static_cast<TPropFrameIP*>(m_w->inspector->placedEditor());
        frame->Octets[3]->setFocus();
        // 256 is one above the largest octet. Moving to the neighbouring octet is enough to
        // trigger the check, which puts the 10 back without a message.
        QTest::keyClicks(frame->Octets[3], QStringLiteral("256"));
        frame->Octets[2]->setFocus();
        QCOMPARE(frame->Octets[3]->text(), QStringLiteral("10"));
        QCOMPARE(panelField("Address2"), QStringLiteral("192.168.1.10"));
        QVERIFY(m_w->errors.isEmpty());
        frame->Octets[3]->setFocus();
        // Entering the octet again lets the typing replace its text: the result is 11, not 1011.
        QTest::keyClicks(frame->Octets[3], QStringLiteral("11"));
        m_w->leave();
        QCOMPARE(panelField("Address2"), QStringLiteral("192.168.1.11"));
        QCOMPARE(m_w->inspector->controller().model()->data(
                     m_w->inspector->controller().model()->index(m_w->inspector->CurrentRow(), 1)),
                 QVariant(QStringLiteral("192.168.1.11")));
    }

    void subnetMaskFrameChecksTheWholeMask() {
        // The kind is set before the selection, because the inspector chooses the frame by it when
        // the row is selected.
        m_w->object(QStringLiteral("TCP_IP"))->SetEditorKind(QStringLiteral("SubnetMask1"), 9);
        QVERIFY(m_w->select(QStringLiteral("TCP_IP"), QStringLiteral("SubnetMask1")));
        auto* frame = static_cast<TPropFrameIP*>(m_w->inspector->placedEditor());
        QCOMPARE(m_w->inspector->placedEditorId(), EditorId::SubnetMask);
        frame->Octets[2]->setFocus();
        QTest::keyClicks(frame->Octets[2], QStringLiteral("253"));
        // Between the fields there is no check.
        frame->Octets[3]->setFocus();
        QVERIFY(m_w->errors.isEmpty());
        m_w->leave();
        QCOMPARE(m_w->errors, QStringList{"Subnet Mask Inválida"});
        // The frame goes back to the whole attached mask, not just to a corrected octet, and the
        // focus returns to the first field.
        QCOMPARE(frame->octetTexts(), (QStringList{"255", "255", "254", "0"}));
        QCOMPARE(panelField("Mask"), QStringLiteral("255.255.254.0"));
        QCOMPARE(focused(), frame->Octets[0]);

        m_w->errors.clear();
        frame->Octets[2]->setFocus();
        QTest::keyClicks(frame->Octets[2], QStringLiteral("0"));
        frame->Octets[1]->setFocus();
        QTest::keyClicks(frame->Octets[1], QStringLiteral("240"));
        m_w->leave();
        QVERIFY(m_w->errors.isEmpty());
        QCOMPARE(panelField("Mask"), QStringLiteral("255.240.0.0"));
    }

    // --- the memo ---------------------------------------------------------------------------------------

    void memoLinesRoundTripThroughTheProjectIndex() {
        QTemporaryDir dir;
        const QString index = dir.filePath(QStringLiteral("Project.XML"));
        QVERIFY(QFile::copy(testData(QStringLiteral("NewProject.XML")), index));
        // The copied index must be writable for SaveIndex below, whatever permissions the test
        // data has.
        QVERIFY(QFile::setPermissions(index, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        TPropProject project;
        project.SetName(QStringLiteral("Project"));
        QVERIFY(project.OpenIndex(index));
        m_w->inspector->SetObject(&project);
        QVERIFY(m_w->clickRow(QStringLiteral("Comment")));
        auto* memo = dynamic_cast<TPropMemoEditor*>(m_w->placed());
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(memo->text(), QStringLiteral("(Memo)"));
        QVERIFY(m_w->inspector->invokeButton()->isVisible());
        QCOMPARE(m_w->inspector->invokeButton()->text(), QStringLiteral("..."));

        whileModal<TFormMemo>(
            [](TFormMemo* d) {
                QVERIFY(d->Memo->toPlainText().isEmpty());
                d->Memo->setPlainText(QStringLiteral("A\nB"));
                d->fcBtnOK->click();
            },
            [&] { QTest::keyClick(memo, Qt::Key_Return); });
        // Each line is stored with the break written out as character references, the last line
        // included. "A" and "B" therefore give two breaks, not one.
        QCOMPARE(project.GetPropText(QStringLiteral("Comment")), QStringLiteral("A&#13;&#10;B&#13;&#10;"));
        QVERIFY(project.SaveIndex());

        // A second project reads the file from scratch, so the comparison proves what was saved
        // and not what the first one kept in memory.
        TPropProject again;
        QVERIFY(again.OpenIndex(index));
        QCOMPARE(again.GetPropText(QStringLiteral("Comment")), QStringLiteral("A&#13;&#10;B&#13;&#10;"));
        // Reopened, the dialog shows the same two lines; Cancel writes nothing.
        whileModal<TFormMemo>(
            [](TFormMemo* d) {
                // The break after B shows up as an empty last line. Joining the text again must
                // not count it as a third line, or the comment would grow by one break each time
                // it is confirmed.
                QCOMPARE(d->Memo->toPlainText(), QStringLiteral("A\nB\n"));
                QCOMPARE(TFormMemo::joinLines(d->Memo->toPlainText()),
                         QStringLiteral("A&#13;&#10;B&#13;&#10;"));
                d->Memo->setPlainText(QStringLiteral("C"));
                d->fcBtnCancel->click();
            },
            [&] { m_w->inspector->invokeButton()->click(); });
        QCOMPARE(project.GetPropText(QStringLiteral("Comment")), QStringLiteral("A&#13;&#10;B&#13;&#10;"));
        // The project is a local of this test and is destroyed before the window, so the inspector
        // is detached from it first.
        m_w->inspector->SetObject(nullptr);
    }

    void memoHoldsAtMost650Characters() {
        TFormMemo memo;
        // The limit holds for text set by code as well as for typing: 700 characters are cut to
        // 650.
        memo.Memo->setPlainText(QString(700, QLatin1Char('x')));
        QCOMPARE(memo.Memo->toPlainText().size(), 650);
    }

    // --- the editors of the further kinds, placed over real settings ------------------------------------

    void furtherKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("beeps");
        // The contact's phone, given each kind in turn; it holds "210000000".
        QTest::newRow("dial string") << 3 << 32 << "12#*,a"
                                     << "12#*,"
                                     << "12#*," << false << 1;
        QTest::newRow("hexadecimal") << 4 << 4 << "ab1z2"
                                     << "AB12"
                                     << "AB12" << false << 1;
        // No minimum is set for this row, yet three characters out of four fail. For this kind the
        // maximum of 4 is also the length required.
        QTest::newRow("hexadecimal too short") << 4 << 4 << "ab1"
                                               << "210000000"
                                               << "210000000" << true << 0;
        // Kind 11 lets the Z in that kind 4 refused above, and turns it to upper case like the
        // rest.
        QTest::newRow("hexadecimal with Z") << 11 << 4 << "zf0a"
                                            << "ZF0A"
                                            << "ZF0A" << false << 0;
        QTest::newRow("digits") << 12 << 10 << "55a5"
                                << "555"
                                << "555" << false << 1;
        QTest::newRow("serial number") << 17 << 10 << "0000000000"
                                       << "0000000000"
                                       << "0000000000" << false << 0;
        // All three keys are accepted, so the single beep comes from the failed commit and not
        // from the typing.
        QTest::newRow("serial number too short") << 17 << 10 << "123"
                                                 << "210000000"
                                                 << "210000000" << true << 1;
        QTest::newRow("as the string editor") << 19 << 32 << "21 22"
                                              << "21 22"
                                              << "21 22" << false << 0;
    }
    void furtherKinds() {
        QFETCH(int, kind);
        QFETCH(int, maxLength);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(bool, error);
        QFETCH(int, beeps);
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        const QString phone = QStringLiteral("Phone");
        // Kind and lengths are given to the same setting before it is selected, so that the editor
        // is placed with them in force.
        contact->SetEditorKind(phone, uint8_t(kind));
        contact->SetMaxLength(phone, maxLength);
        if (kind == 17)
            contact->SetMinLength(phone, 10);
        // Gives the length check a text of its own, so a failure can be recognised as that check
        // and no other.
        contact->SetErrorText(phone, ecLength, QStringLiteral("Comprimento errado"));
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        QLineEdit* editor = selectLine(QStringLiteral("Panel_Contact"), phone);
        QVERIFY(editor && editor->hasFocus());
        const int beepsBefore = beepCount();
        QTest::keyClicks(editor, input);
        m_w->leave();
        // Counted after leaving, unlike in textEditors, because the commit can beep too, as the
        // short serial number does.
        QCOMPARE(beepCount() - beepsBefore, beeps);
        QCOMPARE(editor->text(), shown);
        QCOMPARE(panelField("Phone"), stored);
        QCOMPARE(m_w->errors, error ? QStringList{"Comprimento errado"} : QStringList());
        if (error)
            QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
    }

    void digitsEditorWritesEveryValidKeyRelease() {
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        contact->SetEditorKind(QStringLiteral("Postal_Code"), 12);
        contact->SetMinLength(QStringLiteral("Postal_Code"), 2);
        QLineEdit* editor = selectLine(QStringLiteral("Panel_Contact"), QStringLiteral("Postal_Code"));
        // Each click sends a press and a release. The editor is never left in this test, so the
        // values found in the file come from the releases alone: 45 and then 456, once the minimum
        // of two digits is reached.
        QTest::keyClicks(editor, QStringLiteral("4"));
        // One digit is shorter than the minimum: not written.
        QCOMPARE(panelField("PostalCode"), QStringLiteral("1100-001"));
        QTest::keyClicks(editor, QStringLiteral("5"));
        QCOMPARE(panelField("PostalCode"), QStringLiteral("45"));
        QTest::keyClicks(editor, QStringLiteral("6"));
        QCOMPARE(panelField("PostalCode"), QStringLiteral("456"));
    }

    void telephoneMaskWritesACompleteNumber() {
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        contact->SetEditorKind(QStringLiteral("Fax"), 2);
        QVERIFY(m_w->select(QStringLiteral("Panel_Contact"), QStringLiteral("Fax")));
        auto* mask = dynamic_cast<TPropPhoneEditor*>(m_w->placed());
        QVERIFY(mask);
        // Placed without the focus.
        QVERIFY(!mask->hasFocus());
        mask->setFocus();
        QTest::keyClick(mask, Qt::Key_Home);
        // The mask has ten places for digits, so ten Deletes from the start empty it whatever it
        // held.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(mask, Qt::Key_Delete);
        QTest::keyClicks(mask, QStringLiteral("5551234"));
        // Seven digits leave three places open. Leaving in this state writes nothing, and the file
        // keeps 210000001.
        QCOMPARE(mask->text(), QStringLiteral("(555)123-4___"));
        m_w->leave();
        QCOMPARE(panelField("Fax"), QStringLiteral("210000001"));
        mask->setFocus();
        QTest::keyClick(mask, Qt::Key_Home);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(mask, Qt::Key_Delete);
        QTest::keyClicks(mask, QStringLiteral("2105551234"));
        // The tenth digit triggers the write without leaving the editor, and the number is stored
        // with the mask's brackets and hyphen.
        QCOMPARE(panelField("Fax"), QStringLiteral("(210)555-1234"));
    }

    void datePickerWritesTheShortDate() {
        // The short date format follows the default locale of the whole process, so it is fixed
        // here and set back to C at the end for the tests that come after.
        QLocale::setDefault(QLocale(QStringLiteral("pt_PT")));
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        contact->SetEditorKind(QStringLiteral("State"), 5);
        // The setting holds a day number: 45651 stands for 25 December 2024, which both the grid
        // cell and the picker must show as a date.
        QVERIFY(contact->SetPropText(QStringLiteral("State"), QStringLiteral("45651")));
        PropertyRowsModel& model = *m_w->inspector->controller().model();
        m_w->inspector->SetObject(contact);
        QCOMPARE(model.data(model.index(model.rowOf(QStringLiteral("State")), 1)).toString(),
                 QLocale().toString(QDate(2024, 12, 25), QLocale::ShortFormat));
        QVERIFY(m_w->select(QStringLiteral("Panel_Contact"), QStringLiteral("State")));
        auto* picker = qobject_cast<QDateTimeEdit*>(m_w->placed());
        QCOMPARE(picker->date(), QDate(2024, 12, 25));
        picker->setDate(QDate(2025, 1, 2));
        QCOMPARE(panelField("State"), QLocale().toString(QDate(2025, 1, 2), QLocale::ShortFormat));
        QTest::keyClick(picker, Qt::Key_Escape);
        // A chosen date is stored as a short date text, but Escape restores the original text, so
        // the day number comes back in its own form.
        QCOMPARE(panelField("State"), QStringLiteral("45651"));
        QLocale::setDefault(QLocale::c());
    }

    void centredStringButton() {
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        contact->SetEditorKind(QStringLiteral("Company"), 13);
        QLineEdit* editor = selectLine(QStringLiteral("Panel_Contact"), QStringLiteral("Company"));
        QToolButton* button = m_w->inspector->invokeButton();
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("C"));
        // The outer spaces are taken off before centring, so the length that counts is 4 and not
        // 8.
        QTest::keyClicks(editor, QStringLiteral("  Fogo  "));
        button->click();
        // (32 - 4) / 2 spaces.
        QCOMPARE(panelField("Company"), QString(14, QLatin1Char(' ')) + QStringLiteral("Fogo"));
        QCOMPARE(editor->text(), QString(14, QLatin1Char(' ')) + QStringLiteral("Fogo"));
    }

    void daylightSavingRowShowsItsText() {
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        contact->SetEditorKind(QStringLiteral("Country"), 14);
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        QLineEdit* editor = selectLine(QStringLiteral("Panel_Contact"), QStringLiteral("Country"));
        QVERIFY(editor && editor->isReadOnly());
        // The row shows a fixed text in place of the stored country. Committing, cancelling and
        // leaving are all tried below, since any of them could write that text over the real
        // value.
        QCOMPARE(editor->text(), QStringLiteral("(Hora de Verão)"));
        m_w->inspector->CommitEdits();
        m_w->inspector->CancelEdits();
        m_w->leave();
        QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
        QCOMPARE(editor->text(), QStringLiteral("(Hora de Verão)"));
        PropertyRowsModel& model = *m_w->inspector->controller().model();
        QCOMPARE(model.data(model.index(model.rowOf(QStringLiteral("Country")), 1)).toString(),
                 QStringLiteral("(Hora de Verão)"));
    }

    void coderFrameKeepsZerosAtTheTail() {
        CoderObject coder;
        m_w->inspector->SetObject(&coder);
        PropertyRowsModel& model = *m_w->inspector->controller().model();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1-2-3-0"));
        QVERIFY(m_w->clickRow(QStringLiteral("Coder1")));
        auto* frame = dynamic_cast<TPropFrameCoder*>(m_w->placed());
        QVERIFY(frame);
        QCOMPARE(focused(), frame->Fields[0]);
        // 1, 0, 3, 0: the third field reverts, the second reverts and takes the focus.
        frame->Fields[1]->setFocus();
        // The zero is judged when the focus moves on to the third field. The numbers are then 1,
        // 0, 3, 0, and the 3 to the right of the first zero makes it invalid.
        QTest::keyClicks(frame->Fields[1], QStringLiteral("0"));
        frame->Fields[2]->setFocus();
        QCOMPARE(m_w->errors, QStringList{"Zero é inválido se um número à direita é maior do que zero!"});
        QCOMPARE(frame->Fields[1]->text(), QStringLiteral("2"));
        QCOMPARE(frame->Fields[2]->text(), QStringLiteral("3"));
        // The object still holds 2, so the refused zero was never written to it.
        QCOMPARE(coder.value(1), 2);
        QCOMPARE(focused(), frame->Fields[1]);
        // The coder is a local object whose numbers the inspector refers to, so it is detached
        // before the test returns.
        m_w->inspector->SetObject(nullptr);
    }

    void coderZeroTailPasses() {
        CoderObject coder;
        m_w->inspector->SetObject(&coder);
        TPropFrameCoder frame;
        frame.Attach(&coder);
        // Set directly on a frame of its own, so no focus change runs the check before the call
        // below. The fields then read 1, 2, 0 and empty.
        frame.Fields[2]->setText(QStringLiteral("0"));
        frame.Fields[3]->setText(QString());
        // With the empty field counted as 0, the numbers are 1, 2, 0, 0: nothing greater than zero
        // follows the first zero, and the check passes.
        QVERIFY(frame.CheckZeroTail(true));
        // An empty field counts as 0 and is filled with it.
        QCOMPARE(frame.Fields[3]->text(), QStringLiteral("0"));
        m_w->inspector->SetObject(nullptr);
    }

    void emptyObjectListWritesNothing() {
        TPropStringEditor editor;
        TPropBase* contact = m_w->object(QStringLiteral("Panel_Contact"));
        editor.Attach(contact, QStringLiteral("City"));
        QCOMPARE(editor.text(), QStringLiteral("Lisboa"));
        // With no objects there is nothing to read, so the editor keeps its old text. The commit
        // below must write neither to the earlier object's City nor to the newly named Country.
        editor.AttachList({}, QStringLiteral("Country"));
        QCOMPARE(editor.text(), QStringLiteral("Lisboa"));
        editor.setText(QStringLiteral("Faro"));
        editor.CommitEdit();
        QCOMPARE(panelField("City"), QStringLiteral("Lisboa"));
        QCOMPARE(panelField("Country"), QStringLiteral("Portugal"));
    }
};

// Creates the QApplication that widgets and focus handling need, then runs the slots. The moc file
// is included afterwards because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestPropEditors)
#include "tst_propeditors.moc"
