#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "model/settings/GlobalTypes.h"
#include "ui/usb/UsbRoads.h"

class QDialog;
class QWidget;

namespace q4726 {

class RemovableDriveService;
class TMainController;
class TTemplateStore;

class TTransferRoads;

// A part that carries transfer roads; the tree's template commands reach them through it.
class ITransferRoadsOwner {
public:
    virtual ~ITransferRoadsOwner() = default;
    virtual TTransferRoads& transfer() = 0;
};

// The main window's transfer roads: project archives, the USB drive and panel templates. The project manager
// and the project tree call these; every question goes through the main window's prompter.
class TTransferRoads {
public:
    TTransferRoads(TMainController& main, QWidget* window);
    ~TTransferRoads();

    void ImportArchive();
    void ExportArchive();
    void ReadFromUsb();
    void WriteToUsb();
    void SaveAsTemplate();
    void CreateFromTemplate();
    void DeleteTemplate();

    // The last steps of the template roads: the shown panel's file copied as a template, and a panel made
    // from a template file already copied to Work/<stem>.XML given the identifier its stem carries.
    void SaveTemplateFile(const QString& name);
    bool LoadPanelFromTemplate(const QString& stem, TPanelType type);

    // --- what the rest of the window plugs in; each has a default ---
    // Runs a modal dialog (exec()); tests answer the dialogs through it.
    std::function<int(QDialog& dialog)> execDialog;
    // The project-name dialog of an import that renames; default a plain text question.
    std::function<bool(QString& name)> askProjectName;
    // Adds a panel of the type to the project and gives its file stem, empty when none was added; default the
    // project index with the caption "PAINEL" + two digits.
    std::function<QString(TPanelType type)> addPanel;
    // After a template made a panel: the tree shows the project again.
    std::function<void()> projectChanged;
    // Whether a drive's root folder is on a removable drive; default the drive service's answer.
    std::function<bool(const QString& root)> isRemovable;
    // The USB roads' own hooks (common data copies, tree reload, closing the project, the clock).
    TUsbHooks& usbHooks();

private:
    int exec(QDialog& dialog);
    std::optional<QString> chooseDrive(bool read);

    TMainController& m_main;
    QWidget* m_window;
    std::unique_ptr<RemovableDriveService> m_drives;
    std::unique_ptr<TUsbController> m_usb;
};

} // namespace q4726
