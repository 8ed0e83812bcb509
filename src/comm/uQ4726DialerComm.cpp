/*
 * Carries the packet protocol over a telephone call, either placed through the modem object or
 * answered here after a ring. One route value decides who gets the received bytes: the modem's
 * line parser, the ring handler or the base class's frame handling, so it has to change together
 * with the state of the call. Dialling opens the configured device, and the modem's events then
 * switch the route and start the login or the pending command. After a hang-up, the port-closed
 * event arrives from the event loop and either prepares the next call or starts listening.
 */
#include "comm/uQ4726DialerComm.h"

#include <QTimer>

#include "model/text/ResStrings.h"
#include "platform/Error.h"

namespace q4726 {

namespace {

QString connectedText(qint64 rate) {
    // The translated text is itself the format string, so a translation must keep the single %d,
    // and the cast makes the argument match it. Untranslated, a rate of 2400 gives "Ligado a
    // 2400".
    return QString::asprintf(Translate(QStringLiteral("Ligado a %d")).toUtf8().constData(), int(rate));
}

} // namespace

const QString TQ4726DialerCommunication::kDefaultDevicePath = QStringLiteral("/dev/ttyS1");

// SerialPortLink is the first base, so its port and device exist before their addresses are handed
// on.
TQ4726DialerCommunication::TQ4726DialerCommunication(QObject* owner)
    : TQ4726BaseCommunication(&(SerialPortLink::linkPort), owner), m_modem(&(SerialPortLink::linkSerial)) {
    m_modem.onCallConnected = [this](int rate) { onCallConnected(rate); };
    m_modem.onCallFailed = [this](bool cancelled) { onCallFailed(cancelled); };
    m_modem.onPortClosed = [this] { onPortClosed(); };
    setTimings(m_timings);
}

void TQ4726DialerCommunication::setTimings(const TDialerTimings& timings) {
    m_timings = timings;
    m_modem.setRetryWait(timings.retryWait);
    m_modem.setResponseTimeout(timings.responseTimeout);
}

void TQ4726DialerCommunication::notify(const std::function<void()>& hook) const {
    if (hook)
        hook();
}

bool TQ4726DialerCommunication::carrierDetected() const {
    return m_carrierDetect ? m_carrierDetect() : linkPort.carrierDetect();
}

void TQ4726DialerCommunication::ConfigurePort() {
    TQ4726BaseCommunication::ConfigurePort();
    linkSerial.setPortName(m_devicePath);
    linkSerial.setBaudRate(QSerialPort::Baud2400);
    linkSerial.setDataBits(QSerialPort::Data8);
    linkSerial.setParity(QSerialPort::NoParity);
    linkSerial.setStopBits(QSerialPort::OneStop);
    linkSerial.setFlowControl(QSerialPort::NoFlowControl);
    setTimings(m_timings);
    // Until a call connects, whatever arrives is the modem's answer and not a packet.
    m_route = Route::Modem;
}

void TQ4726DialerCommunication::Connect() {
    TQ4726BaseCommunication::Connect();
    try {
        ConfigurePort();
    } catch (const Error& error) {
        connectFailed(error.message());
    }
}

void TQ4726DialerCommunication::connectFailed(const QString& reason) {
    StatusText(reason);
    m_modem.cancelCall();
    SetConnected(false);
    notify(OnResetCommState);
}

void TQ4726DialerCommunication::DataAvailable(qint64 count) {
    switch (m_route) {
    case Route::Frames:
        TQ4726BaseCommunication::DataAvailable(count);
        break;
    case Route::Modem:
        m_modem.feed(linkPort.read(count));
        break;
    case Route::Ring:
        onRingData(linkPort.read(count));
        break;
    }
}

void TQ4726DialerCommunication::Dial() {
    if (Connected()) {
        PermitRelogin();
        SendPendingCommand();
    } else if (m_modem.callConnected()) {
        // The modem holds a call although the transport does not count as connected: the command
        // uses that call, without a new re-login permit.
        SendPendingCommand();
    } else {
        m_route = Route::Modem;
        m_modem.dial(m_phoneNumber, THayesModem::kDefaultAttempts);
    }
}

void TQ4726DialerCommunication::onCallConnected(int rate) {
    StatusText(connectedText(rate));
    SetConnected(true);
    SetOpen(true);
    PermitRelogin();
    m_route = Route::Frames;
    // The modem settles before the first packet; a hang-up meanwhile leaves the call alone.
    QTimer::singleShot(m_timings.connectedWait, Qt::PreciseTimer, this, [this] {
        if (!Connected() || !m_modem.callConnected())
            return;
        try {
            if (m_answerMode)
                SendPendingCommand();
            else if (OnConnected)
                OnConnected(this);
        } catch (const Error& error) {
            // An exception must not escape into the Qt event loop, so a failed login or command
            // ends the call here.
            connectFailed(error.message());
        }
    });
}

void TQ4726DialerCommunication::onCallFailed(bool cancelled) {
    DoLog(Translate(QStringLiteral("Cham. cancelada")), 0);
    SetConnected(false);
    m_route = Route::Modem;
    // A cancelled call posts no message, as whoever called cancelCall carries on with its own
    // cleanup.
    if (!cancelled)
        PostMessage(CommMessage::SessionEnded);
    notify(OnResetCommState);
}

void TQ4726DialerCommunication::onPortClosed() {
    if (m_answerMode) {
        StatusText(Translate(QStringLiteral("Auto-resposta . . .")));
        linkSerial.setPortName(m_devicePath);
        linkSerial.setBaudRate(QSerialPort::Baud2400);
        if (linkSerial.isOpen() || linkSerial.open(QIODevice::ReadWrite)) {
            linkSerial.write(kAtCarrierFollows);
            linkSerial.write(kAtAnswerAfterTwoRings);
            linkSerial.write(kAtEchoOn);
            m_route = Route::Ring;
        } else {
            StatusText(linkSerial.errorString());
        }
    } else if (!Connected()) {
        // HangUp, connectFailed and onCallFailed clear the connected state before this event
        // arrives, so outside answer mode an ended call gets here and the device is set up for
        // another Dial.
        ConfigurePort();
        notify(OnEnableConnectionChoice);
    } else if (!m_modem.cancelCall()) {
        // There was no call to end. ClosePort also clears OnCommandDone, so the completion step
        // below is skipped on this path.
        ClosePort();
    }
    // A completion that waited for the line to close (the logout's) runs now.
    if (!m_modem.cancelCall() && OnCommandDone) {
        // The copy keeps the callable alive during its own call, even if it clears or replaces
        // OnCommandDone.
        const CommandDoneHandler done = OnCommandDone;
        done(replyPayload());
    }
}

void TQ4726DialerCommunication::onRingData(const QByteArray& bytes) {
    try {
        const QString text = QString::fromLatin1(bytes).trimmed().toUpper();
        if (text == QLatin1String("RING")) {
            linkSerial.write(kAtAnswer);
            StatusText(QStringLiteral(" "));
            StatusText(Translate(QStringLiteral("A aten. chamada . . .")));
        }
        // Any bytes get this far, not just RING: after ATA it is the modem's further output that
        // prompts the next look at the carrier, as no timer polls it.
        notify(OnShowConnected);
        if (!carrierDetected())
            return;
        StatusText(connectedText(linkSerial.baudRate()));
        SetConnected(true);
        m_route = Route::Frames;
        QTimer::singleShot(m_timings.sessionWait, Qt::PreciseTimer, this, [this] {
            // A HangUp during the wait changes both the connected state and the route, so no
            // session starts on a line already given up.
            if (Connected() && m_route == Route::Frames && OnSessionStarted)
                OnSessionStarted(this);
        });
    } catch (...) {
        // The answering side has no one to tell; the caller tries again.
    }
}

void TQ4726DialerCommunication::HangUp() {
    if (!m_answerMode) {
        m_modem.cancelCall();
    } else if (carrierDetected()) {
        // An answered call is unknown to the modem object, which stays idle, so cancelCall would
        // do nothing and the commands go straight to the device.
        linkSerial.write(kAtHangUp);
        linkSerial.write(kAtReset);
        linkSerial.setBaudRate(QSerialPort::Baud2400);
        // Answer mode ends only with a call that had a carrier; otherwise the flag stays set and
        // onPortClosed listens again.
        m_answerMode = false;
    }
    m_route = Route::Modem;
    // This may be the second close after cancelCall, but both yield one port-closed event, which
    // runs after the connected state is cleared below.
    m_modem.closePort();
    SetConnected(false);
}

void TQ4726DialerCommunication::HangUpAndListen() {
    HangUp();
    // Set after HangUp, which may clear it, and still in time for the queued port-closed event
    // that starts the listening.
    m_answerMode = true;
}

void TQ4726DialerCommunication::ClosePort() {
    OnCommandDone = nullptr;
    // The line settles before the session-ended message, whose hang-up closes the device.
    QTimer::singleShot(m_timings.closeWait, Qt::PreciseTimer, this,
                       [this] { PostMessage(CommMessage::SessionEnded); });
}

} // namespace q4726
