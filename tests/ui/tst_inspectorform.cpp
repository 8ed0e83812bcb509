// The inspector window over the real panel model: rows and the editor that follows them, keys, read-only
// rows, highlights, commit and cancel, check-box rows, an idle inspector, and its screenshot.

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include "InspectorFixture.h"
#include "ui/help/WebHelpForm.h"
#include "ui/inspector/Beep.h"
#include "ui/inspector/IPFrame.h"

using namespace q4726;

// Puts an inspector window through key presses, mouse clicks and direct calls, then checks the
// current row, the editor placed over it and the stored panel fields. init builds a window for
// each test and cleanup destroys it, so m_w is the only member the tests share. A test first puts
// an object on show, through select when it also needs a setting and an editor, or through
// SetObject. Keys then go to whatever widget has the focus, and checkPlacement compares grid, row
// and editor. The running counters (beeps, recounts, idle runs, help requests, navigations) are
// read first and compared as differences.
Q_DECLARE_METATYPE(q4726::EditorId)

namespace {

// Sends the key to the focused widget and not to a named one, so a test that walks rows also
// proves that the focus followed. A failed check returns from this helper alone; the calling test
// goes on to its next line.
void press(int key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, Qt::Key(key));
}

// The editor each row of PANEL gets, in row order from the top.
EditorId expectedPanelEditor(const QString& name) {
    // Rows listed with None are expected to show no editor at all.
    static const QHash<QString, EditorId> editors = {
        {"Panel_ID", EditorId::Integer},     {"Panel_Name", EditorId::Name},
        {"Panel_Type", EditorId::None},      {"Revision", EditorId::None},
        {"Language", EditorId::Enumeration}, {"Password", EditorId::String},
        {"Initial_Zone", EditorId::Integer}, {"Number_Of_Loops", EditorId::None},
        {"Auxiliary", EditorId::None},       {"Fault_Mask", EditorId::None},
        {"Buzzer", EditorId::None},
    };
    // A setting missing from the table, Loomvex for one, is expected to get the Enumeration
    // editor. A new PANEL row of another kind must therefore be added to the table.
    return editors.value(name, EditorId::Enumeration);
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each data row too. A
// slot ending in _data fills the rows for the slot of the same name.
class TestInspectorForm : public QObject {
    Q_OBJECT

    std::unique_ptr<InspectorWindow> m_w;

    // The reference points into the window, so it must not be used once m_w is reset.
    InspectorController& controller() { return m_w->inspector->controller(); }

    // The editor sits over the current row's value cell and the row is the grid's current one.
    void checkPlacement(EditorId expected) {
        const int row = m_w->inspector->CurrentRow();
        QCOMPARE(m_w->inspector->grid()->currentIndex().row(), row);
        QCOMPARE(m_w->inspector->placedEditorId(), expected);
        // A row without an editor must hide the invoke button as well. The return is needed
        // because there is no widget whose geometry could be compared.
        if (expected == EditorId::None) {
            QVERIFY(!m_w->placed());
            QVERIFY(!m_w->inspector->invokeButton()->isVisible());
            return;
        }
        QWidget* editor = m_w->placed();
        QVERIFY(editor && editor->isVisible());
        // visualRect is in viewport coordinates and geometry is relative to the editor's parent,
        // so the two agree only if that parent shares the viewport's origin. Width and height are
        // not compared.
        const QRect cell = m_w->inspector->grid()->visualRect(
            controller().model()->index(row, PropertyRowsModel::ValueColumn));
        QCOMPARE(editor->geometry().top(), cell.top());
        QCOMPARE(editor->geometry().left(), cell.left());
        // A compound editor such as the address frame keeps the focus in a child, so a focused
        // descendant counts as well as the editor itself.
        QVERIFY(editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus());
    }

private slots:
    // When open fails here, Qt Test skips the test function instead of running it on a half-built
    // window.
    void init() {
        m_w = std::make_unique<InspectorWindow>();
        QVERIFY(m_w->open());
    }
    // Resetting an empty pointer does nothing, so a test may destroy the window itself, as
    // highlightedControlsAreRestored does.
    void cleanup() { m_w.reset(); }

    void downAndUpMoveTheRowAndTheEditorFollows() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Panel_ID")));
        checkPlacement(EditorId::Integer);
        // Read once, so the walk relies on the row count staying the same while the rows are
        // visited.
        const int rows = controller().rowCount();
        for (int row = 1; row < rows; ++row) {
            press(Qt::Key_Down);
            QCOMPARE(m_w->inspector->CurrentRow(), row);
            checkPlacement(expectedPanelEditor(controller().currentName()));
        }
        // At the last row Down beeps and the editor comes back.
        const int beeps = beepCount();
        press(Qt::Key_Down);
        QCOMPARE(beepCount(), beeps + 1);
        QCOMPARE(m_w->inspector->CurrentRow(), rows - 1);
        checkPlacement(expectedPanelEditor(controller().currentName()));
        // Starts at rows - 2 because the refused Down left the last row current. Each row must get
        // the same editor from below as it got from above.
        for (int row = rows - 2; row >= 0; --row) {
            press(Qt::Key_Up);
            QCOMPARE(m_w->inspector->CurrentRow(), row);
            checkPlacement(expectedPanelEditor(controller().currentName()));
        }
        // At the first row Up beeps and leaves no editor.
        press(Qt::Key_Up);
        QCOMPARE(beepCount(), beeps + 2);
        QCOMPARE(m_w->inspector->CurrentRow(), 0);
        QVERIFY(!m_w->placed());
    }

    void theEditorOfEachKind_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("setting");
        // QFETCH and addColumn need EditorId as a metatype, hence the declaration at the top.
        QTest::addColumn<EditorId>("editor");
        QTest::newRow("address") << "TCP_IP"
                                 << "IP1" << EditorId::Address;
        QTest::newRow("text") << "TCP_IP"
                              << "Host_Name" << EditorId::String;
        QTest::newRow("port") << "TCP_IP"
                              << "TCP_IP_Port" << EditorId::Integer;
        QTest::newRow("time") << "Day_Night_Holiday"
                              << "Day_Time" << EditorId::Time;
        QTest::newRow("enable") << "Day_Night_Holiday"
                                << "Day_Time_Control" << EditorId::Enumeration;
        QTest::newRow("name") << "PANEL"
                              << "Panel_Name" << EditorId::Name;
        QTest::newRow("read-only") << "PANEL"
                                   << "Revision" << EditorId::None;
    }
    void theEditorOfEachKind() {
        QFETCH(QString, object);
        QFETCH(QString, setting);
        QFETCH(EditorId, editor);
        // select both shows the object and makes the setting current, so the editor is already
        // placed when the next line checks it.
        QVERIFY(m_w->select(object, setting));
        checkPlacement(editor);
        if (editor == EditorId::Address) {
            // The address frame takes Up and Down too, and its first octet has the focus.
            auto* frame = static_cast<TPropFrameIP*>(m_w->inspector->placedEditor());
            QCOMPARE(QApplication::focusWidget(), frame->Octets[0]);
            // The fourth box holds the last number of the address while the first has the focus,
            // which shows that the stored address was split over the boxes.
            QCOMPARE(frame->Octets[3]->text(), QStringLiteral("10"));
            const int row = m_w->inspector->CurrentRow();
            // The key lands in the octet box, so it has to get from there to the inspector for the
            // row to move.
            press(Qt::Key_Down);
            QCOMPARE(m_w->inspector->CurrentRow(), row + 1);
        }
    }

    void keysTheHostForwardsMoveRowsOnlyWhileTheFocusIsInside() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Panel_ID")));
        m_w->leave();
        // With the focus elsewhere the key is reported as not handled and the row stays at 0,
        // leaving the host free to use the key itself.
        QVERIFY(!m_w->inspector->FormKeyDown(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(m_w->inspector->CurrentRow(), 0);
        // Focus on the grid is enough; no editor needs to hold it for the forwarded key to count.
        m_w->inspector->grid()->setFocus();
        QVERIFY(m_w->inspector->FormKeyDown(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(m_w->inspector->CurrentRow(), 1);
    }

    void upAndDownWithTheListOpenStayInTheList() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Language")));
        auto* combo = qobject_cast<QComboBox*>(m_w->placed());
        QVERIFY(combo);
        const int row = m_w->inspector->CurrentRow();
        // Space opens the list. It may appear after the key call returns, so the check retries
        // until it does.
        press(Qt::Key_Space);
        QTRY_VERIFY(combo->view()->isVisible());
        // The open list is a window of its own, so the key is sent to its view directly and not
        // through press.
        QTest::keyClick(combo->view(), Qt::Key_Up);
        QCOMPARE(m_w->inspector->CurrentRow(), row);
        QVERIFY(combo->view()->isVisible());
        // Space in the view picks the entry and closes the list, which leaves no popup open for
        // cleanup.
        QTest::keyClick(combo->view(), Qt::Key_Space);
        QTRY_VERIFY(!combo->view()->isVisible());
    }

    void scrollBarShowsOnlyWhenTheRowsDoNotFit_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("rows do not fit") << 300;
        QTest::newRow("rows fit") << 700;
    }
    void scrollBarShowsOnlyWhenTheRowsDoNotFit() {
        QFETCH(int, height);
        // The help pane, the object combo and the outside widget would take height from the grid.
        // Hiding them lets the window height decide whether the rows fit.
        m_w->inspector->ShowHelpPane(false);
        m_w->inspector->ShowObjectCombo(false);
        m_w->outside->hide();
        m_w->window->resize(420, height);
        m_w->inspector->SetObject(m_w->object(QStringLiteral("PANEL")));
        // The resize and layout events must be handled before the viewport height is read.
        QCoreApplication::processEvents();
        // Assumes rows 20 pixels high. A 700 pixel window can then show 35 rows at most, so PANEL
        // has to stay within that for the second case to hold.
        const int needed = controller().rowCount() * 20;
        const int shown = m_w->inspector->grid()->viewport()->height();
        QCOMPARE(m_w->inspector->grid()->verticalScrollBar()->isVisible(), needed > shown);
        // Makes sure the two heights really fall on either side of the limit. Without it the
        // previous check could pass with both cases scrolling or neither.
        QCOMPARE(needed > shown, height == 300);
    }

    void highlightedControlsAreRestored() {
        QLabel panelPart(QStringLiteral("PANEL"));
        QLabel otherPart(QStringLiteral("TCP/IP"));
        // A copy taken before any highlight. It serves for otherPart too, since both labels start
        // from the application's palette.
        const QPalette before = panelPart.palette();
        m_w->inspector->SetObject(m_w->object(QStringLiteral("PANEL")));
        m_w->inspector->HighlightPanel(&panelPart);
        QCOMPARE(panelPart.palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(panelPart.autoFillBackground());

        // Showing another object puts the colours back without a separate call, and also empties
        // the list of highlighted controls.
        m_w->inspector->SetObject(m_w->object(QStringLiteral("TCP_IP")));
        QCOMPARE(panelPart.palette().color(QPalette::Window), before.color(QPalette::Window));
        QVERIFY(!panelPart.autoFillBackground());
        QVERIFY(m_w->inspector->highlights().empty());

        m_w->inspector->HighlightPanel(&otherPart);
        {
            // A control freed while highlighted is skipped when the colours go back.
            auto* gone = new QLabel;
            m_w->inspector->HighlightPanel(gone);
            delete gone;
        }
        // Showing no object restores the colours as well, and has to get past the freed label to
        // reach its end.
        m_w->inspector->SetObject(nullptr);
        QCOMPARE(otherPart.palette().color(QPalette::Window), before.color(QPalette::Window));
        m_w->inspector->HighlightPanel(&otherPart);
        // Destroying the inspector is the third way back to the old colours. The labels are locals
        // that outlive it, so it can still write to them.
        m_w.reset();
        QCOMPARE(otherPart.palette().color(QPalette::Window), before.color(QPalette::Window));
    }

    void showingNoneEmptiesTheRows() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Panel_Name")));
        // An editor is placed at this point, so clearing the object has to take it away along with
        // the rows.
        m_w->inspector->SetObject(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(m_w->inspector->grid()->model()->rowCount(), 0);
        QVERIFY(!m_w->placed());
        QCOMPARE(m_w->inspector->objectCombo()->count(), 0);
        QVERIFY(!m_w->inspector->grid()->verticalScrollBar()->isVisible());
    }

    void commitAndCancelEdits() {
        QVERIFY(m_w->select(QStringLiteral("Panel_Contact"), QStringLiteral("Contact_Name")));
        QCOMPARE(m_w->inspector->objectCombo()->currentText(), QStringLiteral("Panel Contact"));
        auto* editor = qobject_cast<QLineEdit*>(m_w->placed());
        QVERIFY(editor && editor->hasFocus());
        // The field ends up as exactly the typed text, with nothing of Ana Silva left, so the old
        // text must be selected when the editor takes the focus.
        QTest::keyClicks(editor, QStringLiteral("Rui Sousa"));
        // Typing alone stores nothing; the value reaches the field on commit.
        QCOMPARE(m_w->field("dsPanel", QString(), "Name"), QStringLiteral("Ana Silva"));
        m_w->inspector->CommitEdits();
        QCOMPARE(m_w->field("dsPanel", QString(), "Name"), QStringLiteral("Rui Sousa"));
        // Cancelling after a commit still goes back to Ana Silva, so the value from before the
        // edit is kept past the commit and written back to both field and editor.
        m_w->inspector->CancelEdits();
        QCOMPARE(m_w->field("dsPanel", QString(), "Name"), QStringLiteral("Ana Silva"));
        QCOMPARE(editor->text(), QStringLiteral("Ana Silva"));
    }

    void deactivatingTheWindowCommitsTheEditor() {
        QLineEdit* editor = nullptr;
        QVERIFY(m_w->select(QStringLiteral("Panel_Contact"), QStringLiteral("City")));
        editor = qobject_cast<QLineEdit*>(m_w->placed());
        QTest::keyClicks(editor, QStringLiteral("Faro"));
        QWidget other;
        other.show();
        // Losing the active window is the only trigger here; CommitEdits is not called. The wait
        // below lets the change of activation arrive before the field is read.
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(m_w->field("dsPanel", QString(), "City"), QStringLiteral("Faro"));
    }

    void helpPaneMinimisesRestoresAndFloats() {
        m_w->inspector->SetObject(m_w->object(QStringLiteral("PANEL")));
        QWidget* panel = m_w->inspector->findChild<QWidget*>(QStringLiteral("pnlHelp"));
        QVERIFY(panel);
        // The buttons are found by object name, so renaming them would leave a null pointer here.
        m_w->inspector->findChild<QToolButton*>(QStringLiteral("sbMinimize"))->click();
        QCOMPARE(panel->height(), panel->minimumHeight());
        m_w->inspector->findChild<QToolButton*>(QStringLiteral("sbMaxRestore"))->click();
        QVERIFY(panel->height() > panel->minimumHeight());
        TFormWebHelp* pane = m_w->inspector->helpPane();
        // Undocking turns the pane into a top-level window. Docking must undo both effects: the
        // parent becomes pnlHelp again and the threshold returns from 100 to 15.
        pane->SetDocked(false);
        QVERIFY(pane->isWindow());
        QCOMPARE(pane->hitTestThreshold(), 100);
        pane->SetDocked(true);
        QVERIFY(!pane->isWindow());
        QCOMPARE(pane->parentWidget(), panel);
        QCOMPARE(pane->hitTestThreshold(), 15);
        m_w->inspector->ShowHelpPane(false);
        QVERIFY(!panel->isVisible());
    }

    void checkBoxRowsToggleByClickAndSpace() {
        TPropBase* panel = m_w->object(QStringLiteral("PANEL"));
        // Kind 15 gives this row a check box in place of an editor. It is set before SetObject so
        // that the rows are shown with it from the start.
        panel->SetEditorKind(QStringLiteral("Resound_Sounder"), 15);
        m_w->inspector->SetObject(panel);
        PropertyRowsModel& model = *controller().model();
        const QModelIndex value = model.index(model.rowOf(QStringLiteral("Resound_Sounder")), 1);
        QCOMPARE(model.data(value, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QTableView* grid = m_w->inspector->grid();
        // The click goes to the viewport, which receives a table's mouse events and shares its
        // coordinates with visualRect. The new value is stored at once, with no commit.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(value).center());
        QCOMPARE(m_w->field("dsPanel", QString(), "SndResound"), QStringLiteral("Yes"));
        QCOMPARE(model.data(value, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!m_w->placed());
        // The focus must stay on the grid, otherwise the Space sent by press would not reach the
        // check box.
        QCOMPARE(QApplication::focusWidget(), grid);
        press(Qt::Key_Space);
        QCOMPARE(m_w->field("dsPanel", QString(), "SndResound"), QStringLiteral("No"));
    }

    void anIdleInspectorRecountsAndNavigatesNothing() {
        // A day whose getters hide and show its time settings on every read.
        QVERIFY(m_w->select(QStringLiteral("Day_Night_Saturday"), QStringLiteral("Night_Time")));
        // Selecting the row may itself start a recount and a help request. They need time to
        // finish before the counters are read.
        QTest::qWait(50);
        TFormWebHelp* help = m_w->inspector->helpPane();
        const int recounts = controller().recounts();
        const int runs = m_w->inspector->idleTask().runs();
        const int requests = controller().helpRequests();
        const int navigations = help->navigations();
        QElapsedTimer clock;
        clock.start();
        int paints = 0;
        // Painting reads the values again and so runs the getters. For 300 ms this would keep a
        // recount going if an unchanged layout could start one.
        while (clock.elapsed() < 300) {
            m_w->inspector->grid()->viewport()->repaint();
            help->repaint();
            m_w->window->grab();
            QCoreApplication::processEvents();
            ++paints;
        }
        // Guards against a loop so slow that unchanged counters would prove nothing.
        QVERIFY(paints > 3);
        QCOMPARE(controller().recounts(), recounts);
        QCOMPARE(m_w->inspector->idleTask().runs(), runs);
        QVERIFY(!m_w->inspector->idleTask().isPending());
        QCOMPARE(controller().helpRequests(), requests);
        QCOMPARE(help->navigations(), navigations);
    }

    void helpFollowsTheRowOnlyWhenThePageChanges() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Panel_ID")));
        // Read after select, so the request for the first row is already counted and the Down
        // below should add exactly one.
        const int requests = controller().helpRequests();
        QCOMPARE(m_w->inspector->statusLine()->currentMessage(), controller().helpAddress(0));
        press(Qt::Key_Down);
        QCOMPARE(controller().helpRequests(), requests + 1);
        QVERIFY(m_w->inspector->statusLine()->currentMessage().endsWith(QLatin1String("Panel_Name.HTM")));
        // The same row chosen again asks for nothing.
        m_w->inspector->SetCurrentRow(1);
        QCOMPARE(controller().helpRequests(), requests + 1);
    }

    void walkingEveryRowAndLeavingWritesNothing_data() {
        QTest::addColumn<QString>("object");
        for (const char* name : {"PANEL", "TCP_IP", "Panel_Contact", "Banner", "Day_Night_Holiday"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void walkingEveryRowAndLeavingWritesNothing() {
        QFETCH(QString, object);
        const QByteArray before = fileBytes(m_w->panel.panelPath());
        // Starts from the first visible setting, so the walk below covers the object from row 0.
        QVERIFY(m_w->select(object, m_w->object(object)->VisibleName(0)));
        // The count is read again on each pass because visiting a row can hide or show others.
        for (int row = 1; row < controller().rowCount(); ++row)
            press(Qt::Key_Down);
        // No Down has left the last row's editor yet; moving the focus out does. Comparing bytes
        // also catches a value written back unchanged but in another form.
        m_w->leave();
        QCOMPARE(fileBytes(m_w->panel.panelPath()), before);
    }

    void closingTheInspectorIsRefused() {
        m_w->inspector->SetObject(m_w->object(QStringLiteral("PANEL")));
        // close returns false when the widget ignores the close event, and the inspector must then
        // still be on screen.
        QVERIFY(!m_w->inspector->close());
        QVERIFY(m_w->inspector->isVisible());
    }

    void screenshotOfThePanelSettings() {
        QVERIFY(m_w->select(QStringLiteral("PANEL"), QStringLiteral("Panel_Name")));
        QCoreApplication::processEvents();
        const QPixmap shot = m_w->window->grab();
        QVERIFY(!shot.isNull());
        // The macro must expand to a plain string literal, since it is joined to the file name at
        // compile time. Each run overwrites the same picture.
        const QString path = QStringLiteral(Q4726_BUILD_DIR "/inspector_panel.png");
        QVERIFY(shot.save(path));
        // Reading the file back shows that a complete image was written, not just that save
        // reported success.
        QVERIFY(QImage(path).width() == shot.width());
    }
};

// Builds a main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestInspectorForm)
#include "tst_inspectorform.moc"
