#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "model/settings/GlobalTypes.h"
#include "ui/main/MainViews.h"

namespace q4726 {

class TMainController;
class TPanel4726_2;
class TPropBase;
struct TSessionOperation;

// The main window's roads to the shown panel, without widgets: the model events of a loaded panel, the panel
// values by name, the common data copies, the communication operations with their completions and the
// report launchers. It reaches the views, the session and the user through the main window's logic.
class TPanelController : public QObject, public IPanelRoads {
public:
    // The names of the value service, in the order that decides where each is read and written.
    static const QStringList& panelValueNames();

    explicit TPanelController(TMainController& main, QObject* owner = nullptr);
    ~TPanelController() override;

    // --- IPanelRoads --------------------------------------------------------------------------------------
    void PanelLoaded(TPanel4726_2& panel) override;
    void ConfigurePanelPicture(TPanelType type) override;
    void ToggleConnection() override;
    void ReadFromPanel() override;
    void WriteToPanel() override;
    void SyncPanelTime() override;
    void SendNewPassword() override;
    void SendNewIPAddress() override;
    void ShowPasswordDialog() override;
    void ShowIPAddressDialog() override;
    void ShowReport(int code) override;
    void AskOrFetchReport(int operation) override;
    QString GetPanelValue(const QString& name) override;
    void SetPanelValue(const QString& name, const QString& value) override;

    // --- the model events of a loaded panel ---------------------------------------------------------------
    bool PanelPropertyChanged(TPanel4726_2& panel, const QString& name);
    bool BannerChanged(TPanel4726_2& panel, const QString& name, const QString& text);
    bool ModulesChanged(TPanel4726_2& panel, const QString& name);
    void PanelIDChanged(TPanel4726_2& panel, const QString& name);

    // --- common data --------------------------------------------------------------------------------------
    void CopyCommonToPanel(TPanel4726_2& panel);
    void CopyPanelToCommon(TPanel4726_2& panel);

    // --- files --------------------------------------------------------------------------------------------
    // The bytes with their XML declaration replaced by declaration, everything else as it was; a text without
    // a declaration gets it in front, on a line of its own. An empty declaration leaves the bytes alone.
    static QByteArray withDeclaration(const QByteArray& bytes, const QByteArray& declaration);
    // The same on a file, replaced as a whole; throws q4726::Error when it cannot be read or written.
    static void RewriteXmlDeclaration(const QString& file, const QString& declaration);
    // With the declaration of the shown panel's Language; a language without one leaves the file alone.
    void RewriteDeclarationForPanel(const QString& file);

    // How the shift walks the devices. Every way leaves the same file.
    enum class ShiftWalk {
        Rows,              // one pass over the device and channel rows, one write
        Objects,           // through the device objects' settings, one write
        ObjectsEditByEdit, // through the device objects' settings, a write per zone
    };
    // Adds delta to every device zone and channel zone above 0 on every loop of the panel, edition 0 by its
    // channels, edition 1 by the device's zone.
    static void ShiftDeviceZones(TPanel4726_2& panel, int edition, int delta,
                                 ShiftWalk walk = ShiftWalk::Rows);

    // --- completions
    // ----------------------------------------------------------------------------------------
    void TransferDone(const TSessionOperation& operation);
    void WriteDone(const TSessionOperation& operation);
    void ConnectDone();
    void DisconnectDone();
    void SyncTimeDone(const TSessionOperation& operation);
    void PasswordChanged(const TSessionOperation& operation);
    void IPAddressChanged(const TSessionOperation& operation);

    // The project-wide reports, replaceable by tests; the program's report factory by default.
    std::function<void(const QString& projectFile, const QString& workFolder)> ProjectReport;
    std::function<void(const QString& projectName, const QString& path)> CommonReport;

private:
    QString workFolder() const;
    QString communicationFolder() const;
    void inform(const QString& text);
    void hideCommWindows(bool tftpToo);
    // Runs a step of a completion or an event; an error reaches the error box.
    void guarded(const std::function<void()>& step);
    void receiveConfiguration(const TSessionOperation& operation);
    void receiveReportFile(const TSessionOperation& operation);
    // The 1-based position of the project entry with the identifier; 0 for none.
    int positionOfPanelId(int panelId) const;
    bool isShown(const TPanel4726_2& panel) const;
    bool reported(const std::function<bool()>& step);
    void startRead(int operation);

    TMainController& m_main;
};

} // namespace q4726
