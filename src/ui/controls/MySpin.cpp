/*
 * Builds a number edit from a line edit and a pair of arrow buttons that repeat while held. A
 * press or a timer tick becomes a click, the pair passes it on as upClicked or downClicked, and
 * the edit steps its value and rewrites its text. The text is the only store of the value: it is
 * parsed through m_logic on each read and formatted through it on each write. Keys, pastes and
 * other edits are checked against the accepted characters, and limits are looked at again when the
 * focus leaves.
 */
#include "ui/controls/MySpin.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace q4726 {

namespace {

// Serves as the least width of the button pair, as part of the text's right margin and as the
// button's width inside the edit, so the three change together.
constexpr int kButtonWidth = 15;
constexpr int kTextGap = 2;

// Puts a QTimer behind the RepeatTimer interface. It is not single-shot, so it keeps firing until
// it is stopped or started again with another interval.
class QtRepeatTimer : public RepeatTimer {
public:
    QtRepeatTimer() {
        // The callback is looked up at each tick because it is assigned after construction. The
        // timer is a member, so the connection ends with this object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

// TMyTimerSpeedButton

TMyTimerSpeedButton::TMyTimerSpeedButton(Arrow arrow, QWidget* parent)
    : QAbstractButton(parent), m_arrow(arrow) {
    setFocusPolicy(Qt::NoFocus);
    // The factory is not called until the first repeating press, so one set later than that no
    // longer has an effect on this button.
    m_factory = [] { return std::make_unique<QtRepeatTimer>(); };
}

TMyTimerSpeedButton::~TMyTimerSpeedButton() = default;

void TMyTimerSpeedButton::setFocusMark(bool on) {
    if (m_focusMark == on)
        return;
    m_focusMark = on;
    update();
}

void TMyTimerSpeedButton::setGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    update();
}

void TMyTimerSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &p, this);

    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    if (!m_glyph.isNull()) {
        // The size is in logical pixels: a 32-pixel glyph with a device ratio of 2 is centred and
        // drawn as 16.
        const QSize size = m_glyph.deviceIndependentSize().toSize();
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2) + shift,
                           size);
        p.drawPixmap(target, m_glyph);
    } else {
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = rect().adjusted(3, 2, -3, -2).translated(shift);
        style()->drawPrimitive(m_arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp
                                                    : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
    }
    // The button refuses the focus itself, so the mark shows only while the parent holds the
    // keyboard.
    if (m_focusMark && parentWidget() && parentWidget()->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3).translated(isDown() ? QPoint(2, 2) : QPoint());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void TMyTimerSpeedButton::mousePressEvent(QMouseEvent* event) {
    // The base class has to run first, as it decides whether the button goes down; a right click
    // leaves it up and starts no repeat. It also emits clicked on release, so a hold with three
    // ticks that ends over the button steps four times.
    QAbstractButton::mousePressEvent(event);
    if (!m_repeats || !isDown())
        return;
    if (!m_timer) {
        m_timer = m_factory();
        m_timer->timeout = [this] { repeat(); };
    }
    m_timer->start(m_schedule.start());
}

void TMyTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped before the base class emits clicked, so that no tick can arrive while a handler
    // runs, for example one that opens a dialog.
    stopRepeating();
    QAbstractButton::mouseReleaseEvent(event);
}

// A button hidden while held may not get its release, and the timer would go on ticking.
void TMyTimerSpeedButton::hideEvent(QHideEvent* event) {
    stopRepeating();
    QAbstractButton::hideEvent(event);
}

void TMyTimerSpeedButton::stopRepeating() {
    if (m_timer)
        m_timer->stop();
}

void TMyTimerSpeedButton::repeat() {
    // Armed before the click, so a handler that hides the button can still stop the timer; arming
    // afterwards would start it again.
    m_timer->start(m_schedule.next());
    // The button is up while the held mouse is off it; the repeat waits for it to come back.
    if (!isDown())
        return;
    try {
        emit clicked(false);
    } catch (...) {
        // Without this stop, a handler that throws would be called again at the next tick.
        m_timer->stop();
        throw;
    }
}

// TMySpinButton

TMySpinButton::TMySpinButton(QWidget* parent)
    : QWidget(parent), m_up(new TMyTimerSpeedButton(TMyTimerSpeedButton::Arrow::Up, this)),
      m_down(new TMyTimerSpeedButton(TMyTimerSpeedButton::Arrow::Down, this)), m_marked(m_up) {
    setFocusPolicy(Qt::NoFocus);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_down->setObjectName(QStringLiteral("downButton"));
    // Must agree with the initial m_marked, the button that the space key clicks.
    m_up->setFocusMark(true);
    connect(m_up, &QAbstractButton::pressed, this, [this] { pressed(m_up); });
    connect(m_down, &QAbstractButton::pressed, this, [this] { pressed(m_down); });
    connect(m_up, &QAbstractButton::clicked, this, &TMySpinButton::upClicked);
    connect(m_down, &QAbstractButton::clicked, this, &TMySpinButton::downClicked);
    resize(20, 25);
    // A hidden widget gets its resize event only when shown, so the buttons are placed by hand
    // here.
    placeButtons();
}

void TMySpinButton::setTimerFactory(const RepeatTimerFactory& factory) {
    m_up->setTimerFactory(factory);
    m_down->setTimerFactory(factory);
}

void TMySpinButton::mark(TMyTimerSpeedButton* button) {
    m_marked = button;
    m_up->setFocusMark(button == m_up);
    m_down->setFocusMark(button == m_down);
}

// The focus goes to the linked control if that can take it, otherwise to the pair itself if its
// policy allows. The mouse reason matters: TVKOSpinEdit leaves its selection alone for it.
void TMySpinButton::pressed(TMyTimerSpeedButton* button) {
    mark(button);
    QWidget* control = m_focusControl;
    if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::MouseFocusReason);
    else if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
}

// click() sends no mouse event, so keys never start the repeat timer. It does emit pressed, so the
// focus handling in pressed() runs for keys as well.
void TMySpinButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        m_marked->click();
        break;
    case Qt::Key_Up:
        mark(m_up);
        m_up->click();
        break;
    case Qt::Key_Down:
        mark(m_down);
        m_down->click();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TMySpinButton::resizeEvent(QResizeEvent*) {
    placeButtons();
}

void TMySpinButton::placeButtons() {
    const int w = qMax(width(), kButtonWidth);
    // For a height of 25 the up button covers 0 to 11 and the down button starts at 11 with a
    // height of 14, so an odd pixel goes to the lower one.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, w, half);
    // The down button overlaps the up button by a pixel, as in the original pair.
    m_down->setGeometry(0, half - 1, w, height() - half + 1);
}

// TVKOSpinEdit

class TVKOSpinEdit::Link : public SpinLink {
public:
    // A short-lived bridge that lets m_logic read and set the next edit up. It does not own the
    // edit.
    explicit Link(TVKOSpinEdit* edit) : m_edit(edit) {}
    int linkValue() const override { return m_edit->value(); }
    // Goes through setValue(), which uses that edit's own link in turn, so a change can travel up
    // a whole chain.
    void setLinkValue(int value) override { m_edit->setValue(value); }
    int linkMinValue() const override { return m_edit->minValue(); }
    int linkMaxValue() const override { return m_edit->maxValue(); }

private:
    TVKOSpinEdit* m_edit;
};

TVKOSpinEdit::TVKOSpinEdit(QWidget* parent) : QLineEdit(parent), m_button(new TMySpinButton(this)) {
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty())
        m_logic.decimalSeparator = point.front();
    m_button->setFocusControl(this);
    m_button->setObjectName(QStringLiteral("spinButton"));
    connect(m_button, &TMySpinButton::upClicked, this, &TVKOSpinEdit::stepUp);
    connect(m_button, &TMySpinButton::downClicked, this, &TVKOSpinEdit::stepDown);
    setAcceptDrops(false);
    setTextMargins(0, 0, kButtonWidth + kTextGap, 0);
    setText(QStringLiteral("0"));

    // Whatever way text comes in (a menu paste, an input method), it must be text that could be typed.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& now) {
        // The default text is let through whole, even if some of its characters could not be
        // typed.
        if (m_logic.useDefaultText && now == m_logic.defaultText)
            return;
        // Qt emits textEdited before textChanged, so m_shown still holds the text from before this
        // edit.
        const QString before = m_shown;
        // The inserted part is what remains between the common start and the common end. For "125"
        // turned into "12a5", head is 2 and tail is 1, which leaves "a". Bounding tail by the rest
        // after head keeps the two from overlapping, as when "11" becomes "111".
        qsizetype head = 0;
        while (head < before.size() && head < now.size() && before[head] == now[head])
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < now.size() - head &&
               before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        const QString inserted = now.mid(head, now.size() - head - tail);
        // A pure deletion inserts nothing and passes the character test, so a disabled editor has
        // to be refused separately.
        bool refused = !m_logic.editorEnabled;
        for (QChar c : inserted)
            refused = refused || !acceptsChar(c);
        if (!refused)
            return;
        // setText() does not emit textEdited, so this handler is not entered again. It moves the
        // cursor to the end, hence the step back to where the edit began.
        setText(before);
        setCursorPosition(int(head));
        beep();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) { m_shown = now; });
    // The "0" was set before textChanged was connected, so the copy is filled by hand.
    m_shown = text();
    placeButton();
}

int TVKOSpinEdit::value() const {
    return m_logic.value(text());
}

void TVKOSpinEdit::setValue(int value) {
    showValue(value);
}

// Takes 64 bits so that a step beyond the int range reaches m_logic unwrapped. The link object
// lives just for this call.
void TVKOSpinEdit::showValue(qint64 value) {
    if (m_linkUpper) {
        Link link(m_linkUpper);
        setText(m_logic.text(value, &link));
    } else {
        setText(m_logic.text(value));
    }
}

void TVKOSpinEdit::setLeadingZeros(int digits) {
    // The value is read before the setting changes, so the text is parsed under the settings it
    // was written with.
    const int v = value();
    m_logic.leadingZeros = digits;
    setValue(v);
}

// Same order as in setLeadingZeros(): read, switch, then write in the new form.
void TVKOSpinEdit::setShowHex(bool on) {
    const int v = value();
    m_logic.showHex = on;
    setValue(v);
}

// Walks up from the new edit and refuses if it meets this one, since a ring would let a change run
// round without end. If A already links to B, linking B to A returns false and keeps B's old link.
// A null pointer removes the link.
bool TVKOSpinEdit::setLinkSpinUpper(TVKOSpinEdit* upper) {
    for (TVKOSpinEdit* e = upper; e; e = e->m_linkUpper)
        if (e == this)
            return false;
    m_linkUpper = upper;
    return true;
}

bool TVKOSpinEdit::acceptsChar(QChar c) const {
    return m_logic.acceptsChar(c);
}

void TVKOSpinEdit::stepUp() {
    if (isReadOnly()) {
        beep();
        return;
    }
    // Widened before adding: 2147483647 plus 1 arrives as 2147483648 instead of overflowing.
    showValue(qint64(value()) + m_logic.increment);
}

void TVKOSpinEdit::stepDown() {
    if (isReadOnly()) {
        beep();
        return;
    }
    showValue(qint64(value()) - m_logic.increment);
}

void TVKOSpinEdit::beep() {
    QApplication::beep();
}

void TVKOSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->key() == Qt::Key_Up)
            stepUp();
        else
            stepDown();
        event->accept();
        return;
    }
    // Enter is no character for the text, but the dialog's default button still wants it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Both are taken from the base class so that mayCutOrPaste() decides first and pasted text
    // goes through the filter.
    const bool cut = event->matches(QKeySequence::Cut);
    const bool paste = event->matches(QKeySequence::Paste);
    if (cut || paste) {
        event->accept();
        if (!mayCutOrPaste())
            return;
        if (paste)
            pasteFiltered(false);
        else
            QLineEdit::cut();
        return;
    }
    const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!m_logic.editorEnabled && erases) {
        event->accept();
        beep();
        return;
    }
    // Keys without text, such as Home, skip the loop and reach the base class. One refused
    // character drops the whole event.
    const QString typed = event->text();
    for (QChar c : typed) {
        if (!acceptsChar(c)) {
            event->accept();
            beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// All or nothing: "12a" inserts nothing if "a" is refused. Accepted text replaces the current
// selection.
void TVKOSpinEdit::pasteFiltered(bool selection) {
    const QString pasted =
        QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    for (QChar c : pasted) {
        if (!acceptsChar(c)) {
            beep();
            return;
        }
    }
    insert(pasted);
}

void TVKOSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Built as for a read-only edit when nothing may change the text, so cut, paste and delete are absent.
    const bool readOnly = isReadOnly();
    if (!mayCutOrPaste())
        setReadOnly(true);
    QMenu* menu = createStandardContextMenu();
    // Restored before the menu opens, as popup() returns at once and the edit would otherwise stay
    // read-only.
    setReadOnly(readOnly);
    // The caller owns the standard menu, and nothing here waits for it, so it deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TVKOSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Accepted even when pasting is not allowed, so the base class never inserts the selection
        // unfiltered.
        event->accept();
        if (mayCutOrPaste())
            pasteFiltered(true);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TVKOSpinEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // With the mouse, the click itself places the cursor or selection. This also covers a press on
    // the arrow buttons, which pass the same reason.
    if (event->reason() == Qt::MouseFocusReason)
        return;
    // The base class selects all on a tab into the edit, so the other branch has to undo that.
    if (m_autoSelect)
        selectAll();
    else
        deselect();
}

void TVKOSpinEdit::focusOutEvent(QFocusEvent* event) {
    // A menu or another window taking the keyboard is no leaving of the edit.
    const bool leaves =
        event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (leaves) {
        const int v = value();
        // Text is rewritten only when the limit would change the value or the text is too short:
        // with leadingZeros at 4, "12" is written again. Otherwise it stays as typed. A limited
        // value still below minValue brings in the default text instead.
        const int limited = m_logic.limit(v);
        if (m_logic.useDefaultText && limited < m_logic.minValue)
            setText(m_logic.defaultText);
        else if (limited != v || text().size() < m_logic.leadingZeros)
            setValue(v);
    }
    QLineEdit::focusOutEvent(event);
}

void TVKOSpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

// The button sits inside the frame at the right edge. In an edit of 100 by 24 with a frame of 2 it
// gets x 83, y 2, width 15 and height 20; the height never falls below 4.
void TVKOSpinEdit::placeButton() {
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    m_button->setGeometry(width() - border - kButtonWidth, border, kButtonWidth,
                          qMax(4, height() - 2 * border));
}

} // namespace q4726
