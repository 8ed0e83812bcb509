#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "model/ReportLauncher.h"
#include "model/settings/GlobalTypes.h"

namespace q4726 {

// The abstract panel: a name, a message event and the file, template and report operations that the main
// window calls on whichever panel model is shown.
class TPanelBase : public QObject {
public:
    using MessageHandler = std::function<void(TPanelBase* sender, const QString& text)>;

    explicit TPanelBase(QObject* owner = nullptr);
    ~TPanelBase() override;
    TPanelBase(const TPanelBase&) = delete;
    TPanelBase& operator=(const TPanelBase&) = delete;

    // Tells the owner window of a problem; unassigned after construction.
    MessageHandler OnMessage;

    virtual QString GetPanelName();
    virtual void SetPanelName(const QString& name);
    virtual void SetPanelType(TPanelType type) = 0;
    virtual TPanelType GetPanelType() = 0;
    virtual bool RenamePanel(const QString& oldName, const QString& newName);
    virtual bool LoadFromFile(const QString& dir, const QString& fileName);
    // Called before the shown panel's file is saved as a template.
    virtual bool PrepareTemplateSave();
    virtual void Initialize();

    // filePath: the shown panel's files without extension; each report adds its own. The report subsystem's
    // factory opens the report for the open project; errors while loading or previewing reach the caller.
    virtual void ShowPanelConfigurationReport(const QString& filePath);
    virtual void ShowCurrentEventReport(const QString& filePath);
    virtual void ShowZoneStatusReport(const QString& filePath);
    virtual void ShowHistoryLogReport(const QString& filePath);
    virtual void ShowPointStatusReport(const QString& filePath);
    virtual void ShowAttentionReport(const QString& filePath);

    void DoMessage(const QString& text);

protected:
    QString m_panelName;

private:
    void showReport(TPanelReport report, const QString& filePath);
};

} // namespace q4726
