#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>

namespace q4726::test {

// What the emulator does with one request.
struct EmulatorReply {
    enum class Kind {
        Normal,    // acknowledge; a login is checked and acknowledged with the panel-type code
        Silent,    // no answer
        Stale,     // the normal answer under the previous sequence number
        Wait,      // status 0xFE with `value` seconds
        Refuse,    // status 0xFF with code `value`, in a body of `refusalLength` (5 or 6) bytes
        BadLength, // the normal answer declaring `value` as its length
        BadCrc,    // serial: the normal answer with a damaged CRC
        Drop,      // close the connection instead of answering
        Raw,       // `raw` (status byte on) under the request's sequence number
    };

    Kind kind = Kind::Normal;
    int value = 0;
    int refusalLength = 6;
    QByteArray raw;
    // Written in pieces of these sizes (the rest in a last piece), a short delay apart.
    QList<int> pieces;
    bool twice = false;      // the answer twice in one write
    bool staleFirst = false; // the answer under the previous sequence number, then the answer, in one write
    QByteArray noise;        // serial: bytes written before the frame

    static EmulatorReply normal() { return {}; }
    static EmulatorReply silent() { return {Kind::Silent}; }
    static EmulatorReply stale() { return {Kind::Stale}; }
    static EmulatorReply wait(int seconds) { return {Kind::Wait, seconds}; }
    static EmulatorReply refuse(int code, int length = 6) { return {Kind::Refuse, code, length}; }
    static EmulatorReply badLength(int declared) { return {Kind::BadLength, declared}; }
    static EmulatorReply badCrc() { return {Kind::BadCrc}; }
    static EmulatorReply drop() { return {Kind::Drop}; }
    static EmulatorReply rawReply(QByteArray payload) {
        EmulatorReply r{Kind::Raw};
        r.raw = std::move(payload);
        return r;
    }
    EmulatorReply split(QList<int> sizes) const {
        EmulatorReply r = *this;
        r.pieces = std::move(sizes);
        return r;
    }
    EmulatorReply doubled() const {
        EmulatorReply r = *this;
        r.twice = true;
        return r;
    }
    EmulatorReply afterStale() const {
        EmulatorReply r = *this;
        r.staleFirst = true;
        return r;
    }
    EmulatorReply withNoise(QByteArray bytes) const {
        EmulatorReply r = *this;
        r.noise = std::move(bytes);
        return r;
    }
};

// A panel on 127.0.0.1 (and, framed, on a serial device) that speaks the command protocol. It keeps its own
// packet code, written from the packet tables, checks every request, records it, and answers as scripted per
// command; requests without a script get the normal answer.
class PanelEmulator : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray body;
        int sequence = 0;
        int command = 0;
        bool sequenceOk = true; // the previous request's number plus 1, modulo 256
        bool lengthOk = true;   // declared length, body length and the command table agree
        bool serial = false;
    };

    explicit PanelEmulator(QObject* parent = nullptr);
    ~PanelEmulator() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    bool openSerial(const QString& device, QString* error);

    // The panel's identity.
    uint32_t password = 746;
    uint16_t panelId = 1;
    uint8_t panelTypeCode = 9; // ptQZ_F1
    int pieceDelayMs = 5;

    // Answers for the next requests of `command`, one per request, in order.
    void script(uint8_t command, QList<EmulatorReply> replies);

    const QList<Request>& requests() const { return m_requests; }
    QList<int> commands() const;
    // Every check a request failed, as a readable line.
    const QStringList& violations() const { return m_violations; }
    int connections() const { return m_connections; }
    bool clientConnected() const;

    // The emulator's own packet code, for tests that compare it with the engine's.
    static uint16_t crc16(const QByteArray& body);
    static QByteArray frame(const QByteArray& body, bool damageCrc = false);

signals:
    void requestReceived(int command);

private:
    enum class Channel { Tcp, Serial };

    void onNewConnection();
    void onTcpData();
    void onSerialData();
    void handleFrame(const QByteArray& frame);
    void handleBody(const QByteArray& body, Channel channel);
    QByteArray normalAnswer(const QByteArray& request);
    void send(Channel channel, const EmulatorReply& reply, QByteArray answer, bool damageCrc);
    void writeNow(Channel channel, const QByteArray& bytes);

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QSerialPort m_serial;
    QByteArray m_tcpBuffer;
    QByteArray m_serialBuffer;
    bool m_inFrame = false;
    QHash<int, QList<EmulatorReply>> m_scripts;
    QList<Request> m_requests;
    QStringList m_violations;
    int m_lastSequence = -1;
    int m_connections = 0;
};

} // namespace q4726::test
