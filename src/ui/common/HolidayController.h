#pragma once

#include <QObject>
#include <QPointer>
#include <QTime>
#include <functional>

#include "model/groups/PropDayNight.h"

namespace q4726 {

class IPrompter;
class TCalendarController;
class TCommonBase;

// The holiday page without its widgets: the calendar's holidays wired to the common settings, and the two
// start times of the bound day/night object.
class THolidayController : public QObject {
    Q_OBJECT
public:
    enum class Part { Day, Night };

    explicit THolidayController(TCalendarController& calendar, QObject* parent = nullptr);

    // Where a failed write is told; the installed prompter when null.
    IPrompter* Prompter = nullptr;

    // Binds the day/night object, passes every add and remove of the calendar to the common settings and
    // fills the calendar with the stored holidays.
    void bindCommon(TCommonBase& common);
    void BindDayNight(TPropDayNight* object);
    TPropDayNight* dayNight() const { return m_dayNight; }

    // The stored time; invalid when the stored text is no time of day (such as "24:00").
    QTime time(Part part) const;
    // Writes "HH:mm" at once. False when nothing is bound or the change was not stored.
    bool setTime(Part part, const QTime& time);

signals:
    void timesChanged();

private:
    void showStored(TCommonBase& common);
    // Runs a change of the stored holidays; a failed write is told to the user.
    void passOn(TCommonBase& common, const std::function<void()>& change);

    TCalendarController& m_calendar;
    QPointer<TPropDayNight> m_dayNight;
};

} // namespace q4726
