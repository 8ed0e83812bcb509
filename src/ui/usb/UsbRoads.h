#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

class TMainController;
class TPanel4726_2;

// --- the activity log on the drive
// ---------------------------------------------------------------------------

// The log's first line, without its line end.
QByteArray usbActivityHeader();
// One entry, without its line end: the date and time left-aligned in 20 characters, the source in 7 and
// the activity in 9, each followed by a blank, then the comment. The date is formatted here, so nothing of
// the process's date settings is read or changed.
QByteArray usbActivityLine(const QDateTime& when, const QString& source, const QString& activity,
                           const QString& comment);
// Appends an entry to panelsRoot/Activity.txt, creating it with the header and an empty line first.
// Lines end with CR LF. Throws q4726::Error when the file cannot be written.
void WriteUSBActivity(const QString& panelsRoot, const QDateTime& when, const QString& source,
                      const QString& activity, const QString& comment);

// --- names on the drive
// ----------------------------------------------------------------------------------------

// The identifier 1 to 32 of a panel database name "Panel" + two digits + ".xml" (letter case ignored);
// none for any other name.
std::optional<int> panelDatabaseId(const QString& fileName);
// The identifier of a report file name "PANEL" + two digits + one of .ATR .CUR .HIS .STA .ZON (letter
// case ignored); none for any other name.
std::optional<int> panelReportId(const QString& fileName);

// Every panel model reads and writes through the one shared panel data module, which holds the file loaded
// last: after a temporary model was loaded, the shown panel is loaded from its own file again.
void ReloadShownPanelFile(TMainController& main);

// A file's text with its declaration replaced (or put in front), each line ended by CR LF, an empty line
// after the declaration and one at the end.
QByteArray withDeclaration(const QByteArray& content, const QByteArray& declaration);

// --- the two roads
// -----------------------------------------------------------------------------------------------

// What the roads need of the rest of the main window. Unset hooks fall back to what the model offers.
struct TUsbHooks {
    // Copies the project's regional mode, contact, holidays and users into a panel, and back.
    std::function<void(TPanel4726_2& panel)> copyCommonToPanel;
    std::function<void(TPanel4726_2& panel)> copyPanelToCommon;
    // Loads the project tree again; false when the project belongs to the other edition.
    std::function<bool()> reloadTree;
    // Closes the project without the save question.
    std::function<void()> closeProject;
    // The clock of the log and of the revision stamp.
    std::function<QDateTime()> now;
};

// The read and write roads over a drive's root folder (the drive letter's "X:\" on the stick's systems).
// Errors end a road with q4726::Error carrying the user's text; files already copied stay.
class TUsbController {
public:
    explicit TUsbController(TMainController& main, TUsbHooks hooks = {});

    TUsbHooks& hooks() { return m_hooks; }

    // Panel databases and report files from drive/_Panels into Work, the project's entries brought up to
    // date, the common data taken from the last database read.
    void ReadFromDrive(const QString& drive);
    // The project's panel files into drive/_Panels/CU_DBs after the common data went into each of them.
    // True when every file was copied.
    bool WriteToDrive(const QString& drive);

private:
    QDateTime now() const;
    void log(const QString& root, const QString& source, const QString& activity, const QString& comment);
    void copyCommonToPanel(TPanel4726_2& panel);
    void copyPanelToCommon(TPanel4726_2& panel);
    // Copies a drive file into Work under its normalised name with the 1252 declaration; the parsed panel
    // type of a panel database in type. False, with nothing written, when a database does not parse.
    bool copyIntoWork(const QString& source, const QString& targetName, bool database, QString* typeText);
    int entryOf(int panelId) const;

    TMainController& m_main;
    TUsbHooks m_hooks;
};

} // namespace q4726
