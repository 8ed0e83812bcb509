/*
 * Drives the spin edit as a user would, with keys, mouse, clipboard and held buttons, and compares
 * the text shown, the value read and the number of refusals. Each test gets a fresh window from
 * init(), which stays hidden until the test calls showWindow() because keys and focus need an
 * active window. Functions ending in _data fill the table whose rows the function of the same name
 * fetches. Repeat timing is checked by swapping in a timer fired by hand, so the pauses can be
 * compared exactly without waiting, and one test runs the default timer.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

#include "ui/controls/MySpin.h"

using namespace q4726;

namespace {

// Counts the refusals instead of sounding them.
class CountingSpinEdit : public TVKOSpinEdit {
public:
    using TVKOSpinEdit::TVKOSpinEdit;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// A timer the test fires by hand, recording every interval it was armed with.
struct ManualTimers {
    // Holds the intervals of all timers made from this record, in the order they were armed.
    QList<int> starts;
    // These pointers own nothing: the timers belong to whoever called the factory, so an entry is
    // usable just as long as that owner keeps its timer.
    QList<class ManualTimer*> made;
    RepeatTimerFactory factory();
};

// Firing ignores the active flag and leaves it alone, so isActive() reports the last start or stop
// made by the code under test, and a test can also fire a timer that should do nothing.
class ManualTimer : public RepeatTimer {
public:
    // The record is kept as a plain pointer and written on each start, so it must outlive the last
    // start.
    explicit ManualTimer(ManualTimers* record) : m_record(record) {}
    void start(int ms) override {
        m_record->starts << ms;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void fire() { timeout(); }

private:
    ManualTimers* m_record;
    bool m_active = false;
};

// Defined down here because making a ManualTimer needs the complete class. The lambda captures the
// record by pointer, so the record must still exist whenever a button asks for a timer.
RepeatTimerFactory ManualTimers::factory() {
    return [this] {
        auto timer = std::make_unique<ManualTimer>(this);
        // Noted before the return hands the ownership over, since afterwards the pointer can no
        // longer be taken from here.
        made << timer.get();
        return timer;
    };
}

// Rows may leave out trailing fields: Limits{0, 99} means decimal without padding, and Limits{0,
// 99, 2} pads to two digits.
struct Limits {
    int min = 0;
    int max = 0;
    int leadingZeros = 0;
    bool hex = false;
};

} // namespace

// Lets a test table store Limits in a column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Limits)

class TestSpinEdit : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every row, not just around every function, so no
    // row sees the text, focus or beeps of the one before.
    void init();
    void cleanup();

    void shownText_data();
    void shownText();
    void readValue_data();
    void readValue();
    void reshowOnFormatChange();

    void typingAndLeaving_data();
    void typingAndLeaving();
    void entrySelectsAllUnlessByMouse();
    void stepping_data();
    void stepping();
    void carryAndBorrow_data();
    void carryAndBorrow();
    void linkBackToItselfIsRefused();
    void pasteIsFiltered_data();
    void pasteIsFiltered();
    void menuOffersNoEditsWhileTheEditorIsOff();

    void repeatSchedule();
    void heldButtonRepeatsAtTheSchedule();
    void heldButtonWaitsWhileTheMouseIsOff();
    void errorInARepeatStopsTheTimer();
    void heldButtonRepeatsWithTheRealTimer();
    void spinButtonKeysClickTheMarkedButton();
    void buttonHalves();

private:
    // A shown, active window with the spin edit and a plain edit to move the focus to.
    void showWindow();
    // Goes through a real Tab key, so the edit loses the focus the way it does for a user. The
    // window must be active and the edit focused.
    void leave() { QTest::keyClick(m_spin, Qt::Key_Tab); }
    // Tests call this before setValue(), because a value is fitted to the limits in force: 150
    // becomes 99 under a maximum of 99.
    void applyLimits(const Limits& l) {
        m_spin->setMinValue(l.min);
        m_spin->setMaxValue(l.max);
        m_spin->setLeadingZeros(l.leadingZeros);
        m_spin->setShowHex(l.hex);
    }

    // Owns both edits as child widgets, so the two pointers below dangle between cleanup() and the
    // next init().
    std::unique_ptr<QWidget> m_window;
    CountingSpinEdit* m_spin = nullptr;
    QLineEdit* m_other = nullptr;
};

// Builds the window without showing it. The spin edit is created first, which puts it ahead of the
// plain edit in the Tab order that leave() relies on.
void TestSpinEdit::init() {
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_spin = new CountingSpinEdit(m_window.get());
    m_spin->setObjectName(QStringLiteral("spin"));
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_spin);
    layout->addWidget(m_other);
}

void TestSpinEdit::cleanup() {
    m_window.reset();
}

// The focus comes with a reason other than the mouse, so with auto-select on the whole text is
// selected when this returns. Tests that type or paste next count on replacing the old text.
void TestSpinEdit::showWindow() {
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_spin->hasFocus());
}

// The rows cover fitting to the limits, padding and number base. Each limit row starts from a
// value outside the range, so the text shows which limit was applied.
void TestSpinEdit::shownText_data() {
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << Limits{0, 99} << false << 42 << "42";
    QTest::newRow("padded") << Limits{0, 99, 2} << false << 5 << "05";
    QTest::newRow("wider than padding") << Limits{0, 999, 2} << false << 123 << "123";
    // The padding counts digits and not the sign: -5 with three digits gives -005.
    QTest::newRow("negative padded") << Limits{-99, 99, 3} << false << -5 << "-005";
    QTest::newRow("above the maximum") << Limits{3, 99, 2} << false << 150 << "99";
    QTest::newRow("below the minimum") << Limits{3, 99, 2} << false << 1 << "03";
    // Equal limits are still applied as a range of one value, so -40 comes out as 7.
    QTest::newRow("equal limits hold any value") << Limits{7, 7} << false << -40 << "7";
    QTest::newRow("hexadecimal upper case") << Limits{0, 4095, 0, true} << false << 255 << "FF";
    QTest::newRow("hexadecimal padded") << Limits{0, 4095, 4, true} << false << 171 << "00AB";
    // With the default text on, a value below the minimum is not raised: 0 under a minimum of 1
    // shows the text, while the row above with it off turns 1 into 03.
    QTest::newRow("default text below the minimum") << Limits{1, 10} << true << 0 << "nenhum";
    QTest::newRow("default text not at the minimum") << Limits{1, 10} << true << 1 << "1";
}

void TestSpinEdit::shownText() {
    QFETCH(Limits, limits);
    QFETCH(bool, useDefault);
    QFETCH(int, value);
    QFETCH(QString, text);
    applyLimits(limits);
    // The text is set in every row but switched on in two, so the other rows also prove that it
    // stays unused while off.
    m_spin->setUseDefaultText(useDefault);
    m_spin->setDefaultText(QStringLiteral("nenhum"));
    m_spin->setValue(value);
    QCOMPARE(m_spin->text(), text);
}

// Reading does not fit the value to the limits: the minimum is 5 in the rows that expect 0.
// Unreadable hexadecimal text falls back to the minimum instead, here 16.
void TestSpinEdit::readValue_data() {
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << Limits{0, 99} << "12" << 12;
    QTest::newRow("signed") << Limits{-9, 9} << "+7" << 7;
    QTest::newRow("lone minus reads 0") << Limits{5, 9} << "-" << 0;
    QTest::newRow("junk reads 0") << Limits{5, 9} << "1a" << 0;
    QTest::newRow("empty reads 0") << Limits{5, 9} << "" << 0;
    QTest::newRow("past the integer range reads 0") << Limits{5, 9} << "99999999999" << 0;
    QTest::newRow("hex either case") << Limits{0, 4095, 0, true} << "fF" << 255;
    QTest::newRow("hex junk reads the minimum") << Limits{16, 4095, 0, true} << "G1" << 16;
    QTest::newRow("hex empty reads the minimum") << Limits{16, 4095, 0, true} << "" << 16;
    // Eight hexadecimal digits are read as a 32-bit pattern: FFFFFFFB is 5 less than 2 to the
    // 32nd, which as a signed int is -5.
    QTest::newRow("hex of all bits") << Limits{-10, 10, 0, true} << "FFFFFFFB" << -5;
}

void TestSpinEdit::readValue() {
    QFETCH(Limits, limits);
    QFETCH(QString, text);
    QFETCH(int, value);
    applyLimits(limits);
    // Text set from code skips the filter for typed characters. Otherwise 1a would arrive as 1 and
    // the junk rows would test nothing.
    m_spin->setText(text);
    QCOMPARE(m_spin->value(), value);
}

// Changing the format rewrites the text from the value it stood for, read in the old format. 171
// is 10 * 16 + 11, hence AB.
void TestSpinEdit::reshowOnFormatChange() {
    applyLimits({0, 4095});
    m_spin->setValue(171);
    // Three setters follow, and each must change the text once. A higher count would mean that
    // listeners saw an intermediate text.
    QSignalSpy changes(m_spin, &QLineEdit::textChanged);
    m_spin->setShowHex(true);
    QCOMPARE(m_spin->text(), QStringLiteral("AB"));
    m_spin->setLeadingZeros(4);
    QCOMPARE(m_spin->text(), QStringLiteral("00AB"));
    m_spin->setShowHex(false);
    QCOMPARE(m_spin->text(), QStringLiteral("0171"));
    QCOMPARE(m_spin->value(), 171);
    QCOMPARE(changes.count(), 3);

    // The default text reads as one step below the minimum.
    m_spin->setMinValue(10);
    // An increment other than 1 tells a step from a unit: 10 - 5 gives 5, where one unit less
    // would give 9.
    m_spin->setIncrement(5);
    m_spin->setUseDefaultText(true);
    m_spin->setDefaultText(QStringLiteral("---"));
    m_spin->setText(QStringLiteral("---"));
    QCOMPARE(m_spin->value(), 5);
}

// Each row starts at 5 with the text selected. The typed column is the text before the focus
// leaves and the left column the text after, because the limits and the padding wait for the
// leaving.
void TestSpinEdit::typingAndLeaving_data() {
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<bool>("editorEnabled");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("defaultText"); // empty: off

    // The version numbers of the save-as dialog.
    const Limits version{3, 99, 2};
    QTest::newRow("below the minimum is raised") << version << true << "1"
                                                 << "1"
                                                 << "03" << 0 << "";
    QTest::newRow("above the maximum is lowered") << version << true << "150"
                                                  << "150"
                                                  << "99" << 0 << "";
    QTest::newRow("short text is padded") << version << true << "7"
                                          << "7"
                                          << "07" << 0 << "";
    // The x is refused on its own with one beep, and the digits around it are kept.
    QTest::newRow("letters are dropped") << version << true << "4x2"
                                         << "42"
                                         << "42" << 1 << "";
    QTest::newRow("a minus passes, reads 0") << version << true << "-"
                                             << "-"
                                             << "03" << 0 << "";
    QTest::newRow("backspace edits") << version << true << "45\b"
                                     << "4"
                                     << "04" << 0 << "";
    // Only the G beeps. The value a1, 161, is in range and needs no padding, and leaving keeps the
    // lower case as typed.
    QTest::newRow("hex digits either case") << Limits{0, 4095, 0, true} << true << "aG1"
                                            << "a1"
                                            << "a1" << 1 << "";
    // The digit and the backspace are refused one by one, which makes two beeps, and the text
    // stays as setValue() wrote it.
    QTest::newRow("editor off refuses typing") << version << false << "5\b"
                                               << "05"
                                               << "05" << 2 << "";
    QTest::newRow("below the minimum shows the default text") << Limits{1, 10} << true << "0"
                                                              << "0"
                                                              << "nenhum" << 0 << "nenhum";
    // One backspace clears the field because the whole text is selected. The 0 then read lies
    // below the minimum of 1, so the default text appears.
    QTest::newRow("emptied shows the default text") << Limits{1, 10} << true << "\b"
                                                    << ""
                                                    << "nenhum" << 0 << "nenhum";
    QTest::newRow("empty reads 0") << Limits{0, 99, 2} << true << "\b"
                                   << ""
                                   << "00" << 0 << "";
}

void TestSpinEdit::typingAndLeaving() {
    QFETCH(Limits, limits);
    QFETCH(bool, editorEnabled);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(int, beeps);
    QFETCH(QString, defaultText);
    applyLimits(limits);
    m_spin->setUseDefaultText(!defaultText.isEmpty());
    m_spin->setDefaultText(defaultText);
    m_spin->setValue(5);
    m_spin->setEditorEnabled(editorEnabled);
    showWindow();
    // Entering by keyboard selected the text, so typing replaces it.
    QVERIFY(m_spin->hasSelectedText());
    // keyClicks() sends the \b in a row as a Backspace key.
    QTest::keyClicks(m_spin, keys);
    QCOMPARE(m_spin->text(), typed);
    leave();
    QVERIFY(m_other->hasFocus());
    QCOMPARE(m_spin->text(), left);
    // Compared after the leave, so the correction made on leaving must not beep either.
    QCOMPARE(m_spin->beeps, beeps);
}

// Checks three ways in: by keyboard reason, which selects all, by mouse, which leaves the cursor
// where the click put it, and by keyboard again with auto-select off.
void TestSpinEdit::entrySelectsAllUnlessByMouse() {
    applyLimits({0, 999});
    m_spin->setValue(123);
    showWindow();
    QCOMPARE(m_spin->selectedText(), QStringLiteral("123"));

    m_other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(m_other->hasFocus());
    // Four pixels from the left edge hits the text and not the buttons, which sit at the right.
    QTest::mouseClick(m_spin, Qt::LeftButton, {}, QPoint(4, m_spin->height() / 2));
    QVERIFY(m_spin->hasFocus());
    QVERIFY(!m_spin->hasSelectedText());

    m_spin->setAutoSelect(false);
    m_other->setFocus(Qt::TabFocusReason);
    m_spin->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(m_spin->hasFocus());
    QVERIFY(!m_spin->hasSelectedText());
}

// The limits stop a step silently, while a read-only edit beeps for each refused one. In the first
// row 5 goes up three times and down once, giving 07.
void TestSpinEdit::stepping_data() {
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<int>("increment");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps"); // u: Up key, d: Down key, U: up button, D: down button
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    QTest::newRow("keys") << Limits{0, 99, 2} << 1 << false << 5 << "uuud"
                          << "07" << 0;
    QTest::newRow("buttons") << Limits{0, 99, 2} << 1 << false << 5 << "UUD"
                             << "06" << 0;
    QTest::newRow("increment") << Limits{0, 99} << 5 << false << 5 << "uU"
                               << "15" << 0;
    QTest::newRow("down at the minimum stays") << Limits{3, 99, 2} << 1 << false << 3 << "dD"
                                               << "03" << 0;
    // A step that would overshoot is cut to the limit: 95 + 10 is 105, so 99 is shown.
    QTest::newRow("up at the maximum stays") << Limits{3, 99, 2} << 10 << false << 95 << "u"
                                             << "99" << 0;
    QTest::newRow("read-only refuses") << Limits{0, 99} << 1 << true << 5 << "uUdD"
                                       << "5" << 4;
    // The step is made on the value and not on the digits: 15 + 1 is 16, shown as 10.
    QTest::newRow("hexadecimal") << Limits{0, 255, 2, true} << 1 << false << 15 << "u"
                                 << "10" << 0;
}

void TestSpinEdit::stepping() {
    QFETCH(Limits, limits);
    QFETCH(int, increment);
    QFETCH(bool, readOnly);
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    applyLimits(limits);
    m_spin->setIncrement(increment);
    m_spin->setValue(start);
    m_spin->setReadOnly(readOnly);
    showWindow();
    TMySpinButton* button = m_spin->button();
    for (QChar step : steps) {
        switch (step.unicode()) {
        case u'u':
            QTest::keyClick(m_spin, Qt::Key_Up);
            break;
        case u'd':
            QTest::keyClick(m_spin, Qt::Key_Down);
            break;
        case u'U':
            // The press alone changes nothing; the click at the release makes the step, so a quick
            // click counts once.
            QTest::mouseClick(button->upButton(), Qt::LeftButton);
            break;
        case u'D':
            QTest::mouseClick(button->downButton(), Qt::LeftButton);
            break;
        }
    }
    QCOMPARE(m_spin->text(), text);
    QCOMPARE(m_spin->beeps, beeps);
    // Pressing a button kept the keyboard in the edit.
    QVERIFY(m_spin->hasFocus());
}

// For 3 and 9 going up, the upper edit becomes 4, which is below 9, so the lower one wraps to 0.
// For 8 and 9 the upper one reaches 9 and the lower one stays at 9, so the pair stops at its end.
// Borrowing mirrors this at 0.
void TestSpinEdit::carryAndBorrow_data() {
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("upperText");
    QTest::addColumn<QString>("lowerText");

    // Both edits count 0..9; the lower one wraps only while the upper one still has room after its change.
    QTest::newRow("carry") << 3 << 9 << 1 << "4"
                           << "0";
    QTest::newRow("carry into the last") << 8 << 9 << 1 << "9"
                                         << "9";
    QTest::newRow("carry at the top") << 9 << 9 << 1 << "9"
                                      << "9";
    QTest::newRow("borrow") << 5 << 0 << -1 << "4"
                            << "9";
    QTest::newRow("borrow down to the first") << 1 << 0 << -1 << "0"
                                              << "0";
    QTest::newRow("within the limits") << 5 << 4 << 1 << "5"
                                       << "5";
}

void TestSpinEdit::carryAndBorrow() {
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, step);
    QFETCH(QString, upperText);
    QFETCH(QString, lowerText);
    // On the stack and also a child of the window. It is destroyed when this function ends, before
    // cleanup() deletes the window, and leaves the window's child list then, so it is not deleted
    // twice.
    TVKOSpinEdit high(m_window.get());
    high.setMaxValue(9);
    high.setValue(upper);
    applyLimits({0, 9});
    m_spin->setValue(lower);
    QVERIFY(m_spin->setLinkSpinUpper(&high));
    if (step > 0)
        m_spin->stepUp();
    else
        m_spin->stepDown();
    QCOMPARE(high.text(), upperText);
    QCOMPARE(m_spin->text(), lowerText);
}

// A circle of links would let a carry come back to the edit that sent it. A refused call returns
// false and leaves the links as they were.
void TestSpinEdit::linkBackToItselfIsRefused() {
    TVKOSpinEdit a;
    TVKOSpinEdit b;
    QVERIFY(a.setLinkSpinUpper(&b));
    QVERIFY(!b.setLinkSpinUpper(&a));
    QVERIFY(!a.setLinkSpinUpper(&a));
    QCOMPARE(a.linkSpinUpper(), &b);
    QCOMPARE(b.linkSpinUpper(), nullptr);
    a.setMaxValue(9);
    b.setMaxValue(9);
    // A value set from code carries too: 10 is past the maximum of 9, so the upper edit goes up by
    // one to 1.
    a.setValue(10);
    QCOMPARE(b.text(), QStringLiteral("1"));
}

// A paste is taken or refused as a whole: 4a leaves the 5 in place, where typing the same
// characters would keep the 4. With the editor off the paste is dropped without a beep.
void TestSpinEdit::pasteIsFiltered_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("editorEnabled");
    QTest::addColumn<bool>("byMenu"); // the edit's paste slot, which its menu's Paste item runs
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits") << "42" << true << false << "42" << 0;
    QTest::newRow("junk") << "4a" << true << false << "5" << 1;
    QTest::newRow("editor off") << "42" << false << false << "5" << 0;
    QTest::newRow("digits by menu") << "42" << true << true << "42" << 0;
    QTest::newRow("junk by menu") << "4a" << true << true << "5" << 1;
}

void TestSpinEdit::pasteIsFiltered() {
    QFETCH(QString, clipboard);
    QFETCH(bool, editorEnabled);
    QFETCH(bool, byMenu);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    applyLimits({0, 99});
    m_spin->setValue(5);
    m_spin->setEditorEnabled(editorEnabled);
    showWindow();
    // showWindow() left the 5 selected, so an accepted paste replaces it and gives 42, not 542.
    QGuiApplication::clipboard()->setText(clipboard);
    // Calling the slot sends no key event, so the filter has to work outside the key handling as
    // well.
    if (byMenu)
        m_spin->paste();
    else
        QTest::keySequence(m_spin, QKeySequence::Paste);
    QCOMPARE(m_spin->text(), text);
    m_spin->selectAll();
    QTest::keySequence(m_spin, QKeySequence::Cut);
    // Cut must empty the field while the editor is on and do nothing while it is off. The beep
    // count below includes this attempt, so a cut stays silent.
    QCOMPARE(m_spin->text(), editorEnabled ? QString() : text);
    QCOMPARE(m_spin->beeps, beeps);
}

void TestSpinEdit::menuOffersNoEditsWhileTheEditorIsOff() {
    applyLimits({0, 99});
    m_spin->setValue(5);
    showWindow();
    // Opens the context menu, collects the item names without shortcut and mnemonic mark, and
    // closes it so that the next call builds a new one. If no menu opens the list is empty, which
    // fails the checks for an expected item.
    const auto menuItems = [this] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), m_spin->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(m_spin, &event);
        QWidget* popup = QApplication::activePopupWidget();
        QStringList texts;
        if (popup) {
            for (QAction* a : popup->actions())
                texts << a->text().section('\t', 0, 0).remove('&');
            popup->close();
        }
        return texts;
    };
    // Shows that Paste is offered while the editor is on, so its absence below means something.
    QVERIFY(menuItems().contains("Paste"));
    m_spin->setEditorEnabled(false);
    const QStringList items = menuItems();
    // Without this check an empty list would pass the loop below.
    QVERIFY2(items.contains("Copy"), qPrintable(items.join(',')));
    for (const char* edit : {"Cut", "Paste", "Delete", "Undo"})
        QVERIFY2(!items.contains(edit), qPrintable(items.join(',')));
    // Switching the editor off is a state of its own and must not set the read-only flag, which
    // refuses steps as well.
    QVERIFY(!m_spin->isReadOnly());
}

// start() gives the long first pause, and next() gives the following ones, from 100 down by 3 each
// time until they stay at 4.
void TestSpinEdit::repeatSchedule() {
    RepeatSchedule schedule;
    QList<int> pauses{schedule.start()};
    for (int i = 0; i < 36; ++i)
        pauses << schedule.next();
    QList<int> expected{170};
    // Adds 32 pauses, from 100 down to 7. The next would be 4, which ends the loop, and the fill
    // below repeats 4 up to the 37 entries collected.
    for (int ms = 100; ms > 4; ms -= 3)
        expected << ms;
    while (expected.size() < pauses.size())
        expected << 4;
    QCOMPARE(pauses, expected);
    // Fixed numbers at both ends check the computed list too: entry 32 is 100 - 31 * 3 = 7, and
    // the floor of 4 follows.
    QCOMPARE(pauses.mid(1, 4), (QList<int>{100, 97, 94, 91}));
    QCOMPARE(pauses.mid(32, 3), (QList<int>{7, 4, 4}));
    // A new press starts over.
    QCOMPARE(schedule.start(), 170);
    QCOMPARE(schedule.next(), 100);
}

// The timer is armed anew after each step: the press arms 170, and five fires make five steps and
// arm 100, 97, 94, 91 and 88.
void TestSpinEdit::heldButtonRepeatsAtTheSchedule() {
    ManualTimers timers;
    // Must come before the first press, since a button keeps the timer it got and reuses it for
    // later presses.
    m_spin->setRepeatTimerFactory(timers.factory());
    applyLimits({0, 999});
    m_spin->setValue(0);
    showWindow();
    TMyTimerSpeedButton* up = m_spin->button()->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(timers.made.size(), 1);
    QCOMPARE(timers.starts, QList<int>{170});
    // The press only arms the timer; the first step waits for the first fire.
    QCOMPARE(m_spin->value(), 0);
    for (int i = 0; i < 5; ++i)
        timers.made[0]->fire();
    QCOMPARE(m_spin->value(), 5);
    QCOMPARE(timers.starts, (QList<int>{170, 100, 97, 94, 91, 88}));
    QTest::mouseRelease(up, Qt::LeftButton);
    QVERIFY(!timers.made[0]->isActive());
    // The release clicks once more.
    QCOMPARE(m_spin->value(), 6);

    // The next press reuses the timer and starts the pauses over.
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(timers.made.size(), 1);
    QCOMPARE(timers.starts.last(), 170);
    timers.made[0]->fire();
    QCOMPARE(timers.starts.last(), 100);
    QTest::mouseRelease(up, Qt::LeftButton);
    // From 6, one fire and the click at the release add two.
    QCOMPARE(m_spin->value(), 8);
}

// Sliding off a held button suspends the steps: the first fire takes 10 to 9, and the two fired
// with the pointer outside change nothing.
void TestSpinEdit::heldButtonWaitsWhileTheMouseIsOff() {
    ManualTimers timers;
    m_spin->setRepeatTimerFactory(timers.factory());
    applyLimits({0, 999});
    m_spin->setValue(10);
    showWindow();
    TMyTimerSpeedButton* down = m_spin->button()->downButton();
    QTest::mousePress(down, Qt::LeftButton);
    timers.made[0]->fire();
    QCOMPARE(m_spin->value(), 9);
    QTest::mouseMove(down, QPoint(-30, -30));
    QTRY_VERIFY(!down->isDown());
    timers.made[0]->fire();
    timers.made[0]->fire();
    QCOMPARE(m_spin->value(), 9);
    // Released away from the button: no click.
    QTest::mouseRelease(down, Qt::LeftButton, {}, QPoint(-30, -30));
    QCOMPARE(m_spin->value(), 9);
    QVERIFY(!timers.made[0]->isActive());
}

// An exception thrown while a repeat makes its step must stop the timer before it passes on, or a
// held button would raise it again at each pause.
void TestSpinEdit::errorInARepeatStopsTheTimer() {
    ManualTimers timers;
    m_spin->setRepeatTimerFactory(timers.factory());
    applyLimits({0, 999});
    showWindow();
    TMyTimerSpeedButton* up = m_spin->button()->upButton();
    // The slot runs directly inside the step, so its exception travels out through fire(). The
    // first fire shows 1 and passes, the second shows 2 and throws.
    connect(m_spin, &QLineEdit::textChanged, this, [](const QString& text) {
        if (text == QLatin1String("2"))
            throw std::runtime_error("refused");
    });
    QTest::mousePress(up, Qt::LeftButton);
    timers.made[0]->fire();
    QVERIFY(timers.made[0]->isActive());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, timers.made[0]->fire());
    QVERIFY(!timers.made[0]->isActive());
    // The release can step the edit again, and an exception must not leave a Qt event handler, so
    // the throwing slot is removed first.
    disconnect(m_spin, &QLineEdit::textChanged, this, nullptr);
    QTest::mouseRelease(up, Qt::LeftButton);
}

// No factory is set here, so the default timer runs. Three steps need about 170 + 100 + 97 = 367
// ms, well within the time QTRY_VERIFY allows.
void TestSpinEdit::heldButtonRepeatsWithTheRealTimer() {
    applyLimits({0, 999});
    m_spin->setValue(0);
    showWindow();
    TMyTimerSpeedButton* up = m_spin->button()->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QTRY_VERIFY(m_spin->value() >= 3);
    QTest::mouseRelease(up, Qt::LeftButton);
    QVERIFY(!up->timer()->isActive());
    const int released = m_spin->value();
    // Longer than the longest pause of 170 ms, so a timer still running would step within it. The
    // value compared was read after the release and includes its click.
    QTest::qWait(300);
    QCOMPARE(m_spin->value(), released);
}

// Space clicks the marked button, while an arrow key marks its button and clicks it at once, so
// Down moves the mark and also takes 51 to 50.
void TestSpinEdit::spinButtonKeysClickTheMarkedButton() {
    applyLimits({0, 99});
    m_spin->setValue(50);
    TMySpinButton* button = m_spin->button();
    // Lets the pair take the keyboard, so that the keys below reach it and not the edit.
    button->setFocusPolicy(Qt::StrongFocus);
    showWindow();
    button->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QCOMPARE(button->markedButton(), button->upButton());
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(m_spin->value(), 51);
    QTest::keyClick(button, Qt::Key_Down);
    QCOMPARE(button->markedButton(), button->downButton());
    QCOMPARE(m_spin->value(), 50);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(m_spin->value(), 49);
    // A press marks the pressed button and hands the keyboard to the edit.
    QTest::mouseClick(button->upButton(), Qt::LeftButton);
    QCOMPARE(button->markedButton(), button->upButton());
    QVERIFY(m_spin->hasFocus());
    QCOMPARE(m_spin->value(), 50);
}

// Of the 25 rows the up button takes 0 to 11 and the down button 11 to 24, so the two share row 11
// and leave no gap.
void TestSpinEdit::buttonHalves() {
    TMySpinButton pair;
    QCOMPARE(pair.size(), QSize(20, 25));
    // The down button overlaps the up button by a pixel.
    QCOMPARE(pair.upButton()->geometry(), QRect(0, 0, 20, 12));
    QCOMPARE(pair.downButton()->geometry(), QRect(0, 11, 20, 14));
    // In the edit the pair is 15 wide at the right edge, and the text stops 2 pixels before it.
    m_window->resize(200, 80);
    // The positions in the edit are read after showing, once the layout has given the edit its
    // final size.
    showWindow();
    TMySpinButton* inEdit = m_spin->button();
    QCOMPARE(inEdit->width(), 15);
    // right() is the last column inside the rectangle, so it must be less than the width. The next
    // check allows up to three columns for a frame.
    QVERIFY(inEdit->geometry().right() < m_spin->width());
    QVERIFY(inEdit->geometry().right() >= m_spin->width() - 4);
    // 15 for the buttons and 2 for the gap.
    QCOMPARE(m_spin->textMargins().right(), 17);
}

// Supplies the main() with the QApplication that widgets need. The include below brings in the moc
// output, required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
