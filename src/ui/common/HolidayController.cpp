#include "ui/common/HolidayController.h"

#include "model/groups/PropDayNight.h"
#include "model/project/CommonComponent.h"
#include "ui/common/CalendarController.h"

namespace q4726 {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

} // namespace

THolidayController::THolidayController(TCalendarController& calendar, QObject* parent)
    : QObject(parent), m_calendar(calendar) {}

void THolidayController::bindCommon(TCommonBase& common) {
    BindDayNight(common.HolidaySetting());
    m_calendar.OnAddHoliday = [&common](const QDate& date) { common.AddHoliday(date); };
    m_calendar.OnRemoveHoliday = [&common](const QDate& date) { common.DeleteHoliday(date); };
    m_calendar.ClearHolidays();
    for (int i = 1; i <= common.HolidayCount(); ++i) {
        try {
            m_calendar.AddHolidayDate(common.GetHoliday(i));
        } catch (const std::exception&) {
            // A stored text that is no date cannot be shown on the grid; the file keeps it.
        }
    }
}

void THolidayController::BindDayNight(TPropDayNight* object) {
    m_dayNight = object;
    emit timesChanged();
}

QTime THolidayController::time(Part part) const {
    if (!m_dayNight)
        return {};
    const QString text = part == Part::Day ? m_dayNight->dayTime() : m_dayNight->nightTime();
    return QTime::fromString(text, kTimeFormat);
}

bool THolidayController::setTime(Part part, const QTime& time) {
    if (!m_dayNight || !time.isValid())
        return false;
    const QString text = time.toString(kTimeFormat);
    return part == Part::Day ? m_dayNight->setDayTime(text) : m_dayNight->setNightTime(text);
}

} // namespace q4726
