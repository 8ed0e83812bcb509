/*
 * Plays the modem end of a serial link, answering AT commands on one port and, once a call is
 * connected, relaying bytes to and from an optional second port. Incoming modem bytes are treated
 * as call data, as a key press that ends a pending call, or as command text, depending on
 * m_carrier and m_callPending. Dialling and answering finish later through timers, so the object
 * needs a running event loop. Tests steer it through the scripted results, the delay, the mute
 * switch, ring() and dropCarrier().
 */
#include "support/AtResponder.h"

#include <QTimer>

namespace q4726::test {

namespace {

// Writes to error only on failure, and without checking it, so callers must pass a valid pointer.
bool openDevice(QSerialPort& port, const QString& device, QString* error) {
    port.setPortName(device);
    port.setBaudRate(QSerialPort::Baud2400);
    if (!port.open(QIODevice::ReadWrite)) {
        *error = device + QStringLiteral(": ") + port.errorString();
        return false;
    }
    return true;
}

} // namespace

AtResponder::AtResponder(QObject* parent) : QObject(parent) {
    connect(&m_modem, &QIODevice::readyRead, this, [this] { onModemData(); });
    connect(&m_line, &QIODevice::readyRead, this, [this] { onLineData(); });
}

bool AtResponder::open(const QString& modemDevice, QString* error) {
    return openDevice(m_modem, modemDevice, error);
}

bool AtResponder::openLine(const QString& lineDevice, QString* error) {
    return openDevice(m_line, lineDevice, error);
}

void AtResponder::onModemData() {
    const QByteArray bytes = m_modem.readAll();
    if (m_carrier) {
        // Call data is recorded even when no line port is open, and is never parsed as commands.
        m_data += bytes;
        if (m_line.isOpen())
            m_line.write(bytes);
        return;
    }
    // Any key but the line feed after a command line ends a call being placed or answered.
    if (m_callPending && bytes.count('\n') < bytes.size()) {
        // A lone line feed gives 1 < 1 and does not get here, while "\r\n" gives 1 < 2 and ends
        // the call.
        m_callPending = false;
        // Drops any partial text, which would otherwise be joined to the front of the next
        // command.
        m_commandBuffer.clear();
        reply(QStringLiteral("NO CARRIER"));
        return;
    }
    m_commandBuffer += bytes;
    qsizetype end;
    // A read may hold part of a command or several. "AT" followed by "Z\r" is put together as ATZ,
    // and an unfinished tail waits for the next read.
    while ((end = m_commandBuffer.indexOf('\r')) >= 0) {
        // Trimming also removes the line feed left at the front when the previous command ended in
        // "\r\n".
        const QString line = QString::fromLatin1(m_commandBuffer.left(end)).trimmed();
        m_commandBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            onCommand(line);
    }
}

void AtResponder::onLineData() {
    // Read even without a carrier, so bytes that arrive before the call are dropped and not
    // delivered once it connects.
    const QByteArray bytes = m_line.readAll();
    if (m_carrier)
        m_modem.write(bytes);
}

void AtResponder::reply(const QString& result) {
    m_modem.write("\r\n" + result.toLatin1() + "\r\n");
}

void AtResponder::onCommand(const QString& command) {
    m_commands.append(command);
    // The command is already recorded, so a test can see what was sent to a modem that gives no
    // answer.
    if (mute)
        return;
    // Uses the setting from before the command: ATE0 is still echoed itself, and the commands
    // after it are not.
    if (m_echo)
        m_modem.write(command.toLatin1() + "\r");
    const QString upper = command.toUpper();
    if (!upper.startsWith(QLatin1String("AT"))) {
        reply(QStringLiteral("ERROR"));
        return;
    }
    if (upper == QLatin1String("ATZ")) {
        m_echo = true;
        reply(QStringLiteral("OK"));
    } else if (upper == QLatin1String("ATE0") || upper == QLatin1String("ATE1")) {
        m_echo = upper.endsWith(QLatin1Char('1'));
        reply(QStringLiteral("OK"));
    } else if (upper.startsWith(QLatin1String("ATD"))) {
        // Each dial takes the next scripted result. With two entries, a count of 2 or more gives
        // NO CARRIER.
        const QString result =
            m_dialCount < dialResults.size() ? dialResults.at(m_dialCount) : QStringLiteral("NO CARRIER");
        ++m_dialCount;
        m_callPending = true;
        QTimer::singleShot(callDelayMs, this, [this, result] {
            // A key press, ATH or dropCarrier() may have ended the call during the delay; its
            // result must then not be sent.
            if (!m_callPending)
                return;
            m_callPending = false;
            if (result.startsWith(QLatin1String("CONNECT")))
                connectCall(result);
            else
                reply(result);
        });
    } else if (upper == QLatin1String("ATA")) {
        m_callPending = true;
        QTimer::singleShot(callDelayMs, this, [this] {
            if (!m_callPending)
                return;
            m_callPending = false;
            // Answering raises the carrier whatever text answerResult holds, whereas a dial does
            // so only for a result starting with CONNECT.
            connectCall(answerResult);
        });
    } else if (upper.startsWith(QLatin1String("ATH"))) {
        // Matters when ATH comes in the same read as the dial; in a later read, onModemData() has
        // already ended the call.
        m_callPending = false;
        m_carrier = false;
        reply(QStringLiteral("OK"));
    } else {
        // Other AT commands are accepted without effect, so setup strings do not need to be listed
        // here.
        reply(QStringLiteral("OK"));
    }
}

void AtResponder::connectCall(const QString& result) {
    // The carrier line rises before the modem says so.
    m_carrier = true;
    reply(result);
}

// Returns at once and queues the rings: 3 times at 100 ms gives 0, 100 and 200 ms. The carrier is
// checked as each one fires, so rings left over after the call connects do not mix into its data.
void AtResponder::ring(int times, int intervalMs) {
    for (int i = 0; i < times; ++i)
        QTimer::singleShot(i * intervalMs, this, [this] {
            if (!m_carrier)
                reply(QStringLiteral("RING"));
        });
}

// Ends the call from the far side. Clearing m_carrier puts incoming bytes back into command
// parsing, and the data recorded so far is kept.
void AtResponder::dropCarrier() {
    m_carrier = false;
    m_callPending = false;
    reply(QStringLiteral("NO CARRIER"));
}

} // namespace q4726::test
