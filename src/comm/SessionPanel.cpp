/*
 * Presents a panel model to the session by passing each call on to the model or its settings
 * object. The settings are fetched anew on each call and not cached, so a missing object shows up
 * as an Error at the call that needs it. The Work folder and the TCP/IP settings come straight
 * from the model and do not need that object.
 */
#include "comm/SessionPanel.h"

#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropTCPIP.h"
#include "model/panel/Panel4726_2.h"
#include "platform/Error.h"

namespace q4726 {

TPropPanel4726_2& TPanelSession::settings() const {
    TPropPanel4726_2* settings = m_panel.panelSettings();
    if (!settings)
        throw Error(QStringLiteral("The panel model has no settings yet"));
    return *settings;
}

void TPanelSession::store(const QString& name, const QString& text) {
    TPropPanel4726_2& object = settings();
    // The revision setters share this path, so a refused value reaches the caller as an Error with
    // the reason the settings object gives.
    if (!object.SetPropText(name, text))
        throw Error(object.LastError());
}

TPanelType TPanelSession::panelType() const {
    return settings().panelType();
}

QString TPanelSession::password() const {
    return settings().password();
}

int TPanelSession::panelId() const {
    return settings().panelId();
}

TConnectionType TPanelSession::connectionType() const {
    return settings().connectionType();
}

void TPanelSession::setConnectionType(TConnectionType type) {
    settings().setConnectionType(type);
}

QString TPanelSession::revision() const {
    return settings().GetPropText(QStringLiteral("Revision"));
}

void TPanelSession::setRevision(const QString& text) {
    store(QStringLiteral("Revision"), text);
}

void TPanelSession::setRevisionDate(const QString& text) {
    store(QStringLiteral("Revision_Date"), text);
}

void TPanelSession::setRevisionTime(const QString& text) {
    store(QStringLiteral("Revision_Time"), text);
}

QString TPanelSession::workFolder() const {
    return m_panel.workFolder();
}

TPropBase* TPanelSession::tcpIpSettings() const {
    return m_panel.tcpIp();
}

} // namespace q4726
