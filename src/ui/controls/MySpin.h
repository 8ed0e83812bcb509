#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <memory>

#include "ui/controls/SpinLogic.h"

namespace q4726 {

// A button that clicks again and again while held, at the pauses of RepeatSchedule. It clicks once more
// on release over it, as any button does.
class TMyTimerSpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Arrow { Up, Down };
    TMyTimerSpeedButton(Arrow arrow, QWidget* parent = nullptr);
    ~TMyTimerSpeedButton() override;

    // Where the repeat timer comes from; it is made at the first press.
    void setTimerFactory(RepeatTimerFactory factory) { m_factory = std::move(factory); }
    void setRepeats(bool on) { m_repeats = on; }
    bool repeats() const { return m_repeats; }
    void setFocusMark(bool on);
    bool focusMark() const { return m_focusMark; }
    void setGlyph(const QPixmap& glyph);
    // The timer while the button has one (from its first press on).
    RepeatTimer* timer() const { return m_timer.get(); }

    QSize sizeHint() const override { return {15, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void repeat();
    void stopRepeating();

    Arrow m_arrow;
    QPixmap m_glyph;
    RepeatTimerFactory m_factory;
    std::unique_ptr<RepeatTimer> m_timer;
    RepeatSchedule m_schedule;
    bool m_repeats = true;
    bool m_focusMark = false;
};

// The up and down buttons of a spin edit, up above down. A press gives the focus to the focus control.
class TMySpinButton : public QWidget {
    Q_OBJECT

public:
    explicit TMySpinButton(QWidget* parent = nullptr);

    TMyTimerSpeedButton* upButton() const { return m_up; }
    TMyTimerSpeedButton* downButton() const { return m_down; }
    // The button that Space clicks while the spin button itself has the focus.
    TMyTimerSpeedButton* markedButton() const { return m_marked; }
    void setFocusControl(QWidget* control) { m_focusControl = control; }
    QWidget* focusControl() const { return m_focusControl; }
    void setUpGlyph(const QPixmap& glyph) { m_up->setGlyph(glyph); }
    void setDownGlyph(const QPixmap& glyph) { m_down->setGlyph(glyph); }
    void setTimerFactory(const RepeatTimerFactory& factory);

    QSize sizeHint() const override { return {20, 25}; }
    QSize minimumSizeHint() const override { return {15, 4}; }

signals:
    void upClicked();
    void downClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pressed(TMyTimerSpeedButton* button);
    void mark(TMyTimerSpeedButton* button);
    void placeButtons();

    TMyTimerSpeedButton* m_up;
    TMyTimerSpeedButton* m_down;
    TMyTimerSpeedButton* m_marked;
    QPointer<QWidget> m_focusControl;
};

// A number box with up and down buttons: limits, a step, leading zeros or hexadecimal, an optional text
// for "below the minimum", and a carry into a linked edit. Its text changes raise textChanged.
class TVKOSpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TVKOSpinEdit(QWidget* parent = nullptr);

    // The value read from the text, and shown (limited) into it. Set the limits first: both are 0 at the
    // start, which holds every value at 0.
    int value() const;
    void setValue(int value);

    int minValue() const { return m_logic.minValue; }
    void setMinValue(int v) { m_logic.minValue = v; }
    int maxValue() const { return m_logic.maxValue; }
    void setMaxValue(int v) { m_logic.maxValue = v; }
    int increment() const { return m_logic.increment; }
    void setIncrement(int v) { m_logic.increment = v; }
    int leadingZeros() const { return m_logic.leadingZeros; }
    void setLeadingZeros(int digits);
    bool showHex() const { return m_logic.showHex; }
    void setShowHex(bool on);
    bool editorEnabled() const { return m_logic.editorEnabled; }
    void setEditorEnabled(bool on) { m_logic.editorEnabled = on; }
    bool useDefaultText() const { return m_logic.useDefaultText; }
    void setUseDefaultText(bool on) { m_logic.useDefaultText = on; }
    QString defaultText() const { return m_logic.defaultText; }
    void setDefaultText(const QString& text) { m_logic.defaultText = text; }
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }
    // The edit that takes a carry or a borrow; a link that would lead back to this edit is refused.
    TVKOSpinEdit* linkSpinUpper() const { return m_linkUpper; }
    bool setLinkSpinUpper(TVKOSpinEdit* upper);

    TMySpinButton* button() const { return m_button; }
    void setRepeatTimerFactory(const RepeatTimerFactory& factory) { m_button->setTimerFactory(factory); }

    virtual bool acceptsChar(QChar c) const;

public slots:
    virtual void stepUp();
    virtual void stepDown();

protected:
    // The refusal a read-only step or a dropped character makes.
    virtual void beep();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Link;
    bool mayCutOrPaste() const { return m_logic.editorEnabled && !isReadOnly(); }
    // Inserts clipboard text only when every character of it could have been typed.
    void pasteFiltered(bool selection);
    void placeButton();
    // Shows a value that may lie beyond the integer range after a step.
    void showValue(qint64 value);

    SpinLogic m_logic;
    TMySpinButton* m_button;
    QPointer<TVKOSpinEdit> m_linkUpper;
    // The text before the latest edit, to restore when an edit brought in what could not be typed.
    QString m_shown;
    bool m_autoSelect = true;
};

} // namespace q4726
