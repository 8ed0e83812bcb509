#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>

namespace q4726 {

// Command lines of the modem, each ended by a carriage return and a line feed.
inline constexpr char kAtCarrierFollows[] = "AT&C1\r\n";
inline constexpr char kAtAnswerAfterTwoRings[] = "ATS0=2\r\n";
inline constexpr char kAtEchoOn[] = "ATE1\r\n";
inline constexpr char kAtAnswer[] = "ATA\r\n";
inline constexpr char kAtHangUp[] = "ATH0\r\n";
inline constexpr char kAtReset[] = "ATZ\r\n";

// A Hayes modem on a serial device, placing calls: "ATZ", then "ATD" and the number; "CONNECT" (with or
// without its rate) connects the call, "BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE" or "ERROR" (or no
// answer within the response time) fail the attempt, which is tried again after the retry wait until the
// attempts are spent. Nothing here blocks: every wait is a timer.
class THayesModem : public QObject {
public:
    enum class CallState { Idle, Resetting, Dialling, WaitingToRetry, Connected };

    static constexpr int kDefaultRetryWait = 5000;
    static constexpr int kDefaultAttempts = 3;
    static constexpr int kDefaultResponseTimeout = 60000;

    // The device is not owned; the transport configures it.
    explicit THayesModem(QSerialPort* serial, QObject* parent = nullptr);

    void setRetryWait(int ms) { m_retryWait.setInterval(ms); }
    void setResponseTimeout(int ms) { m_responseTimer.setInterval(ms); }

    // Opens the device when it is closed and places the call.
    void dial(const QString& number, int attempts = kDefaultAttempts);
    // Ends the call being placed, waited on or held, and closes the device. False when there was none.
    bool cancelCall();
    // Closes the device; the port-closed event follows from the event loop, once however often this runs
    // before it.
    void closePort();

    // What the device said while the modem is in command mode.
    void feed(const QByteArray& bytes);

    CallState state() const { return m_state; }
    bool callConnected() const { return m_state == CallState::Connected; }
    int attemptsMade() const { return m_attempt; }
    int rate() const { return m_rate; }

    std::function<void(int rate)> onCallConnected;
    // cancelled: the call was ended by cancelCall.
    std::function<void(bool cancelled)> onCallFailed;
    std::function<void()> onPortClosed;

private:
    void startAttempt();
    void send(const char* line);
    void sendDial();
    void onLine(const QString& line);
    void attemptFailed();
    void stopTimers();

    QSerialPort* m_serial;
    QTimer m_retryWait;
    QTimer m_responseTimer;
    QByteArray m_lineBuffer;
    QString m_number;
    CallState m_state = CallState::Idle;
    int m_attempts = kDefaultAttempts;
    int m_attempt = 0;
    int m_rate = 0;
    bool m_closeQueued = false;
};

} // namespace q4726
