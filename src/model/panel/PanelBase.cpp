/*
 * Supplies the default behaviour of a panel: the file, rename and template operations answer
 * false, initialising does nothing, and the report calls funnel into one routine that asks the
 * report factory. Messages leave through one optional handler, so the panel needs no knowledge of
 * its window. A subclass overrides what it supports.
 */
#include "model/panel/PanelBase.h"

#include "model/ProgramValues.h"
#include "model/text/ResStrings.h"

namespace q4726 {

TPanelBase::TPanelBase(QObject* owner) : QObject(owner) {}

TPanelBase::~TPanelBase() = default;

QString TPanelBase::GetPanelName() {
    return m_panelName;
}

void TPanelBase::SetPanelName(const QString& name) {
    m_panelName = name;
}

bool TPanelBase::RenamePanel(const QString&, const QString&) {
    return false;
}

bool TPanelBase::LoadFromFile(const QString&, const QString&) {
    return false;
}

bool TPanelBase::PrepareTemplateSave() {
    return false;
}

void TPanelBase::Initialize() {}

void TPanelBase::ShowPanelConfigurationReport(const QString& filePath) {
    showReport(TPanelReport::PanelConfiguration, filePath);
}

void TPanelBase::ShowCurrentEventReport(const QString& filePath) {
    showReport(TPanelReport::CurrentEvent, filePath);
}

void TPanelBase::ShowZoneStatusReport(const QString& filePath) {
    showReport(TPanelReport::ZoneStatus, filePath);
}

void TPanelBase::ShowHistoryLogReport(const QString& filePath) {
    showReport(TPanelReport::HistoryLog, filePath);
}

void TPanelBase::ShowPointStatusReport(const QString& filePath) {
    showReport(TPanelReport::PointStatus, filePath);
}

void TPanelBase::ShowAttentionReport(const QString& filePath) {
    showReport(TPanelReport::Attention, filePath);
}

void TPanelBase::showReport(TPanelReport report, const QString& filePath) {
    // Asked for on each call and not kept. Without a factory the request ends in a message and no
    // report is opened.
    IReportFactory* factory = reportFactory();
    if (!factory) {
        DoMessage(Translate(QStringLiteral("Os relatórios não estão disponíveis.")));
        return;
    }
    factory->showPanelReport(report, programValues().projectName, filePath);
}

void TPanelBase::DoMessage(const QString& text) {
    // Calling an empty std::function throws std::bad_function_call, so text sent before a handler
    // is assigned is dropped here.
    if (OnMessage)
        OnMessage(this, text);
}

} // namespace q4726
