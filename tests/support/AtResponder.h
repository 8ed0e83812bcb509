#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QStringList>

namespace q4726::test {

// A Hayes modem on the far end of a pseudo-terminal: it answers command lines (ended by a carriage return)
// as a modem does, places scripted calls, rings, answers, and once a call is connected relays the data to a
// second device (the line), where the panel emulator listens. A pseudo-terminal has no carrier-detect line:
// carrier() stands in for it.
class AtResponder : public QObject {
public:
    explicit AtResponder(QObject* parent = nullptr);

    bool open(const QString& modemDevice, QString* error);
    // The other end of the telephone line.
    bool openLine(const QString& lineDevice, QString* error);

    // The results of the dial attempts, in order; "NO CARRIER" once they are spent.
    QStringList dialResults;
    // What an "ATA" gets.
    QString answerResult = QStringLiteral("CONNECT 2400");
    // How long a dial or an answer takes.
    int callDelayMs = 20;
    // A modem that is switched off: it takes everything and answers nothing.
    bool mute = false;

    // Every command line received, without its line end, in order.
    const QStringList& commands() const { return m_commands; }
    // Every byte the modem received while a call was connected.
    const QByteArray& dataReceived() const { return m_data; }
    bool carrier() const { return m_carrier; }
    // A dial or an answer is under way.
    bool callPending() const { return m_callPending; }
    bool echo() const { return m_echo; }

    // Sends "RING" `times` times, `intervalMs` apart.
    void ring(int times, int intervalMs);
    // The far end hangs up: carrier lost, "NO CARRIER", back to command mode.
    void dropCarrier();

private:
    void onModemData();
    void onLineData();
    void onCommand(const QString& command);
    void reply(const QString& result);
    void connectCall(const QString& result);

    QSerialPort m_modem;
    QSerialPort m_line;
    QByteArray m_commandBuffer;
    QStringList m_commands;
    QByteArray m_data;
    int m_dialCount = 0;
    bool m_carrier = false;
    bool m_echo = true;
    bool m_callPending = false;
};

} // namespace q4726::test
