#pragma once

#include "comm/uQ4726SessionManager.h"

namespace q4726 {

class TPanel4726_2;
class TPropPanel4726_2;

// The session's view of a panel model: its PANEL settings, its TCP/IP settings and its Work folder. What the
// session writes (the revision stamp) goes through the settings' setters, so it is in the panel file at once.
// The model must be initialised and must outlive this object.
class TPanelSession : public TSessionPanel {
public:
    explicit TPanelSession(TPanel4726_2& panel) : m_panel(panel) {}

    TPanel4726_2& model() const { return m_panel; }

    TPanelType panelType() const override;
    QString password() const override;
    int panelId() const override;
    TConnectionType connectionType() const override;
    void setConnectionType(TConnectionType type) override;
    QString revision() const override;
    // Throw q4726::Error with the setting's reason when the value could not be stored.
    void setRevision(const QString& text) override;
    void setRevisionDate(const QString& text) override;
    void setRevisionTime(const QString& text) override;
    QString workFolder() const override;
    TPropBase* tcpIpSettings() const override;

private:
    TPropPanel4726_2& settings() const;
    void store(const QString& name, const QString& text);

    TPanel4726_2& m_panel;
};

} // namespace q4726
