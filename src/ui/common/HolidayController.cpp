/*
 * Carries holidays and start times between the calendar, the common settings and the bound
 * day/night object. Days added or removed in the calendar run through passOn, which reports a
 * failed write and then redraws the grid from the stored rows. Times are kept as text and
 * converted on each read and write, so no second copy can go stale.
 */
#include "ui/common/HolidayController.h"

#include "model/Prompter.h"
#include "model/groups/PropDayNight.h"
#include "model/project/CommonComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "ui/common/CalendarController.h"

namespace q4726 {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

} // namespace

THolidayController::THolidayController(TCalendarController& calendar, QObject* parent)
    : QObject(parent), m_calendar(calendar) {}

void THolidayController::bindCommon(TCommonBase& common) {
    BindDayNight(common.HolidaySetting());
    // The handlers keep a reference to common, so it must live as long as they can be called.
    // Binding other settings replaces both handlers.
    m_calendar.OnAddHoliday = [this, &common](const QDate& date) {
        passOn(common, [&] { common.AddHoliday(date); });
    };
    m_calendar.OnRemoveHoliday = [this, &common](const QDate& date) {
        passOn(common, [&] { common.DeleteHoliday(date); });
    };
    showStored(common);
}

void THolidayController::showStored(TCommonBase& common) {
    m_calendar.ClearHolidays();
    for (int i = 1; i <= common.HolidayCount(); ++i) {
        // Each holiday has its own try, so one unreadable entry does not drop those after it.
        try {
            m_calendar.AddHolidayDate(common.GetHoliday(i));
        } catch (const std::exception&) {
            // A stored text that is no date cannot be shown on the grid; the file keeps it.
        }
    }
}

void THolidayController::passOn(TCommonBase& common, const std::function<void()>& change) {
    try {
        change();
    } catch (const std::exception& e) {
        // The change stays pending in the common rows and goes out with the next write that succeeds;
        // the grid shows those rows.
        const auto* error = dynamic_cast<const Error*>(&e);
        // An Error brings its message as a QString; the text of another exception is read as
        // UTF-8.
        askUser(Prompter, TPromptKind::Error, Translate(QStringLiteral("Utilitário de Configuração: Erro")),
                error ? error->message() : QString::fromUtf8(e.what()), pbOk);
        showStored(common);
    }
}

// The signal goes out for null too, so that listeners can disable their fields. The object is held
// weakly: once it is destroyed, time() returns an invalid time and setTime() returns false.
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
