#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTextCharFormat>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace q4726 {

class TQ4726BaseCommunication;

// The session states, numbered as the session manager keeps them.
enum class TCommSessionState : uint8_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

// The communication status window: lists what the session does (information lines, red error lines, the
// log lines of the transports and the session manager), counts the resends, and lets the user break the
// session off.
class TCommStatusForm : public QDialog {
public:
    explicit TCommStatusForm(QWidget* parent = nullptr);

    // The session's side, set by the session manager. Without them there is no transport and the session is
    // closed.
    std::function<TQ4726BaseCommunication*()> CurrentTransport;
    std::function<TCommSessionState()> SessionState;
    // Runs when the window is closed (not when it is only hidden).
    std::function<void(QObject* sender)> OnStatusClosed;
    // Where the cancel message goes (the main window).
    void setMessageReceiver(QObject* receiver) { m_receiver = receiver; }

    // With false, the current transport's status and error texts come to this window; with true they no
    // longer do. Nothing happens while there is no transport.
    void HookCommEvents(bool unhook);
    // A line as it is, in the list's default style.
    void AddLine(const QString& text);
    // A status text: counts the resends, and gets the prefix "(INFO) " unless it is a single blank.
    void InfoLine(QObject* sender, const QString& text);
    // An error text: a bold, red, 12-point line "(ERRO) code : text", counted.
    void ErrorLine(QObject* sender, int code, const QString& text);
    // btbnMulti, and the Esc key: asks through the program's prompter (information icon, Yes and No) before
    // it disconnects an open or closing session, otherwise closes.
    void Cancel();

    int errorCount() const { return m_errorCount; }
    int retryCount() const { return m_retryCount; }
    QStringList lines() const;
    // The character format at the start of a line.
    QTextCharFormat lineFormat(int line) const;

    QTextEdit* EventLog = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblErrorCount = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblRetryCount = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btbnMulti = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Esc presses btbnMulti.
    void reject() override { Cancel(); }

private:
    void appendLine(const QString& text, const QTextCharFormat& format);
    void placeControls();

    QPointer<QObject> m_receiver;
    QTextCharFormat m_defaultFormat;
    int m_errorCount = 0;
    int m_retryCount = 0;
    int m_lineCount = 0;
    bool m_placed = false;
};

// The program's single status window, created on first use and deleted when the application ends.
TCommStatusForm* GetCommStatusForm();
// Appends a line, without a prefix, to the program's status window.
void AddCommLogLine(const QString& text);

} // namespace q4726
