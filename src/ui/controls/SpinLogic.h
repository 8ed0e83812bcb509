#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

namespace q4726 {

// The spin edit above which a limited value carries or borrows, seen through what a limit needs of it.
class SpinLink {
public:
    virtual ~SpinLink() = default;
    virtual int linkValue() const = 0;
    // Shows the value the way the linked edit itself shows a set value: limited, possibly carrying further.
    virtual void setLinkValue(int value) = 0;
    virtual int linkMinValue() const = 0;
    virtual int linkMaxValue() const = 0;
};

// What a spin edit shows and reads, without any widget: limits, step, text form and typed characters.
struct SpinLogic {
    int minValue = 0;
    int maxValue = 0;
    int increment = 1;
    int leadingZeros = 0;
    bool showHex = false;
    bool editorEnabled = true;
    bool useDefaultText = false;
    QString defaultText;
    QChar decimalSeparator = QLatin1Char('.');

    // The text that shows value: the default text below the minimum when that is on, else the limited
    // value in decimal or upper-case hexadecimal, padded with zeros to leadingZeros digits.
    QString text(qint64 value, SpinLink* link = nullptr) const;
    // The value text reads as: the minimum less one step for the default text, a hexadecimal text that is
    // not one gives the minimum, a decimal text that is not one gives 0.
    int value(const QString& text) const;
    // The value kept within the limits. Passing a limit moves the linked edit by one, and this value wraps
    // to the other limit when the linked edit still had room (with link null nothing wraps).
    int limit(qint64 value, SpinLink* link = nullptr) const;
    // Whether a typed character may go into the text.
    bool acceptsChar(QChar c) const;
    // The number in its shown form, no limits or default text applied.
    QString format(qint64 value) const;
};

// The pauses of a held spin button: 170 ms to the first repeat, then 100 ms shrinking by 3 ms at every
// repeat while above 5 ms, so 100, 97, ... 7, 4, 4, ...
class RepeatSchedule {
public:
    static constexpr int kFirstDelay = 170;
    static constexpr int kFirstInterval = 100;
    static constexpr int kShrink = 3;
    static constexpr int kFloor = 5;

    // Starts over for a new press: the delay to the first repeat.
    int start() {
        m_interval = kFirstInterval;
        return kFirstDelay;
    }
    // At a repeat: the delay to the next one.
    int next() {
        const int now = m_interval;
        if (m_interval > kFloor)
            m_interval -= kShrink;
        return now;
    }

private:
    int m_interval = kFirstInterval;
};

// The timer behind a held button, replaceable so that tests step it instead of waiting. start() arms it
// (again) to fire every ms milliseconds until stop().
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> timeout;
};

using RepeatTimerFactory = std::function<std::unique_ptr<RepeatTimer>()>;

} // namespace q4726
