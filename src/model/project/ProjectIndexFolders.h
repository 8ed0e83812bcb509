#pragma once

#include <QDate>
#include <QString>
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

// Empties work and copies every file of the version folder into it, keeping the dates. The version must
// hold a Project.XML; otherwise nothing is touched. Throws q4726::Error on any failure; the version folder
// is never changed.
void copyVersionToWork(const QString& versionFolder, const QString& work, const FileCopier& copier);

// Replaces the files of the version folder with the files of work, keeping the dates: work is copied into a
// hidden folder beside the version, which then takes the version's place; sub-folders of the old version
// move along. Throws q4726::Error on any failure, and the old version stays as it was.
void saveWorkToVersion(const QString& work, const QString& versionFolder, const FileCopier& copier);

// Creates Projects/<name>/01_00_00 with a new Project.XML and Common.XML for the edition and answers the
// version folder. Throws q4726::Error for an unsafe or existing name and when anything cannot be written;
// a project folder it created is then removed again.
QString createProjectFolder(const QString& dataRoot, const QString& name, int edition,
                            const QDate& startDate = QDate::currentDate());

} // namespace q4726
