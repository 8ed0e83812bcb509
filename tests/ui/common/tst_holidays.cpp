/*
 * Drives the holiday page through real clicks, key presses and selections, then compares three
 * views of the same data: the painted day buttons, the holiday list and the XML file read back
 * from disk. init() makes a fresh temporary folder for each data row, openPage() writes and opens
 * the settings file and binds the form to it, and cleanup() takes the form down before the
 * settings it is bound to. Tests that need other starting data either pass a text replacement to
 * openPage() or open the file themselves and change the holidays before binding. Failed writes are
 * provoked by mounting a small file system over the work folder and filling it. Error messages
 * land in a fake prompter, so no dialog blocks the run.
 */
#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "CommonFilesFixture.h"
#include "model/groups/PropDayNight.h"
#include "support/FakePrompter.h"
#include "support/TmpfsMount.h"
#include "ui/common/CalendarController.h"
#include "ui/common/FormCalendar.h"
#include "ui/common/FormHoliday.h"
#include "ui/common/HolidayController.h"

using namespace q4726;
using namespace q4726::test;

namespace {

// True when red background, white text and bold font hold together. A button with just one or two
// of them counts as not painted, so a negative result does not prove that the button looks plain.
bool paintedAsHoliday(const QPushButton* button) {
    return button->palette().color(QPalette::Button) == QColor(0xFF, 0x00, 0x00) &&
           button->palette().color(QPalette::ButtonText) == QColor(Qt::white) && button->font().bold();
}

// Reads the full date from Qt::UserRole, because the display text has a two-digit year. The order
// is the model's own, so comparing the result with a list also checks the sorting.
QStringList listed(TCalendarController& calendar) {
    QStringList out;
    THolidayListModel* model = calendar.holidayModel();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row).data(Qt::UserRole).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

// Sorted because a selection model returns its indexes in the order of its ranges, which need not
// be the order of the rows.
QList<int> selectedRows(QListView* list) {
    QList<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Members are destroyed in reverse order, so m_form goes before m_files even if cleanup() did not
// run.
class TestHolidays : public QObject {
    Q_OBJECT

    std::unique_ptr<CommonFiles> m_files;
    std::unique_ptr<TFormHoliday> m_form;
    FakePrompter m_prompter;

    // Dereferences m_form, so it may be called once a test has created the form and not before.
    TCalendarController& calendar() { return *m_form->calendar()->controller(); }

    // The page as the main window builds it over the common settings of the file.
    void openPage(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray()) {
        QVERIFY(m_files->open(from, to));
        m_form = std::make_unique<TFormHoliday>();
        // Set before binding and showing, so that a message raised in either step already reaches
        // the fake. The prompter is a member of the test and outlives the form that points to it.
        m_form->controller()->Prompter = &m_prompter;
        m_form->bindCommon(*m_files->common);
        m_form->show();
        // The later mouse and key events need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

private slots:
    // Set before any form exists. monthLayout() compares the header buttons with Portuguese day
    // names, so the result must not depend on the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("pt_PT"))); }

    // Runs before each data row. Assigning a new FakePrompter drops the messages of the previous
    // row, so the counts of asked messages start from zero.
    void init() {
        m_files = std::make_unique<CommonFiles>();
        m_prompter = FakePrompter();
    }

    // The form was bound to *m_files->common, so it has to go while that object is still alive.
    void cleanup() {
        m_form.reset();
        m_files.reset();
    }

    // `first` and `last` are the cells of the first and last day, counted from 1 with Sunday in
    // cell 1. August 2026 starts on a Saturday, so day 1 is in cell 7 and day 31 in cell 7 + 31 -
    // 1 = 37. The leap February of 2024 starts on a Thursday: cell 5 to cell 5 + 29 - 1 = 33.
    void monthLayout_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("31 days from a Saturday") << 2026 << 8 << 7 << 37;
        QTest::newRow("30 days from a Sunday") << 2026 << 11 << 1 << 30;
        QTest::newRow("February from a Sunday") << 2026 << 2 << 1 << 28;
        QTest::newRow("leap February") << 2024 << 2 << 5 << 33;
        QTest::newRow("leap February of a century year") << 2000 << 2 << 3 << 31;
    }

    void monthLayout() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, first);
        QFETCH(int, last);
        openPage();
        TFormCalendar* form = m_form->calendar();
        // Holiday 25/12/2012 lies in no month shown here.
        calendar().showMonth(year, month);
        // Goes over the whole grid and not just the days of the month, so that cells before
        // `first` and after `last` are proved to be disabled and blank.
        for (int i = 1; i <= TCalendarController::kDayCells; ++i) {
            QPushButton* button = form->dayButton(i);
            QCOMPARE(button->objectName(), QStringLiteral("s%1").arg(i));
            const bool used = i >= first && i <= last;
            QVERIFY2(button->isEnabled() == used, qPrintable(button->objectName()));
            // With `first` at 7, cell 7 gives 7 - 7 + 1 = 1 and cell 37 gives 31.
            QCOMPARE(button->text(), used ? QString::number(i - first + 1) : QString());
            QVERIFY(!paintedAsHoliday(button));
        }
        QCOMPARE(form->datePicker()->date(), QDate(year, month, 1));
        // Sunday first.
        const QLocale pt(QStringLiteral("pt_PT"));
        // QLocale numbers the days from Monday = 1 to Sunday = 7, so header 1 takes day 7, header
        // 2 takes day 1 and header 7 takes day 6.
        QCOMPARE(form->headerButton(1)->text(), pt.dayName(7, QLocale::ShortFormat));
        QCOMPARE(form->headerButton(2)->text(), pt.dayName(1, QLocale::ShortFormat));
        QCOMPARE(form->headerButton(7)->text(), pt.dayName(6, QLocale::ShortFormat));
    }

    // The cell must match the date: December 2012 starts on a Saturday in cell 7, so the 25th is
    // in cell 7 + 24 = 31. The first two rows begin with a plain day and the third with a stored
    // holiday, so both directions of the toggle come first once.
    void clickTogglesHolidayInFile_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("wasHoliday");
        QTest::newRow("first of a month from a Saturday") << 2026 << 8 << 7 << "01/08/2026" << false;
        QTest::newRow("29 February") << 2024 << 2 << 33 << "29/02/2024" << false;
        QTest::newRow("stored holiday") << 2012 << 12 << 31 << "25/12/2012" << true;
    }

    // Two clicks on one day must lead back to the start. After each click the button, the file and
    // the list are checked against each other, since a change could reach one and miss another.
    void clickTogglesHolidayInFile() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, cell);
        QFETCH(QString, date);
        QFETCH(bool, wasHoliday);
        openPage();
        // Checks the signals and indexes of the model while the clicks add and remove rows. It is
        // local, so it is gone before cleanup() destroys the form and its model.
        QAbstractItemModelTester tester(calendar().holidayModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        int added = 0;
        int removed = 0;
        // The handlers already in place are copied and called from the counting ones. Replacing
        // them outright would count the click but cut off whatever they do with the date.
        auto passOn = calendar().OnAddHoliday;
        auto passOff = calendar().OnRemoveHoliday;
        calendar().OnAddHoliday = [&](const QDate& d) { ++added, passOn(d); };
        calendar().OnRemoveHoliday = [&](const QDate& d) { ++removed, passOff(d); };
        const QString kept = "25/12/2012";
        calendar().showMonth(year, month);
        QPushButton* button = m_form->calendar()->dayButton(cell);
        // toInt() drops the leading zero: "01" becomes 1, which is how the button shows it.
        QCOMPARE(button->text(), QString::number(date.left(2).toInt()));
        QCOMPARE(paintedAsHoliday(button), wasHoliday);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(paintedAsHoliday(button), !wasHoliday);
        QCOMPARE(m_files->stored("Holiday", "Date").contains(date), !wasHoliday);
        QCOMPARE(listed(calendar()).contains(date), !wasHoliday);
        // The fixture's holiday must survive a click on another date. In the third row it is
        // itself the clicked date, so there the expected value turns to false.
        QCOMPARE(m_files->stored("Holiday", "Date").contains(kept), date != kept);
        QCOMPARE(added, wasHoliday ? 0 : 1);
        QCOMPARE(removed, wasHoliday ? 1 : 0);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(paintedAsHoliday(button), wasHoliday);
        // count() instead of contains(), so that a holiday stored twice after being added back
        // would fail.
        QCOMPARE(m_files->stored("Holiday", "Date").count(date), wasHoliday ? 1 : 0);
        QVERIFY(m_files->stored("Holiday", "Date").contains(kept));
        // Whichever state the day started in, two clicks make one addition and one removal.
        QCOMPARE(added, 1);
        QCOMPARE(removed, 1);
        // Only the day clicked is painted.
        for (int i = 1; i <= TCalendarController::kDayCells; ++i) {
            // In the first two rows the stored holiday lies outside the month shown, and in the
            // third it is the clicked cell, so no other button may be red.
            if (i != cell)
                QVERIFY(!paintedAsHoliday(m_form->calendar()->dayButton(i)));
        }
    }

    // `afterRoom` is in file order, with additions at the end: cell 10 is the 4th and cell 11 the
    // 5th, so adding gives 25, 04, 05. Removing the 25th and then adding the 5th leaves just the
    // 5th.
    void clickOnAFullDisk_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QStringList>("afterRoom");
        // December 2012: the 25th on s31 is the stored holiday.
        QTest::newRow("adding") << 10 << QStringList{"25/12/2012", "04/12/2012", "05/12/2012"};
        QTest::newRow("removing") << 31 << QStringList{"05/12/2012"};
    }

    void clickOnAFullDisk() {
        QFETCH(int, cell);
        QFETCH(QStringList, afterRoom);
        // Mounted before openPage(), so that the settings file is written onto this small file
        // system and later writes to it can run out of room.
        TmpfsMount disk(m_files->work);
        QVERIFY2(disk.isMounted(), qPrintable("a full disk needs a tmpfs: " + disk.error()));
        openPage();
        calendar().showMonth(2012, 12);
        const QByteArray before = readBytes(m_files->file);
        QVERIFY2(disk.fill(), qPrintable(disk.error()));

        QTest::mouseClick(m_form->calendar()->dayButton(cell), Qt::LeftButton);
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(m_prompter.asked.first().kind, TPromptKind::Error);
        QVERIFY(!m_prompter.asked.first().text.isEmpty());
        // The failed write must leave the old file intact byte for byte, neither cut short nor
        // emptied.
        QCOMPARE(readBytes(m_files->file), before);

        // The change was kept and goes out with the next write.
        QVERIFY2(disk.release(), qPrintable(disk.error()));
        // A click on a different day triggers the next write, which has to carry the pending
        // change as well. The message count staying at 1 shows that this write succeeded.
        QTest::mouseClick(m_form->calendar()->dayButton(11), Qt::LeftButton);
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(m_files->stored("Holiday", "Date"), afterRoom);
        // Cells are turned back into dates with i - 6, padded to two digits: 10 gives "04", 11
        // gives "05" and 31 gives "25". The paint must agree with the file also for the click
        // whose write failed.
        for (int i : {10, 11, 31})
            QCOMPARE(paintedAsHoliday(m_form->calendar()->dayButton(i)),
                     afterRoom.contains(QStringLiteral("%1/12/2012").arg(i - 6, 2, 10, QLatin1Char('0'))));
    }

    // Covers the year change in both directions and a step back into a leap February, where the
    // last day is the 29th.
    void monthSteps_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("December to January") << 2026 << 12 << true << QDate(2027, 1, 1);
        QTest::newRow("January to December") << 2026 << 1 << false << QDate(2025, 12, 1);
        QTest::newRow("March to February") << 2024 << 3 << false << QDate(2024, 2, 1);
        QTest::newRow("June to July") << 2026 << 6 << true << QDate(2026, 7, 1);
    }

    void monthSteps() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, forward);
        QFETCH(QDate, shown);
        openPage();
        TFormCalendar* form = m_form->calendar();
        // Chosen in the picker on another day than the first.
        form->datePicker()->setDate(QDate(year, month, 15));
        // The 15th picked is reduced to the first of its month. A step counted from the first
        // cannot land on a day that the next month lacks.
        QCOMPARE(calendar().shownDate(), QDate(year, month, 1));
        QTest::mouseClick(forward ? form->nextMonthButton() : form->backMonthButton(), Qt::LeftButton);
        QCOMPARE(calendar().shownDate(), shown);
        QCOMPARE(form->datePicker()->date(), shown);
        // dayOfWeek() is 1 for Monday and 7 for Sunday, so % 7 + 1 puts Sunday in cell 1. 1
        // January 2027 is a Friday: 5 % 7 + 1 = 6, and the 31st is then in cell 36.
        const int first = shown.dayOfWeek() % 7 + 1;
        QCOMPARE(form->dayButton(first)->text(), QStringLiteral("1"));
        QCOMPARE(form->dayButton(first + shown.daysInMonth() - 1)->text(),
                 QString::number(shown.daysInMonth()));
    }

    // `select` holds rows of the list sorted by date, and `selectedAfter` the one row selected
    // after the removal, with -1 for none. Removing rows 0 and 2 of four leaves two, and row 1 is
    // then 01/05/2026.
    void removeSelected_data() {
        QTest::addColumn<QStringList>("holidays");
        QTest::addColumn<QList<int>>("select");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        const QStringList four{"25/12/2012", "01/01/2025", "25/04/2025", "01/05/2026"};
        QTest::newRow("nothing selected") << four << QList<int>{} << four << -1;
        QTest::newRow("the last two") << four << QList<int>{2, 3} << QStringList{four[0], four[1]} << 1;
        QTest::newRow("one in the middle")
            << four << QList<int>{1} << QStringList{four[0], four[2], four[3]} << 1;
        QTest::newRow("first and third") << four << QList<int>{0, 2} << QStringList{four[1], four[3]} << 1;
        QTest::newRow("all") << four << QList<int>{0, 1, 2, 3} << QStringList{} << -1;
    }

    // Opens the file without openPage(), because the holidays have to be replaced before the form
    // is bound to them.
    void removeSelected() {
        QFETCH(QStringList, holidays);
        QFETCH(QList<int>, select);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        QVERIFY(m_files->open());
        m_files->common->ClearHolidays();
        // Stored out of order: the list shows them by date.
        for (auto it = holidays.crbegin(); it != holidays.crend(); ++it)
            m_files->common->AddHoliday(ParseHolidayDate(*it));
        m_form = std::make_unique<TFormHoliday>();
        m_form->bindCommon(*m_files->common);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QAbstractItemModelTester tester(calendar().holidayModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(listed(calendar()), holidays);
        QListView* list = m_form->calendar()->holidayList();
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("25/12/12"));

        // The Select flag adds to the selection, so several rows build up. Setting the current
        // index instead would leave just the last one.
        for (int row : select)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
        QTest::mouseClick(m_form->calendar()->removeButton(), Qt::LeftButton);
        QCOMPARE(listed(calendar()), left);
        // Both sides are sorted as text, which is not date order for dd/MM/yyyy. That is enough
        // here, since the comparison is about which dates are stored and how often, not their
        // order in the file.
        QStringList stored = m_files->stored("Holiday", "Date");
        std::sort(stored.begin(), stored.end());
        QStringList expected = left;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stored, expected);
        QCOMPARE(selectedRows(list), selectedAfter < 0 ? QList<int>{} : QList<int>{selectedAfter});
    }

    void listClickShowsTheHolidaysMonth() {
        openPage();
        calendar().showMonth(2026, 8);
        QListView* list = m_form->calendar()->holidayList();
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // The controller keeps the first of the month while the picker shows the holiday's own
        // day, so the two dates differ on purpose.
        QCOMPARE(calendar().shownDate(), QDate(2012, 12, 1));
        QCOMPARE(m_form->calendar()->datePicker()->date(), QDate(2012, 12, 25));
        QVERIFY(paintedAsHoliday(m_form->calendar()->dayButton(31)));
    }

    // QTime cannot hold 24:00 and cannot be read from "9h", so both are expected to show as
    // midnight.
    void timePickers_data() {
        QTest::addColumn<QByteArray>("storedDay");
        QTest::addColumn<QTime>("shownDay");
        QTest::newRow("a time of day") << QByteArray("09:00") << QTime(9, 0);
        QTest::newRow("disabled") << QByteArray("24:00") << QTime(0, 0);
        QTest::newRow("no time") << QByteArray("9h") << QTime(0, 0);
    }

    void timePickers() {
        QFETCH(QByteArray, storedDay);
        QFETCH(QTime, shownDay);
        openPage("DayStartTime=\"09:00\"", "DayStartTime=\"" + storedDay + "\"");
        QTimeEdit* day = m_form->dayTimePicker();
        QTimeEdit* night = m_form->nightTimePicker();
        QCOMPARE(day->displayFormat(), QStringLiteral("HH:mm"));
        QCOMPARE(day->time(), shownDay);
        // If filling the picker were taken for an edit, "24:00" and "9h" would already have become
        // "00:00" in the file.
        QCOMPARE(night->time(), QTime(17, 0));
        // Showing writes nothing.
        QCOMPARE(m_files->storedAttribute("Holidays", "DayStartTime"), QString::fromLatin1(storedDay));

        // Typed into the hour section.
        day->setFocus();
        // The keys go to the selected section. The minutes are 00 in each of the three rows, so
        // typing "07" gives 07:00 whatever hour was shown before.
        day->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(day, "07");
        QCOMPARE(day->time(), QTime(7, 0));
        QCOMPARE(m_files->storedAttribute("Holidays", "DayStartTime"), QStringLiteral("07:00"));
        night->setTime(QTime(18, 45));
        QCOMPARE(m_files->storedAttribute("Holidays", "NightStartTime"), QStringLiteral("18:45"));
        // The open settings must hold the new time too, not just the file.
        QCOMPARE(m_files->common->HolidaySetting()->dayTime(), QStringLiteral("07:00"));
    }

    void screenshot() {
        openPage();
        calendar().showMonth(2012, 12);
        // The qualified name is needed because this slot has the same name and hides the free
        // function. December 2012 is shown so that the picture has a painted holiday.
        q4726::test::screenshot(*m_form, QStringLiteral("holiday_form.png"));
    }
};

// Supplies main() with an application object, which widgets need. The moc include below it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestHolidays)
#include "tst_holidays.moc"
