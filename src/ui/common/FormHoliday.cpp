/*
 * Sets the calendar above two time pickers and ties both to a holiday controller built on the
 * calendar's own controller. A picked time goes to the controller, which writes it to the bound
 * day/night object. A new binding comes back through timesChanged to showTimes, which refills the
 * pickers. Until an object is bound the pickers stay disabled.
 */
#include "ui/common/FormHoliday.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/StyleComponents.h"
#include "ui/common/FormCalendar.h"
#include "ui/common/HolidayController.h"

namespace q4726 {

namespace {

QTimeEdit* timePicker(QWidget* parent, const QString& name) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setMinimumWidth(100);
    return picker;
}

} // namespace

// The calendar must be created first, because the controller takes a reference to the calendar's
// controller; the member order in the class ensures this.
TFormHoliday::TFormHoliday(QWidget* parent)
    : QWidget(parent), m_calendar(new TFormCalendar(this)),
      m_controller(new THolidayController(*m_calendar->controller(), this)) {
    setObjectName(QStringLiteral("FormHoliday"));

    m_group = new QGroupBox(Translate(QStringLiteral("Holiday Day/Night Setting")), this);
    m_group->setObjectName(QStringLiteral("gbDayNightSetting"));
    m_day = timePicker(m_group, QStringLiteral("DayTimePicker"));
    m_night = timePicker(m_group, QStringLiteral("NightTimePicker"));
    auto* times = new QFormLayout(m_group);
    times->addRow(Translate(QStringLiteral("Day Start Time")), m_day);
    times->addRow(Translate(QStringLiteral("Night Start Time")), m_night);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(m_group, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(m_day, &QTimeEdit::timeChanged, this,
            [this](const QTime& time) { m_controller->setTime(THolidayController::Part::Day, time); });
    connect(m_night, &QTimeEdit::timeChanged, this,
            [this](const QTime& time) { m_controller->setTime(THolidayController::Part::Night, time); });
    connect(m_controller, &THolidayController::timesChanged, this, &TFormHoliday::showTimes);
    // No binding exists yet, so this first call disables both pickers and shows 00:00.
    showTimes();
    StyleComponents(this);
}

void TFormHoliday::bindCommon(TCommonBase& common) {
    m_controller->bindCommon(common);
}

void TFormHoliday::showTimes() {
    // A stored time that is no time of day (a disabled "24:00") shows as 00:00 and stays stored until the
    // user picks a time.
    const struct {
        QTimeEdit* picker;
        THolidayController::Part part;
    } pickers[] = {{m_day, THolidayController::Part::Day}, {m_night, THolidayController::Part::Night}};
    for (const auto& p : pickers) {
        const QTime time = m_controller->time(p.part);
        // Without the block, setTime would emit timeChanged and the shown value would be written
        // back: a stored "24:00" would turn into "00:00" just by being displayed.
        const QSignalBlocker block(p.picker);
        p.picker->setEnabled(m_controller->dayNight() != nullptr);
        p.picker->setTime(time.isValid() ? time : QTime(0, 0));
    }
}

} // namespace q4726
