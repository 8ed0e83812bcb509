/*
 * Works out which day each cell of a month grid shows and keeps the holidays as a sorted list of
 * day numbers in text form. Changes to that list go through refill(), which copies it into the
 * list model and then emits changed(), so views read matching data. Model rows and positions in
 * m_holidays are therefore the same, which removeRows() depends on.
 */
#include "ui/common/CalendarController.h"

#include <QLocale>
#include <algorithm>

namespace q4726 {

namespace {

// With this base 1 January 2000 is serial 36526.
const qint64 kSerialBase = QDate(1899, 12, 30).toJulianDay();

} // namespace

int THolidayListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a holiday row, which has no children.
    return parent.isValid() ? 0 : int(m_dates.size());
}

QVariant THolidayListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QDate& date = m_dates.at(index.row());
    if (role == Qt::DisplayRole)
        return QLocale().toString(date, QLocale::ShortFormat);
    if (role == Qt::UserRole)
        return date;
    return {};
}

void THolidayListModel::setDates(const QList<QDate>& dates) {
    // The reset makes attached views drop their selection, which is why removeRows() returns a row
    // to select again.
    beginResetModel();
    m_dates = dates;
    endResetModel();
}

TCalendarController::TCalendarController(QObject* parent) : QObject(parent) {
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
}

int TCalendarController::dateSerial(const QDate& date) {
    return int(date.toJulianDay() - kSerialBase);
}

QDate TCalendarController::dateFromSerial(int serial) {
    return QDate::fromJulianDay(kSerialBase + serial);
}

void TCalendarController::showMonth(int year, int month) {
    // An impossible month, such as 13, is ignored and the shown month stays.
    if (!QDate(year, month, 1).isValid())
        return;
    m_year = year;
    m_month = month;
    emit changed();
}

void TCalendarController::nextMonth() {
    // Counting from the first of the month carries the year over, so December 2023 leads to
    // January 2024, and no day needs clamping to a shorter month.
    const QDate next = shownDate().addMonths(1);
    showMonth(next.year(), next.month());
}

void TCalendarController::previousMonth() {
    const QDate previous = shownDate().addMonths(-1);
    showMonth(previous.year(), previous.month());
}

int TCalendarController::firstWeekday() const {
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so it becomes 1 and
    // Saturday, 6, becomes 7.
    return shownDate().dayOfWeek() % 7 + 1;
}

TCalendarController::DayCell TCalendarController::cell(int i) const {
    DayCell c;
    // If the month starts on a Saturday, firstWeekday() is 7: cell 6 gives day 0 and stays blank,
    // cell 7 is the 1st and cell 37 the 31st. No month therefore needs more than the 42 cells.
    const int day = i - firstWeekday() + 1;
    if (i < 1 || i > kDayCells || day < 1 || day > shownDate().daysInMonth())
        return c;
    c.enabled = true;
    c.day = day;
    c.holiday = isHoliday(QDate(m_year, m_month, day));
    return c;
}

void TCalendarController::clickDay(int i) {
    const DayCell c = cell(i);
    if (!c.enabled)
        return;
    const QDate date(m_year, m_month, c.day);
    if (c.holiday) {
        RemoveHolidayDate(date);
        if (OnRemoveHoliday)
            OnRemoveHoliday(date);
    } else {
        AddHolidayDate(date);
        if (OnAddHoliday)
            OnAddHoliday(date);
    }
    // The list change has already emitted changed() through refill(); this one follows the event
    // handler.
    emit changed();
}

void TCalendarController::AddHolidayDate(const QDate& date) {
    if (!date.isValid())
        return;
    const QString text = QString::number(dateSerial(date));
    // The order is that of text, not numbers, and isHoliday() searches by the same order. It
    // matches date order while the serials have equally many digits: "9999" would sort after
    // "10000".
    const auto at = std::lower_bound(m_holidays.begin(), m_holidays.end(), text);
    if (at != m_holidays.end() && *at == text)
        return;
    m_holidays.insert(at, text);
    refill();
}

void TCalendarController::RemoveHolidayDate(const QDate& date) {
    // A date that is not listed causes no reset and no signal.
    if (m_holidays.removeOne(QString::number(dateSerial(date))))
        refill();
}

void TCalendarController::ClearHolidays() {
    m_holidays.clear();
    refill();
}

bool TCalendarController::isHoliday(const QDate& date) const {
    return std::binary_search(m_holidays.begin(), m_holidays.end(), QString::number(dateSerial(date)));
}

QList<QDate> TCalendarController::holidays() const {
    QList<QDate> dates;
    for (const QString& text : m_holidays)
        dates.append(dateFromSerial(text.toInt()));
    return dates;
}

int TCalendarController::removeRows(QList<int> rows) {
    // Sorting brings repeated rows together, as unique() needs, and lets the loop run from the
    // highest row down, so a removal does not shift rows still to be handled.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int highest = -1;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= m_holidays.size())
            continue;
        const QDate date = dateFromSerial(m_holidays.at(row).toInt());
        // Here the event comes before the date leaves the list; in clickDay() it comes after.
        if (OnRemoveHoliday)
            OnRemoveHoliday(date);
        m_holidays.removeAt(row);
        highest = std::max(highest, row);
    }
    refill();
    if (highest < 0 || m_holidays.isEmpty())
        return -1;
    // Of five holidays, removing rows 1 and 3 leaves three; the highest removed row, 3, is past
    // the end, so the last row, 2, is selected.
    return std::min(highest, int(m_holidays.size()) - 1);
}

void TCalendarController::refill() {
    m_model.setDates(holidays());
    emit changed();
}

} // namespace q4726
