#pragma once

// The session manager among real peers: the TCP/IP transport to the panel emulator on 127.0.0.1, a real
// tftpd-hpa on loopback, the transfer window, a panel model over its panel file, and a stand-in for the main
// window's part (its message handlers, its progress and log handlers and its completions).

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "comm/SessionPanel.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "comm/windows/TFTPClientForm.h"
#include "comm/windows/TFTPWindowTransfer.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/panel/Panel4726_2.h"
#include "model/settings/GlobalTypes.h"
#include "model/settings/PropertyComponent.h"
#include "platform/Error.h"
#include "support/FakePrompter.h"
#include "support/NoDevicePanel.h"
#include "support/PanelEmulator.h"
#include "support/TftpServer.h"
#include "support/comm/TestTransports.h"

namespace q4726::test {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const QString kRemoteFolder = QStringLiteral("/wlfs2/cu_temp/");

// The panel model's parts, built before the session's view of them.
struct ModelLink {
    explicit ModelLink(const QString& programFolder) {
        data.setProgramFolder(programFolder);
        model = std::make_unique<NoDevicePanel>(data);
        model->Initialize();
    }
    mutable TdmPanel4726_2 data;
    std::unique_ptr<TPanel4726_2> model;
};

// A panel model loaded from a new panel file in Work, at the emulator's address, seen by the session as the
// program sees it. What the session writes goes through the model into the file.
class ModelPanel : private ModelLink, public TPanelSession {
public:
    ModelPanel(const QString& programFolder, int id, TPanelType type, quint16 tcpPort)
        : ModelLink(programFolder), TPanelSession(*ModelLink::model) {
        const QString work = programFolder + "Work/";
        const QString name = panelStem(id) + ".XML";
        QFile file(work + name);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(NewPanelXml(QStringLiteral("Painel"), QString::number(id), type)) < 0)
            throw Error(QStringLiteral("cannot write %1").arg(file.fileName()));
        file.close();
        m_path = file.fileName();
        if (!ModelLink::model->LoadFromFile(work, name))
            throw Error(QStringLiteral("cannot load %1").arg(m_path));
        TPropBase* tcpIp = tcpIpSettings();
        const QStringList address{"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            tcpIp->SetPropText(QStringLiteral("IP%1").arg(i + 1), address[i]);
        tcpIp->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(tcpPort));
    }

    // The panel file's field, as stored.
    QString field(const QString& name) const { return data.dsPanel().field(name); }
    void setField(const QString& name, const QString& value) {
        Dataset& panel = data.dsPanel();
        panel.edit();
        panel.setField(name, value);
        panel.post();
        data.panelStore().applyUpdates();
    }
    const QString& filePath() const { return m_path; }

private:
    QString m_path;
};

// The TCP/IP transport, counting the hang-ups the session asks for.
class CountingTcpTransport : public TQ4726TcpIpTransport {
public:
    void HangUpAndListen() override { ++hangUpAndListen; }
    void HangUp() override { ++hangUps; }
    int hangUpAndListen = 0;
    int hangUps = 0;
};

// The main window's handlers of the communication messages, as the main window wires them.
class MainWindowStandIn : public QObject {
public:
    TQ4726SessionManager* manager = nullptr;
    QList<CommMessage> messages;
    QStringList thrown; // errors the reply handling raised, which the main window shows
    std::function<void(CommMessage)> onMessage;

    int count(CommMessage message) const { return int(messages.count(message)); }

protected:
    bool event(QEvent* e) override {
        if (e->type() != CommMessageEvent::eventType())
            return QObject::event(e);
        const CommMessage message = static_cast<CommMessageEvent*>(e)->message();
        messages.append(message);
        try {
            switch (message) {
            case CommMessage::WrongPanelType:
                manager->HangUpAndListen();
                break;
            case CommMessage::ErrorOrCancel:
                // DisconnectIfOpen with the cancel step.
                if (manager->State() != TSessionState::Closed && manager->State() != TSessionState::Closing)
                    manager->Disconnect([m = manager] { m->CancelOperation(); });
                break;
            case CommMessage::ReplyReady:
                if (TQ4726BaseCommunication* transport = currentTransport())
                    transport->HandleReply();
                break;
            case CommMessage::SessionEnded:
                manager->HangUp();
                break;
            case CommMessage::WaitRequested:
                manager->StartWaitPoll();
                break;
            case CommMessage::WaitOver:
                manager->StopWaitPoll();
                break;
            case CommMessage::TransferConfirmed:
                break;
            }
        } catch (const Error& error) {
            thrown.append(error.message());
        }
        if (onMessage)
            onMessage(message);
        return true;
    }
};

class SessionBench {
public:
    // The reply interval of a test about time-outs; every other test has the panel's real one.
    static constexpr int kReplyMs = 300;

    // A fixed wall clock, so that the revision stamp and the set-time seconds are known.
    static QDateTime clock() { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }

    // Brings every peer up; the first failure is reported through QVERIFY in the caller.
    QString start() {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        program = dir.path() + "/";
        if (!QDir(program).mkpath("Work") || !QDir(program).mkpath("Communication"))
            return QStringLiteral("no program folders");
        if (!QFile::copy(QStringLiteral(Q4726_TEST_DATA "/OutputGroup.xml"), program + "OutputGroup.xml"))
            return QStringLiteral("no OutputGroup.xml");
        communication = program + "Communication";
        if (!emulator.listen())
            return QStringLiteral("the emulator does not listen");
        if (!tftp.start())
            return tftp.errorString();
        if (!tftp.makeFolder(kRemoteFolder))
            return QStringLiteral("no remote folder");
        emulator.beforeAnswer = [this](const PanelEmulator::Request& request) { panelSide(request); };

        window = std::make_unique<TfrmTFTPClient>();
        window->setPort(tftp.port());
        window->setCommunicationFolder(communication);
        transfer = std::make_unique<TTFTPWindowTransfer>(*window);

        manager = std::make_unique<TQ4726SessionManager>();
        mainWindow.manager = manager.get();
        transfer->OnFailed = [m = manager.get()](const QString& message) { m->TransferFailed(message); };
        manager->setPrompter(&prompter);
        manager->setMessageReceiver(&mainWindow);
        manager->setFileTransfer(transfer.get());
        manager->setClock(&SessionBench::clock);
        manager->setWaitPollUnit(100);
        manager->setTransportFactory(
            [this](TConnectionType type) -> std::unique_ptr<TQ4726BaseCommunication> {
                ++created;
                requestedTypes.append(type);
                if (factory)
                    return factory(type);
                auto transport = std::make_unique<CountingTcpTransport>();
                transport->setReplyInterval(replyMs);
                transport->setConnectTimeout(2000);
                return transport;
            });
        manager->setWindows(windows());
        manager->OnProgress = [this](QObject*, int code, int argument) {
            progress.append(code);
            trail.append(QStringLiteral("progress %1").arg(code));
            if (argument != 0)
                trail.append(QStringLiteral("argument %1").arg(argument));
            // ResetCommState.
            if (code == kProgressForcedClosed) {
                manager->StopKeepAlive();
                if (manager->State() == TSessionState::Connecting)
                    manager->SetState(TSessionState::Closed);
            }
        };
        manager->OnLog = [this](const QString& text, int flag) {
            logs.append(text);
            flaggedLogs.append(QStringLiteral("%1|%2").arg(flag).arg(text));
        };
        manager->OnStatusClosed = [this](QObject*) { ++statusClosed; };
        return QString();
    }

    TSessionWindows windows() {
        TSessionWindows w;
        w.showStatus = [this] {
            ++statusShown;
            statusVisible = true;
        };
        w.hideStatus = [this] {
            ++statusHidden;
            statusVisible = false;
        };
        w.statusVisible = [this] { return statusVisible; };
        w.hookStatus = [this](TQ4726BaseCommunication* transport) {
            ++statusHooked;
            hookedTransport = transport;
            if (windowsHook)
                windowsHook(transport);
        };
        w.waitWhileBusy = [this](TQ4726BaseCommunication* transport) {
            ++busyShown;
            trail.append(QStringLiteral("busy"));
            if (!busyWaits)
                return false;
            // The busy window's modal loop: replies and timers go on until nothing is pending.
            QEventLoop loop;
            QTimer tick;
            tick.setInterval(20);
            QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
                if (!transport->commandPending())
                    loop.quit();
            });
            tick.start();
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            return !transport->commandPending();
        };
        return w;
    }

    // A completion of the main window that records the operation it was given.
    TQ4726SessionManager::Completion completion(const QString& name = QStringLiteral("done")) {
        return [this, name](const TSessionOperation& operation) {
            completed.append(operation);
            trail.append(name + QStringLiteral(" %1").arg(operation.code));
            if (afterCompletion)
                afterCompletion(operation);
        };
    }

    // Asks for a session and waits until it is open.
    bool open(ModelPanel& panel, int timeoutMs = 5000) {
        prompter.answers.push_back(pbYes);
        manager->SetPanel(&panel);
        bool connected = false;
        manager->EnsureSession([&] { connected = true; });
        return QTest::qWaitFor([&] { return connected && manager->State() == TSessionState::Open; },
                               timeoutMs);
    }

    // Once the session is open: the time-outs the test is about come after kReplyMs.
    void shortReplies() const { currentTransport()->setReplyInterval(kReplyMs); }

    CountingTcpTransport* tcp() const { return dynamic_cast<CountingTcpTransport*>(currentTransport()); }

    bool idle() const {
        TQ4726BaseCommunication* t = currentTransport();
        return t && !t->commandPending() && !t->replyAwaited();
    }

    // The panel's files for the read commands, offered before 0x84 is acknowledged; what arrived for
    // Config.XML, looked at when 0x86 comes.
    void panelSide(const PanelEmulator::Request& request) {
        if (request.command == 0x84 && request.body.size() >= 5) {
            const int id = uint8_t(request.body[4]);
            for (const TPanelFile& file : panelFiles()) {
                if (file.fileId == id && offered.contains(file.name()))
                    tftp.writeFile(kRemoteFolder + file.name(), offered.value(file.name()));
            }
        }
        if (request.command == 0x86)
            uploadedAtWriteDone = tftp.readFile(kRemoteFolder + "Config.XML");
    }

    QTemporaryDir dir;
    QString program;
    QString communication;
    PanelEmulator emulator;
    TftpServer tftp;
    FakePrompter prompter;
    MainWindowStandIn mainWindow;
    std::unique_ptr<TfrmTFTPClient> window;
    std::unique_ptr<TTFTPWindowTransfer> transfer;
    std::unique_ptr<TQ4726SessionManager> manager;
    std::function<std::unique_ptr<TQ4726BaseCommunication>(TConnectionType)> factory;
    int replyMs = TQ4726BaseCommunication::kDefaultReplyInterval;

    QHash<QString, QByteArray> offered; // remote name -> bytes the panel offers
    QByteArray uploadedAtWriteDone;

    QList<int> progress;
    QStringList logs;
    QStringList flaggedLogs; // "flag|text"
    QStringList trail;
    QList<TSessionOperation> completed;
    std::function<void(const TSessionOperation&)> afterCompletion;
    QList<TConnectionType> requestedTypes;
    int created = 0;
    int statusShown = 0;
    int statusHidden = 0;
    int statusHooked = 0;
    int statusClosed = 0;
    bool statusVisible = false;
    TQ4726BaseCommunication* hookedTransport = nullptr;
    // Runs where the status window hooks itself to the transport.
    std::function<void(TQ4726BaseCommunication*)> windowsHook;
    int busyShown = 0;
    bool busyWaits = true;
};

} // namespace q4726::test
