#pragma once

#include <QWidget>

class QDateEdit;
class QListView;
class QPushButton;
class QToolButton;

namespace q4726 {

class TCalendarController;

// The month grid of 42 day buttons (s1 to s42, Sunday first), the month steps and the holiday list. All
// logic is the controller's; the form draws it and passes the clicks on.
class TFormCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TFormCalendar(QWidget* parent = nullptr);

    TCalendarController* controller() const { return m_controller; }

    QPushButton* dayButton(int i) const { return m_days.at(i - 1); }
    QPushButton* headerButton(int i) const { return m_headers.at(i - 1); }
    QToolButton* backMonthButton() const { return m_back; }
    QToolButton* nextMonthButton() const { return m_next; }
    QDateEdit* datePicker() const { return m_picker; }
    QListView* holidayList() const { return m_list; }
    QPushButton* removeButton() const { return m_remove; }

    // Removes the holidays selected in the list.
    void removeSelected();

private:
    void redraw();

    TCalendarController* m_controller;
    QList<QPushButton*> m_headers;
    QList<QPushButton*> m_days;
    QToolButton* m_back;
    QToolButton* m_next;
    QDateEdit* m_picker;
    QListView* m_list;
    QPushButton* m_remove;
};

} // namespace q4726
