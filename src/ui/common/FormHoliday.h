#pragma once

#include <QWidget>

class QGroupBox;
class QTimeEdit;

namespace q4726 {

class TCommonBase;
class TFormCalendar;
class THolidayController;

// The holiday page: the calendar and the holiday start times of day and night.
//
// The main window makes one for the holidays node and calls bindCommon with the project's common
// settings; every change is then in Common.XML at once.
class TFormHoliday : public QWidget {
    Q_OBJECT
public:
    explicit TFormHoliday(QWidget* parent = nullptr);

    void bindCommon(TCommonBase& common);

    THolidayController* controller() const { return m_controller; }
    TFormCalendar* calendar() const { return m_calendar; }
    QTimeEdit* dayTimePicker() const { return m_day; }
    QTimeEdit* nightTimePicker() const { return m_night; }

private:
    void showTimes();

    TFormCalendar* m_calendar;
    THolidayController* m_controller;
    QGroupBox* m_group;
    QTimeEdit* m_day;
    QTimeEdit* m_night;
};

} // namespace q4726
