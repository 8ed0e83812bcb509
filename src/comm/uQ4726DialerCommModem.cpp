/*
 * Places a call as a small state machine, driven by the lines the modem sends and by two
 * single-shot timers. Each attempt resets the modem, dials after its OK and then waits for a
 * result line; a failure or a silent modem leads to another attempt or to the end of the call. The
 * state is updated before a call event is raised, so a handler may call back into the object.
 * Closing the device is reported later through the event loop, not from inside the close.
 */
#include "comm/uQ4726DialerCommModem.h"

#include <QMetaObject>

namespace q4726 {

namespace {

// Compares whole lines, so it relies on feed having trimmed them and made them upper case; an
// echoed "ATD" line cannot match.
bool failsTheAttempt(const QString& line) {
    static const char* const results[] = {"BUSY",        "NO CARRIER",   "NO ANSWER",
                                          "NO DIALTONE", "NO DIAL TONE", "ERROR"};
    for (const char* result : results)
        if (line == QLatin1String(result))
            return true;
    return false;
}

} // namespace

THayesModem::THayesModem(QSerialPort* serial, QObject* parent) : QObject(parent), m_serial(serial) {
    m_retryWait.setSingleShot(true);
    // Qt's default coarse timers may be off by about 5 percent, which is 250 ms on a 5000 ms wait.
    m_retryWait.setTimerType(Qt::PreciseTimer);
    m_responseTimer.setTimerType(Qt::PreciseTimer);
    m_retryWait.setInterval(kDefaultRetryWait);
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(kDefaultResponseTimeout);
    connect(&m_retryWait, &QTimer::timeout, this, [this] { startAttempt(); });
    connect(&m_responseTimer, &QTimer::timeout, this, [this] { attemptFailed(); });
    // A device that goes away (a USB modem unplugged) ends the call as a failure.
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ResourceError || m_state == CallState::Idle)
            return;
        // With the timers stopped and the state idle, the handler cannot meet a late retry, and a
        // cancelCall from it returns false.
        stopTimers();
        m_state = CallState::Idle;
        if (onCallFailed)
            onCallFailed(false);
        closePort();
    });
}

void THayesModem::dial(const QString& number, int attempts) {
    stopTimers();
    m_number = number;
    // At least one attempt is made, even when 0 is passed.
    m_attempts = attempts < 1 ? 1 : attempts;
    m_attempt = 0;
    m_rate = 0;
    if (!m_serial->isOpen() && !m_serial->open(QIODevice::ReadWrite)) {
        // The failure is raised before dial returns, and no port-closed event follows because
        // nothing was opened.
        m_state = CallState::Idle;
        if (onCallFailed)
            onCallFailed(false);
        return;
    }
    startAttempt();
}

void THayesModem::startAttempt() {
    ++m_attempt;
    m_lineBuffer.clear();
    m_state = CallState::Resetting;
    // Input left from the previous attempt is dropped, so that a late answer is not taken for the
    // reply to this reset.
    m_serial->clear(QSerialPort::Input);
    send(kAtReset);
    m_responseTimer.start();
}

void THayesModem::send(const char* line) {
    m_serial->write(line);
}

void THayesModem::sendDial() {
    m_state = CallState::Dialling;
    m_serial->write(QByteArray("ATD") + m_number.toLatin1() + "\r\n");
    // Dialling gets a full response time of its own: with the default, up to 60 s for the reset
    // and another 60 s for the result.
    m_responseTimer.start();
}

void THayesModem::feed(const QByteArray& bytes) {
    // Reads may split a line anywhere: "CONN" stays buffered until "ECT 2400" and its line end
    // arrive. The line feed after a carriage return only makes an empty line, which is skipped.
    m_lineBuffer += bytes;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_lineBuffer.size(); ++i) {
            if (m_lineBuffer[i] == '\r' || m_lineBuffer[i] == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        const QString line = QString::fromLatin1(m_lineBuffer.left(end)).trimmed().toUpper();
        // Removed before onLine runs, because onLine may clear the whole buffer.
        m_lineBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            onLine(line);
    }
}

void THayesModem::onLine(const QString& line) {
    // Echoed command lines and anything the state does not wait for are passed over.
    switch (m_state) {
    case CallState::Resetting:
        if (line == QLatin1String("OK")) {
            m_responseTimer.stop();
            sendDial();
        } else if (line == QLatin1String("ERROR")) {
            attemptFailed();
        }
        break;
    case CallState::Dialling:
        if (line.startsWith(QLatin1String("CONNECT"))) {
            m_responseTimer.stop();
            // "CONNECT 2400", "CONNECT 9600/ARQ"; a plain "CONNECT" runs at the line's rate.
            QString digits;
            for (const QChar c : line.mid(7).trimmed()) {
                if (!c.isDigit())
                    break;
                digits += c;
            }
            // For "CONNECT 9600/ARQ" the loop stops at the slash and the rate is 9600.
            m_rate = digits.isEmpty() ? int(m_serial->baudRate()) : digits.toInt();
            m_state = CallState::Connected;
            // Bytes that came in the same read after the CONNECT line are dropped, which also ends
            // the loop in feed.
            m_lineBuffer.clear();
            if (onCallConnected)
                onCallConnected(m_rate);
        } else if (failsTheAttempt(line)) {
            attemptFailed();
        }
        break;
    case CallState::Idle:
    case CallState::WaitingToRetry:
    case CallState::Connected:
        break;
    }
}

void THayesModem::attemptFailed() {
    m_responseTimer.stop();
    // Attempts count from 1: with three allowed, failures of the first and second wait for a retry
    // and the third ends the call. The device stays open in between.
    if (m_attempt < m_attempts) {
        m_state = CallState::WaitingToRetry;
        m_retryWait.start();
        return;
    }
    m_state = CallState::Idle;
    if (onCallFailed)
        onCallFailed(false);
    closePort();
}

void THayesModem::stopTimers() {
    m_retryWait.stop();
    m_responseTimer.stop();
}

bool THayesModem::cancelCall() {
    if (m_state == CallState::Idle)
        return false;
    // Taken before the state is overwritten. Waiting for a retry counts as placing too, while
    // ending a held call raises no onCallFailed.
    const bool placing = m_state != CallState::Connected;
    stopTimers();
    m_state = CallState::Idle;
    if (m_serial->isOpen()) {
        // Any character ends the dialling; a dropped DTR ends a call that is held.
        if (placing)
            m_serial->write("\r");
        m_serial->setDataTerminalReady(false);
    }
    if (placing && onCallFailed)
        onCallFailed(true);
    closePort();
    return true;
}

void THayesModem::closePort() {
    if (m_serial->isOpen()) {
        // Closing drops what is still buffered: the last command lines must reach the modem first.
        m_serial->flush();
        m_serial->close();
    }
    if (m_closeQueued)
        return;
    // Several closes before the event loop runs share one event, and it is queued even if the
    // device was already closed.
    m_closeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the handler runs, so a close made inside it queues an event of its
            // own.
            m_closeQueued = false;
            if (onPortClosed)
                onPortClosed();
        },
        Qt::QueuedConnection);
}

} // namespace q4726
