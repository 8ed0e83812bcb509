#pragma once

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "comm/CommPort.h"
#include "comm/uQ4726TcpIpComm.h"

namespace q4726 {

class TPropBase;

// A port over a TCP socket: its readyRead is the data event. Sockets have no line signals.
class TTcpSocketPort : public TCommPort {
public:
    explicit TTcpSocketPort(QTcpSocket* socket);
    ~TTcpSocketPort() override;

    bool isOpen() const override { return m_socket->state() == QAbstractSocket::ConnectedState; }
    void close() override { m_socket->abort(); }
    // Bytes for a socket that is not connected are dropped; the reply timer finds out.
    void write(const QByteArray& bytes) override;
    QByteArray read(qint64 count) override { return m_socket->read(count); }
    void setRequestToSend(bool) override {}
    void setDataTerminalReady(bool) override {}

private:
    QTcpSocket* m_socket;
    QMetaObject::Connection m_readyRead;
};

// The panel's address as the host text "%d.%d.%d.%d".
QString TcpIpHostText(int ip1, int ip2, int ip3, int ip4);

// Built before the engine, which is given its port.
struct TcpSocketLink {
    QTcpSocket linkSocket;
    TTcpSocketPort linkPort{&linkSocket};
};

// The TCP/IP transport: the bare packet form over a connection to the panel at IP1.IP2.IP3.IP4, port
// TCP_IP_Port. Connecting is asynchronous; it ends either in OnConnected or, when no connection can be made
// (refused, unreachable, no answer within the connect time-out, an address that is no panel's), in a
// status text with the reason and error 3, never in a transport that stays "connecting".
class TQ4726TcpIpTransport : private TcpSocketLink, public TQ4726TcpIpCommunication {
public:
    static constexpr int kDefaultConnectTimeout = 8000;

    explicit TQ4726TcpIpTransport(QObject* owner = nullptr);

    // The panel's TCP/IP settings (IP1 to IP4, TCP_IP_Port), read at every connect. Not owned.
    void setTcpIpSettings(TPropBase* settings) { m_settings = settings; }
    void setConnectTimeout(int ms) { m_connectTimer.setInterval(ms); }
    int connectTimeout() const { return m_connectTimer.interval(); }
    Qt::TimerType connectTimerType() const { return m_connectTimer.timerType(); }

    void Connect() override;
    // Takes the host text and the port from the settings; the host is also the file transfers' server.
    void ConfigurePort() override;
    // Also ends a connect that is still under way, without an error.
    void ClosePort() override;

    bool isConnecting() const { return m_connecting; }
    QString hostText() const { return m_host; }
    quint16 tcpPort() const { return m_tcpPort; }
    QTcpSocket& socket() { return linkSocket; }

private:
    void onSocketConnected();
    void onSocketError();
    void fail(const QString& reason);

    QPointer<TPropBase> m_settings;
    QTimer m_connectTimer;
    QString m_host;
    quint16 m_tcpPort = 0;
    bool m_connecting = false;
};

} // namespace q4726
