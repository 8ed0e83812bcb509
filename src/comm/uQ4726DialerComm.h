#pragma once

#include <QString>
#include <functional>

#include "comm/uQ4726DialerCommModem.h"
#include "comm/uQ4726SerialComm.h"

namespace q4726 {

// The waits of the modem transport, as timers on the user-interface thread.
struct TDialerTimings {
    int connectedWait = 1000; // after a placed call connected, before the login or the pending command
    int sessionWait = 3000;   // after an answered call's carrier, before the session counts as started
    int closeWait = 3000;     // after closing, before the session-ended message
    int retryWait = THayesModem::kDefaultRetryWait;
    int responseTimeout = THayesModem::kDefaultResponseTimeout;
};

// The modem transport: the framed packet form over a telephone call on a Hayes modem at 2400 baud, 8 data
// bits, no parity, 1 stop bit. It places calls (3 attempts, 5 s apart) through THayesModem, and in answer
// mode, after a hang-up and listen, it sets the modem to answer after 2 rings and answers a "RING" itself.
class TQ4726DialerCommunication : private SerialPortLink, public TQ4726BaseCommunication {
public:
    // COM2, where the modem is expected.
    static const QString kDefaultDevicePath;

    explicit TQ4726DialerCommunication(QObject* owner = nullptr);

    void setDevicePath(const QString& path) { m_devicePath = path; }
    QString devicePath() const { return m_devicePath; }
    // No setting of the panel gives one.
    void setPhoneNumber(const QString& number) { m_phoneNumber = number; }
    void setTimings(const TDialerTimings& timings);
    // Where the carrier-detect state comes from; the device's line by default.
    void setCarrierDetect(std::function<bool()> detect) { m_carrierDetect = std::move(detect); }

    // The main window's side (connection state and controls). Unset hooks do nothing.
    std::function<void()> OnResetCommState;
    std::function<void()> OnEnableConnectionChoice;
    std::function<void()> OnShowConnected;

    // Configures the device and the modem; the call itself is placed by Dial or answered in answer mode.
    void Connect() override;
    void ConfigurePort() override;
    int ConnectionType() const override { return 0; }
    void DataAvailable(qint64 count) override;
    void HangUpAndListen() override;
    void HangUp() override;
    // Drops the completion; the session-ended message follows after the close wait, and its hang-up closes
    // the device.
    void ClosePort() override;
    void Dial() override;

    bool answerMode() const { return m_answerMode; }
    THayesModem& modem() { return m_modem; }
    QSerialPort& serialPort() { return linkSerial; }

private:
    enum class Route { Modem, Ring, Frames };

    void onCallConnected(int rate);
    void onCallFailed(bool cancelled);
    void onPortClosed();
    void onRingData(const QByteArray& bytes);
    void connectFailed(const QString& reason);
    bool carrierDetected() const;
    void notify(const std::function<void()>& hook) const;

    THayesModem m_modem;
    QString m_devicePath = kDefaultDevicePath;
    QString m_phoneNumber;
    TDialerTimings m_timings;
    std::function<bool()> m_carrierDetect;
    Route m_route = Route::Modem;
    bool m_answerMode = false;
};

} // namespace q4726
