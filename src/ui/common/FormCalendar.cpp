/*
 * Builds the calendar form and connects it to a TCalendarController, which holds the shown month
 * and the holidays. Clicks on days, arrows, the picker and the list call the controller; its
 * changed() signal leads back to redraw(), which reads each cell and repaints the buttons. The
 * widgets keep no holiday data of their own. Where code sets the picker itself, its signals are
 * blocked so that the change does not return as a user's choice.
 */
#include "ui/common/FormCalendar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/common/CalendarController.h"

namespace q4726 {

namespace {

const QColor kHolidayColour(0xFF, 0x00, 0x00);

QToolButton* monthStep(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFixedSize(26, 26);
    QPalette palette = button->palette();
    // Which text role paints the arrow can depend on the style, so both are set.
    palette.setColor(QPalette::ButtonText, Qt::red);
    palette.setColor(QPalette::WindowText, Qt::red);
    button->setPalette(palette);
    return button;
}

} // namespace

// The controller is created before the widgets because the list takes its model from it and the
// signals connect to it. The form is its parent and deletes it.
TFormCalendar::TFormCalendar(QWidget* parent) : QWidget(parent), m_controller(new TCalendarController(this)) {
    setObjectName(QStringLiteral("FormCalendar"));

    auto* calendar = new QWidget(this);
    calendar->setObjectName(QStringLiteral("pnlCalendar"));
    auto* calendarLayout = new QVBoxLayout(calendar);
    calendarLayout->setContentsMargins(0, 0, 0, 0);

    auto* month = new QHBoxLayout;
    m_back = monthStep(calendar, Qt::LeftArrow, QStringLiteral("sbBackMonth"));
    m_next = monthStep(calendar, Qt::RightArrow, QStringLiteral("sbNextMonth"));
    m_picker = new QDateEdit(calendar);
    m_picker->setObjectName(QStringLiteral("DateTimePicker"));
    m_picker->setDisplayFormat(QStringLiteral("MMMM,  yyyy"));
    m_picker->setCalendarPopup(true);
    m_picker->setMinimumWidth(209);
    month->addWidget(m_back);
    month->addWidget(m_picker, 1);
    month->addWidget(m_next);
    calendarLayout->addLayout(month);

    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    const QLocale locale;
    for (int column = 0; column < 7; ++column) {
        // Sunday first; Qt counts Monday as 1 and Sunday as 7.
        const int qtDay = column == 0 ? 7 : column;
        auto* header = new QPushButton(locale.dayName(qtDay, QLocale::ShortFormat), calendar);
        // The day names are buttons so that they match the grid below, but disabled because they
        // do nothing.
        header->setEnabled(false);
        header->setFocusPolicy(Qt::NoFocus);
        header->setMinimumSize(41, 21);
        grid->addWidget(header, 0, column);
        m_headers.append(header);
    }
    for (int i = 1; i <= TCalendarController::kDayCells; ++i) {
        auto* day = new QPushButton(calendar);
        day->setObjectName(QStringLiteral("s%1").arg(i));
        day->setMinimumSize(41, 20);
        // Lets the palette's button colour fill the background, which redraw() uses to mark
        // holidays.
        day->setAutoFillBackground(true);
        // Row 0 holds the day names. Cell 7 lands in row 1, column 6, cell 8 in row 2, column 0,
        // and cell 42 in row 6, column 6.
        grid->addWidget(day, 1 + (i - 1) / 7, (i - 1) % 7);
        // Buttons are appended in cell order, so cell i is m_days[i - 1], as redraw() expects.
        m_days.append(day);
        connect(day, &QPushButton::clicked, this, [this, i] { m_controller->clickDay(i); });
    }
    calendarLayout->addLayout(grid);
    calendarLayout->addStretch();

    auto* holidays = new QWidget(this);
    holidays->setObjectName(QStringLiteral("pnlHoliday"));
    auto* holidayLayout = new QVBoxLayout(holidays);
    holidayLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(Translate(QStringLiteral("Holiday")), holidays);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShape(QFrame::Panel);
    m_list = new QListView(holidays);
    m_list->setObjectName(QStringLiteral("lbHoliday"));
    // A click toggles one row and leaves the others selected, so several holidays can be removed
    // together.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_controller->holidayModel());
    m_remove = new QPushButton(Translate(QStringLiteral("Remove Holiday")), holidays);
    m_remove->setObjectName(QStringLiteral("fcBtnRemoveHoliday"));
    holidayLayout->addWidget(caption);
    holidayLayout->addWidget(m_list, 1);
    holidayLayout->addWidget(m_remove);
    holidays->setMinimumWidth(111);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(calendar);
    layout->addWidget(holidays, 1);

    connect(m_back, &QToolButton::clicked, m_controller, &TCalendarController::previousMonth);
    connect(m_next, &QToolButton::clicked, m_controller, &TCalendarController::nextMonth);
    connect(m_picker, &QDateEdit::dateChanged, m_controller, [this](const QDate& date) {
        // Choosing another day of the month already shown needs no new grid, so it is left alone.
        if (date.year() != m_controller->shownYear() || date.month() != m_controller->shownMonth())
            m_controller->showDate(date);
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QDate date = index.data(Qt::UserRole).toDate();
        // This must come before the picker is set: when the month changes, redraw() puts the
        // picker on the first of the month. For a holiday on 25 December it first shows 1
        // December, and the lines below then move it to the 25th.
        m_controller->showDate(date);
        const QSignalBlocker block(m_picker);
        m_picker->setDate(date);
    });
    connect(m_remove, &QPushButton::clicked, this, &TFormCalendar::removeSelected);
    connect(m_controller, &TCalendarController::changed, this, &TFormCalendar::redraw);
    // Nothing has emitted changed() yet, so the first drawing is called directly.
    redraw();
}

void TFormCalendar::removeSelected() {
    // The row numbers are copied out first because removeRows() resets the model, which
    // invalidates the indexes and clears the selection.
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows.append(index.row());
    const int select = m_controller->removeRows(rows);
    // With -1 the list is empty or nothing was removed, and no row is selected.
    if (select >= 0)
        m_list->selectionModel()->select(m_controller->holidayModel()->index(select),
                                         QItemSelectionModel::ClearAndSelect);
}

void TFormCalendar::redraw() {
    const QDate shown = m_controller->shownDate();
    // The picker is moved only when its month differs, so a day the user picked within the shown
    // month is kept.
    if (m_picker->date().year() != shown.year() || m_picker->date().month() != shown.month()) {
        const QSignalBlocker block(m_picker);
        m_picker->setDate(shown);
    }
    const QPalette standard = palette();
    for (int i = 1; i <= TCalendarController::kDayCells; ++i) {
        QPushButton* button = m_days.at(i - 1);
        const TCalendarController::DayCell cell = m_controller->cell(i);
        button->setEnabled(cell.enabled);
        button->setDown(false);
        button->setText(cell.enabled ? QString::number(cell.day) : QString());
        // Starting again from the form's palette and font clears the red and bold from a button
        // that marked a holiday before, in another month or before its removal.
        QPalette colours = standard;
        QFont font = this->font();
        if (cell.holiday) {
            colours.setColor(QPalette::Button, kHolidayColour);
            colours.setColor(QPalette::ButtonText, Qt::white);
            font.setBold(true);
        }
        button->setPalette(colours);
        button->setFont(font);
    }
}

} // namespace q4726
