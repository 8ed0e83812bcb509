#include "comm/uQ4726TcpIpTransport.h"

#include <QHostAddress>

#include "model/settings/PropertyComponent.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

constexpr int kLowestPort = 1025;
constexpr int kHighestPort = 65535;

int settingValue(TPropBase& settings, const char* name) {
    return settingTextToInt(settings.GetPropText(QString::fromLatin1(name)));
}

} // namespace

TTcpSocketPort::TTcpSocketPort(QTcpSocket* socket)
    : m_socket(socket), m_readyRead(forwardReadyRead(socket, *this)) {}

TTcpSocketPort::~TTcpSocketPort() {
    QObject::disconnect(m_readyRead);
}

void TTcpSocketPort::write(const QByteArray& bytes) {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

QString TcpIpHostText(int ip1, int ip2, int ip3, int ip4) {
    return QString::asprintf("%d.%d.%d.%d", ip1, ip2, ip3, ip4);
}

TQ4726TcpIpTransport::TQ4726TcpIpTransport(QObject* owner)
    : TQ4726TcpIpCommunication(&(TcpSocketLink::linkPort), owner) {
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setTimerType(Qt::PreciseTimer);
    m_connectTimer.setInterval(kDefaultConnectTimeout);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        m_connecting = false;
        linkSocket.abort();
        fail(Translate(
            QStringLiteral("Tempo esgotado da ligação\r\nVerifique a ligação ou as definições TCP/IP.")));
    });
    QObject::connect(&linkSocket, &QTcpSocket::connected, this, [this] { onSocketConnected(); });
    QObject::connect(&linkSocket, &QAbstractSocket::errorOccurred, this, [this] { onSocketError(); });
}

void TQ4726TcpIpTransport::ConfigurePort() {
    TQ4726TcpIpCommunication::ConfigurePort();
    int ip[4] = {0, 0, 0, 0};
    int tcpPort = 0;
    if (m_settings) {
        ip[0] = settingValue(*m_settings, "IP1");
        ip[1] = settingValue(*m_settings, "IP2");
        ip[2] = settingValue(*m_settings, "IP3");
        ip[3] = settingValue(*m_settings, "IP4");
        tcpPort = settingValue(*m_settings, "TCP_IP_Port");
    }
    m_host = TcpIpHostText(ip[0], ip[1], ip[2], ip[3]);
    setHostAddress(m_host);
    // 0.0.0.0, the address of a panel whose address was never set, reaches this machine on Linux; a part
    // beyond 255 is no address at all and would otherwise be looked up as a host name.
    const QHostAddress address(m_host);
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol ||
        address == QHostAddress::AnyIPv4)
        throw Error(Translate(QStringLiteral("Endereço IP inválido: %1")).arg(m_host));
    if (tcpPort < kLowestPort || tcpPort > kHighestPort)
        throw Error(QString::asprintf(
            Translate(QStringLiteral("Porta deve situar-se entre %d e %d")).toUtf8().constData(), kLowestPort,
            kHighestPort));
    m_tcpPort = quint16(tcpPort);
}

void TQ4726TcpIpTransport::Connect() {
    TQ4726TcpIpCommunication::Connect();
    m_connectTimer.stop();
    m_connecting = false;
    linkSocket.abort();
    try {
        ConfigurePort();
    } catch (const Error& error) {
        fail(error.message());
        return;
    }
    m_connecting = true;
    m_connectTimer.start();
    linkSocket.connectToHost(QHostAddress(m_host), m_tcpPort);
}

void TQ4726TcpIpTransport::onSocketConnected() {
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connectTimer.stop();
    // OnConnected sends the login, which throws for a password that is no number: the connect has failed
    // then, and says why, instead of leaving a session that never starts.
    try {
        ConnectionOpened();
    } catch (const Error& error) {
        fail(error.message());
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

void TQ4726TcpIpTransport::onSocketError() {
    // Errors of an open connection (the panel closing it) are left to the reply timer, as for any silence.
    if (!m_connecting)
        return;
    fail(linkSocket.errorString());
}

void TQ4726TcpIpTransport::fail(const QString& reason) {
    m_connecting = false;
    m_connectTimer.stop();
    StatusText(reason);
    // Not connected, port closed; the session manager answers error 3 with "Erro ao ligar".
    TQ4726TcpIpCommunication::ClosePort();
    RaiseError(3);
}

void TQ4726TcpIpTransport::ClosePort() {
    m_connecting = false;
    m_connectTimer.stop();
    TQ4726TcpIpCommunication::ClosePort();
}

} // namespace q4726
