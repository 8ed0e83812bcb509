/*
 * Plays the panel's end of the command protocol over TCP and over a serial line. TCP bytes are cut
 * into bodies by their two-byte length, serial bytes by start and end flags, with escapes and a
 * CRC to undo. Both paths meet in handleBody, which checks and records the request, takes the next
 * scripted reply and hands the answer to send, where it gets its wire form and goes out whole or
 * in timed pieces. The channels share the scripts, the violations and the last sequence number, so
 * a request on one continues the count of the other.
 */
#include "support/PanelEmulator.h"

#include <QHostAddress>
#include <QTimer>

namespace q4726::test {

namespace {

// Body lengths of the command table.
int tableLength(int command) {
    // Lengths cover the whole body, header included: 0x80 has 2 length bytes, sequence, command, 4
    // password bytes and 2 id bytes, 10 in all.
    static const QHash<int, int> lengths{
        {0x80, 10}, {0x81, 5}, {0x82, 9}, {0x83, 9}, {0x84, 5}, {0x85, 4}, {0x86, 5}, {0x87, 5},
        {0x88, 4},  {0x89, 4}, {0x8A, 4}, {0x8B, 4}, {0x8C, 8}, {0x8D, 8}, {0x8E, 5},
    };
    // No body has size -1, so an unknown command always fails the length check in handleBody.
    return lengths.value(command, -1);
}

// The emulator's own names for the header's places, kept apart from the engine's so that they check it.
constexpr int kSequenceByte = 2;
constexpr int kCommandByte = 3;

int byteAt(const QByteArray& bytes, int i) {
    // The cast keeps bytes from 0x80 up positive where char is signed; -1 therefore can only mean
    // that the body is too short.
    return i < bytes.size() ? uint8_t(bytes[i]) : -1;
}

QByteArray answerBody(int sequence, const QByteArray& fromStatus) {
    // The 3 stands for two length bytes and the sequence; an answer carries no command byte. A
    // lone zero status under sequence 7 becomes 00 04 07 00.
    const int length = 3 + int(fromStatus.size());
    QByteArray body;
    body.append(char(length / 256));
    body.append(char(length % 256));
    body.append(char(sequence));
    body.append(fromStatus);
    return body;
}

QByteArray withSequence(QByteArray body, int sequence) {
    body[kSequenceByte] = char(sequence);
    return body;
}

} // namespace

uint16_t PanelEmulator::crc16(const QByteArray& body) {
    // Bit by bit, where the engine uses a table: the two must agree.
    uint16_t reg = 0x2112;
    for (const char c : body) {
        // Without the cast a negative char would be sign-extended and flip the high byte of the
        // register too.
        reg ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? uint16_t((reg >> 1) ^ 0xA001) : uint16_t(reg >> 1);
    }
    return reg;
}

// The CRC is taken over the unescaped body and then escaped along with it, since a CRC byte can
// equal a flag as well.
QByteArray PanelEmulator::frame(const QByteArray& body, bool damageCrc) {
    uint16_t crc = crc16(body);
    // Flips one bit in each CRC byte before escaping, so the frame still parses and fails on the
    // CRC alone.
    if (damageCrc)
        crc ^= 0x0101;
    QByteArray content = body;
    content.append(char(crc >> 8));
    content.append(char(crc & 0xFF));
    QByteArray out("\x7E");
    for (const char c : content) {
        switch (uint8_t(c)) {
        case 0x7C:
            out.append("\x7D\x5C");
            break;
        case 0x7D:
            out.append("\x7D\x5D");
            break;
        case 0x7E:
            out.append("\x7D\x5E");
            break;
        default:
            out.append(c);
        }
    }
    out.append('\x7C');
    return out;
}

PanelEmulator::PanelEmulator(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &PanelEmulator::onNewConnection);
    connect(&m_serial, &QSerialPort::readyRead, this, &PanelEmulator::onSerialData);
}

PanelEmulator::~PanelEmulator() {
    if (m_client)
        m_client->abort();
}

bool PanelEmulator::listen() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool PanelEmulator::openSerial(const QString& device, QString* error) {
    m_serial.setPortName(device);
    m_serial.setBaudRate(QSerialPort::Baud115200);
    if (!m_serial.open(QIODevice::ReadWrite)) {
        *error = m_serial.errorString();
        return false;
    }
    return true;
}

void PanelEmulator::script(uint8_t command, QList<EmulatorReply> replies) {
    // Replaces whatever was left of an earlier script for this command.
    m_scripts[command] = std::move(replies);
}

QList<int> PanelEmulator::commands() const {
    QList<int> list;
    for (const Request& r : m_requests)
        list.append(r.command);
    return list;
}

bool PanelEmulator::clientConnected() const {
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void PanelEmulator::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // One panel talks to one utility: a new connection replaces the old one.
        if (m_client)
            m_client->abort();
        m_client = socket;
        // Pieces of a reply must reach the utility as separate segments.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Half a request from the old connection must not become the start of the new one. The
        // last sequence number is kept, so the count is expected to run on across connections.
        m_tcpBuffer.clear();
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, &PanelEmulator::onTcpData);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void PanelEmulator::onTcpData() {
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket != m_client)
        return;
    m_tcpBuffer.append(socket->readAll());
    // One read may bring several requests or only part of one; an incomplete body stays in the
    // buffer for the next call.
    while (m_tcpBuffer.size() >= 2) {
        const int declared = uint8_t(m_tcpBuffer[0]) * 256 + uint8_t(m_tcpBuffer[1]);
        // Length, sequence and command need 4 bytes. A declared 0 would also remove nothing below
        // and loop forever, and with a wrong length the next boundary is unknown, so the buffer is
        // dropped.
        if (declared < 4) {
            m_violations.append(QStringLiteral("declared length %1").arg(declared));
            m_tcpBuffer.clear();
            return;
        }
        if (m_tcpBuffer.size() < declared)
            return;
        const QByteArray body = m_tcpBuffer.left(declared);
        m_tcpBuffer.remove(0, declared);
        handleBody(body, Channel::Tcp);
    }
}

void PanelEmulator::onSerialData() {
    for (const char c : m_serial.readAll()) {
        if (!m_inFrame) {
            if (uint8_t(c) == 0x7E) {
                m_serialBuffer = QByteArray(1, c);
                m_inFrame = true;
            }
            continue;
        }
        m_serialBuffer.append(c);
        // The end flag needs no look at the byte before it, because content carries 0x7C only as
        // 7D 5C. A second start flag is kept for handleFrame to report.
        if (uint8_t(c) == 0x7C) {
            m_inFrame = false;
            handleFrame(m_serialBuffer);
        }
    }
}

void PanelEmulator::handleFrame(const QByteArray& raw) {
    QByteArray content;
    for (int i = 1; i < raw.size() - 1; ++i) {
        const uint8_t b = uint8_t(raw[i]);
        if (b == 0x7E) {
            m_violations.append(QStringLiteral("start flag inside a frame"));
            return;
        }
        if (b != 0x7D) {
            content.append(char(b));
            continue;
        }
        if (++i >= raw.size() - 1) {
            m_violations.append(QStringLiteral("escape at the end of a frame"));
            return;
        }
        const uint8_t next = uint8_t(raw[i]);
        if (next != 0x5C && next != 0x5D && next != 0x5E) {
            m_violations.append(QStringLiteral("unknown escape 0x%1").arg(next, 2, 16, QLatin1Char('0')));
            return;
        }
        // Undoes the escape: 0x5C + 0x20 gives 0x7C, and likewise 0x5D gives 0x7D and 0x5E gives
        // 0x7E.
        content.append(char(next + 0x20));
    }
    // A body of at least 4 bytes plus 2 of CRC; handleBody relies on this when it reads the length
    // bytes.
    if (content.size() < 6) {
        m_violations.append(QStringLiteral("frame of %1 bytes").arg(content.size()));
        return;
    }
    const QByteArray body = content.left(content.size() - 2);
    const uint16_t received = uint16_t(uint8_t(content[content.size() - 2]) << 8 | uint8_t(content.back()));
    if (received != crc16(body)) {
        m_violations.append(QStringLiteral("CRC of a request"));
        return;
    }
    handleBody(body, Channel::Serial);
}

void PanelEmulator::handleBody(const QByteArray& body, Channel channel) {
    Request r;
    r.body = body;
    r.sequence = byteAt(body, kSequenceByte);
    r.command = byteAt(body, kCommandByte);
    r.serial = channel == Channel::Serial;
    const int declared = uint8_t(body[0]) * 256 + uint8_t(body[1]);
    r.lengthOk = declared == body.size() && tableLength(r.command) == body.size();
    // Any number is accepted from the first request, while m_lastSequence is still -1. After 255
    // comes 0.
    r.sequenceOk = m_lastSequence < 0 || r.sequence == (m_lastSequence + 1) % 256;
    // Taken over even when wrong, so one gap is reported once and not again for the requests that
    // follow it.
    m_lastSequence = r.sequence;
    if (!r.lengthOk)
        m_violations.append(QStringLiteral("length of command 0x%1: %2 declared, %3 sent")
                                .arg(r.command, 2, 16, QLatin1Char('0'))
                                .arg(declared)
                                .arg(body.size()));
    if (!r.sequenceOk)
        m_violations.append(QStringLiteral("sequence %1 after %2")
                                .arg(r.sequence)
                                .arg(m_requests.isEmpty() ? -1 : m_requests.back().sequence));
    // Appended only now because the message above reads the previous request from the back of the
    // list.
    m_requests.append(r);
    // Runs before the queue is looked up, so a reply scripted from here still applies to this
    // request.
    if (beforeAnswer)
        beforeAnswer(r);

    EmulatorReply reply;
    QList<EmulatorReply>& queue = m_scripts[r.command];
    if (!queue.isEmpty())
        reply = queue.takeFirst();

    QByteArray answer;
    switch (reply.kind) {
    case EmulatorReply::Kind::Silent:
        break;
    case EmulatorReply::Kind::Drop:
        if (channel == Channel::Tcp && m_client)
            m_client->disconnectFromHost();
        break;
    case EmulatorReply::Kind::Wait:
        answer = answerBody(r.sequence, QByteArray("\xFE", 1) + char(reply.value));
        break;
    case EmulatorReply::Kind::Refuse: {
        QByteArray tail("\xFF", 1);
        tail.append(char(reply.value));
        // Length bytes, sequence, status and code make 5; a refusalLength of 6 adds one zero byte.
        if (reply.refusalLength > 5)
            tail.append(QByteArray(reply.refusalLength - 5, '\0'));
        answer = answerBody(r.sequence, tail);
        break;
    }
    case EmulatorReply::Kind::Raw:
        answer = answerBody(r.sequence, reply.raw);
        break;
    case EmulatorReply::Kind::Stale:
        // Adding 255 modulo 256 steps back by one: 7 becomes 6 and 0 becomes 255.
        answer = withSequence(normalAnswer(body), (r.sequence + 255) % 256);
        break;
    case EmulatorReply::Kind::BadLength:
        answer = normalAnswer(body);
        // Only the declared length changes, not the bytes sent: a value of 300 is written as 1 and
        // 44.
        answer[0] = char(reply.value / 256);
        answer[1] = char(reply.value % 256);
        break;
    case EmulatorReply::Kind::Normal:
    case EmulatorReply::Kind::BadCrc:
        answer = normalAnswer(body);
        break;
    }
    // Silent and Drop leave the answer empty, and send must not get an empty one: it takes the
    // first piece unconditionally.
    if (!answer.isEmpty())
        send(channel, reply, answer, reply.kind == EmulatorReply::Kind::BadCrc);
    emit requestReceived(r.command);
}

QByteArray PanelEmulator::normalAnswer(const QByteArray& request) {
    const int sequence = byteAt(request, kSequenceByte);
    if (byteAt(request, kCommandByte) != 0x80)
        return answerBody(sequence, QByteArray(1, '\0'));
    const uint32_t sentPassword = uint32_t(byteAt(request, 4)) << 24 | uint32_t(byteAt(request, 5)) << 16 |
                                  uint32_t(byteAt(request, 6)) << 8 | uint32_t(byteAt(request, 7));
    const int sentId = byteAt(request, 8) * 256 + byteAt(request, 9);
    // Checked before the id, so a login with both wrong is refused with code 4, not 5.
    if (sentPassword != password)
        return answerBody(sequence, QByteArray("\xFF\x04", 2));
    if (sentId != panelId)
        return answerBody(sequence, QByteArray("\xFF\x05", 2));
    // Status, one ignored byte, sixteen information bytes of which the fifteenth is the type code.
    QByteArray tail(18, '\0');
    // Information starts at index 2, so its fifteenth byte is at 2 + 14 = 16.
    tail[16] = char(panelTypeCode);
    return answerBody(sequence, tail);
}

void PanelEmulator::send(Channel channel, const EmulatorReply& reply, QByteArray answer, bool damageCrc) {
    const auto wire = [&](const QByteArray& body) {
        return channel == Channel::Serial ? frame(body, damageCrc) : body;
    };
    QByteArray bytes = reply.noise;
    if (reply.staleFirst)
        bytes += wire(withSequence(answer, (uint8_t(answer[kSequenceByte]) + 255) % 256));
    bytes += wire(answer);
    if (reply.twice)
        bytes += wire(answer);

    QList<QByteArray> pieces;
    qsizetype at = 0;
    // Sizes {2, 5} cut 21 bytes into 2, 5 and 14; sizes beyond the end of the data are ignored.
    for (const int size : reply.pieces) {
        if (at >= bytes.size())
            break;
        pieces.append(bytes.mid(at, size));
        at += size;
    }
    if (at < bytes.size())
        pieces.append(bytes.mid(at));
    writeNow(channel, pieces.takeFirst());
    // The timers all start now, so the delays must grow to keep the order: 5 ms, 10 ms and so on
    // by default.
    for (int i = 0; i < pieces.size(); ++i) {
        QTimer::singleShot(pieceDelayMs * (i + 1), this,
                           [this, channel, piece = pieces[i]] { writeNow(channel, piece); });
    }
}

void PanelEmulator::writeNow(Channel channel, const QByteArray& bytes) {
    if (channel == Channel::Serial) {
        if (m_serial.isOpen())
            m_serial.write(bytes);
        return;
    }
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState) {
        m_client->write(bytes);
        // Pushes the piece out at once, so that it does not wait in Qt's buffer and leave joined
        // to the next.
        m_client->flush();
    }
}

} // namespace q4726::test
