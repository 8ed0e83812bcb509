#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>

namespace q4726 {

// The holidays as the list shows them: one row per holiday, the date in the short date format, the date
// itself under Qt::UserRole.
class THolidayListModel : public QAbstractListModel {
public:
    explicit THolidayListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setDates(const QList<QDate>& dates);

private:
    QList<QDate> m_dates;
};

// A month of 42 day cells, Sunday first, and the holiday list behind it. Every add and remove is passed on
// through the two events, so that the stored holidays follow.
class TCalendarController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDayCells = 42;

    struct DayCell {
        bool enabled = false;
        int day = 0; // 0 for a blank cell
        bool holiday = false;
    };

    explicit TCalendarController(QObject* parent = nullptr);

    std::function<void(const QDate&)> OnAddHoliday;
    std::function<void(const QDate&)> OnRemoveHoliday;

    // The days counted from 30 December 1899, as the holiday list keeps them.
    static int dateSerial(const QDate& date);
    static QDate dateFromSerial(int serial);

    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    // The first day of the shown month.
    QDate shownDate() const { return QDate(m_year, m_month, 1); }
    void showMonth(int year, int month);
    void showDate(const QDate& date) { showMonth(date.year(), date.month()); }
    void nextMonth();
    void previousMonth();

    // 1 Sunday to 7 Saturday.
    int firstWeekday() const;
    // Cell i from 1 to 42.
    DayCell cell(int i) const;
    // A click on cell i: a holiday is removed, any other day is made one (and announced even when listed).
    void clickDay(int i);

    void AddHolidayDate(const QDate& date);
    void RemoveHolidayDate(const QDate& date);
    void ClearHolidays();
    bool isHoliday(const QDate& date) const;
    QList<QDate> holidays() const;
    THolidayListModel* holidayModel() { return &m_model; }

    // Removes the holidays at the given list rows; gives the row to select afterwards, -1 for none.
    int removeRows(QList<int> rows);

signals:
    // The grid or the list is to be drawn again.
    void changed();

private:
    void refill();

    int m_year;
    int m_month;
    // Sorted as text, as the form always kept them; for the dates in use this is date order.
    QStringList m_holidays;
    THolidayListModel m_model;
};

} // namespace q4726
