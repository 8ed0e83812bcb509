/*
 * Runs the engine's file transfers through the transfer window, with one common path for uploads
 * and downloads. Each run installs the window's end and failure hooks, shows the window, performs
 * the blocking transfer and then removes the end hook. After a success the window is left to
 * HideWindow.
 */
#include "comm/windows/TFTPWindowTransfer.h"

#include "comm/uQ4726Communication.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/windows/TFTPClientForm.h"

namespace q4726 {

TTFTPWindowTransfer::TTFTPWindowTransfer(TfrmTFTPClient& window) : m_window(window) {
    m_window.OnLog = [](const QString& text, int flag) {
        // Looked up for every log line, so a changed transport is followed; with none the line is
        // dropped.
        if (TQ4726BaseCommunication* transport = currentTransport())
            transport->DoLog(text, flag);
    };
}

void TTFTPWindowTransfer::PutConfig(const QString& host, const QString& localFile, Ended ended) {
    run(std::move(ended), [&] { m_window.PutConfig(host, localFile); });
}

void TTFTPWindowTransfer::GetFile(const QString& host, const QString& name, Ended ended) {
    run(std::move(ended), [&] { m_window.GetFile(host, name); });
}

void TTFTPWindowTransfer::HideWindow() {
    m_window.hide();
}

void TTFTPWindowTransfer::run(Ended ended, const std::function<void()>& transfer) {
    // The end belongs to this transfer only.
    m_window.OnTransferDone = std::move(ended);
    m_window.OnTransferFailed = [this](const QString& message) {
        // Hidden before OnFailed runs.
        m_window.hide();
        if (OnFailed)
            OnFailed(message);
    };
    m_window.show();
    try {
        transfer();
    } catch (...) {
        // Drops the completion on any exception, which still reaches the caller.
        m_window.OnTransferDone = nullptr;
        throw;
    }
    m_window.OnTransferDone = nullptr;
}

} // namespace q4726
