/*
 * Answers the engine's questions about the panel from public fields that a test can set or inspect
 * directly.
 */
#pragma once

#include "comm/CommPanel.h"

namespace q4726::test {

// The panel values the engine reads, held as plain fields.
class FakeCommPanel : public TCommPanel {
public:
    TPanelType type = TPanelType::ptQZ_F1;
    QString pass = QStringLiteral("0746");
    int id = 1;
    TConnectionType connection = TConnectionType::ctTcpIp;
    QString rev = QStringLiteral("1");
    QString revDate;
    QString revTime;

    TPanelType panelType() const override { return type; }
    QString password() const override { return pass; }
    int panelId() const override { return id; }
    TConnectionType connectionType() const override { return connection; }
    QString revision() const override { return rev; }
    // Writes the field that revision() returns, so the engine reads back its own text; the date
    // and time have no getter here and are checked through their fields.
    void setRevision(const QString& text) override { rev = text; }
    void setRevisionDate(const QString& text) override { revDate = text; }
    void setRevisionTime(const QString& text) override { revTime = text; }
};

} // namespace q4726::test
