#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Files.h"

namespace q4726 {

// True for a name that can become one folder below Projects: not empty, not "." or "..", without "/" or
// "\" and without control characters. Project and version names come from dialogs, archives and USB
// sticks, so they are checked before any path is made of them.
bool isSafeFolderName(const QString& name);
// Throws q4726::Error naming the name when it is not safe.
void checkFolderName(const QString& name);

// Copies one file; the version copies go through it, so that a test can make one fail.
using FileCopier = std::function<bool(const QString& source, const QString& target, FileFailure* failure)>;
// The copier that keeps the modification time and never leaves a partial target (copyFileReplacing).
FileCopier defaultFileCopier();

// The data root's Projects and Work folders, found without regard to letter case.
QString projectsFolderOf(const QString& dataRoot);
QString workFolderOf(const QString& dataRoot);

// The version folder Projects/<project>/<version> as a clean absolute path, "\" taken as a separator.
// Throws q4726::Error when folder is empty, its two names are not safe, or it does not lie (links resolved)
// exactly two levels below the data root's Projects folder. The version folder itself need not exist.
QString checkVersionFolder(const QString& dataRoot, const QString& folder);

// Empties work and copies every file of the version folder into it, keeping the dates, once a save of the
// version that was cut off is recovered (recoverInterruptedSaves). The version must hold a Project.XML;
// otherwise work is not touched. Throws q4726::Error on any failure; the copy never changes the version.
void copyVersionToWork(const QString& versionFolder, const QString& work, const FileCopier& copier);

// The steps of a version save, each reported as soon as it is done.
enum class SaveStep {
    StagingCreated,  // the hidden staging folder exists, still empty
    FileCopied,      // one more file of work is in the staging folder
    StagingComplete, // every file is in: the staging folder has its hidden complete name
    VersionSetAside, // the old version has its hidden previous name
    VersionReplaced, // the complete copy has the version's name
    SubFolderMoved,  // one more sub-folder of the old version is in the new one
};
// Called after each step; lets a test stop a save at any of them.
using SaveStepHook = std::function<void(SaveStep)>;

// Replaces the files of the version folder with the files of work, keeping the dates: work is copied into a
// hidden folder beside the version, which then takes the version's place; sub-folders of the old version
// move along. A save of the version that was cut off is recovered first. Throws q4726::Error on any
// failure, and the old version stays as it was. The recovery also runs through afterStep.
void saveWorkToVersion(const QString& work, const QString& versionFolder, const FileCopier& copier,
                       const SaveStepHook& afterStep = {});

// Completes or undoes the saves of the project folder's versions that were cut off (the process killed,
// the machine stopped), judging from the hidden folders they left: a save whose copy of work was complete
// goes ahead, one whose copy was not is undone, so each version is whole with its old or its new files and
// all its sub-folders. Never deletes a folder holding anything that exists nowhere else. False when
// something could not be settled; it is left for the next call.
bool recoverInterruptedSaves(const QString& projectFolder);
// The same for every project below the data root's Projects folder.
bool recoverAllInterruptedSaves(const QString& dataRoot);

// The versions of a project folder, once its interrupted saves are recovered: the names of its visible
// sub-folders, highest (newest) first.
QStringList listVersions(const QString& projectFolder);

// Creates Projects/<name>/01_00_00 with a new Project.XML and Common.XML for the edition and answers the
// version folder. Throws q4726::Error for an unsafe or existing name and when anything cannot be written;
// a project folder it created is then removed again.
QString createProjectFolder(const QString& dataRoot, const QString& name, int edition,
                            const QDate& startDate = QDate::currentDate());

} // namespace q4726
