#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace q4726 {

// Folder and file operations with the semantics the program's stored folders were made with: names match
// without regard to case, copies overwrite and keep the modification time, renames never overwrite.

// The entry a failed operation stopped at, and the system's reason.
struct FileFailure {
    QString path;
    QString reason;
};

// The entry of folder named name without regard to case. When several match (PANEL01.XML and panel01.xml),
// the one spelled exactly as name wins, else the first in code-point order (upper case before lower case).
// Empty when none matches.
QString findEntryIgnoringCase(const QString& folder, const QString& name);
// The entry found as above, or folder + "/" + name when there is none (the path to create).
QString pathIgnoringCase(const QString& folder, const QString& name);
// The names of the files of folder matching a wildcard pattern ("Panel??.xml") without regard to case,
// sorted.
QStringList findFilesIgnoringCase(const QString& folder, const QString& pattern);

// Copies one file over target: the old target stays whole until the copy is complete, and the copy gets the
// source's modification time.
bool copyFileReplacing(const QString& source, const QString& target, FileFailure* failure = nullptr);

// Creates target when missing and copies every file of source into it, overwriting; sub-folders are not
// copied. A file already in target under another letter case is overwritten in place, unless source itself
// holds several names differing only in case, which are then copied under their own names. A file that cannot
// be copied makes the result false and is named in failure (the first of them); the others are still copied.
bool CopyDirFiles(const QString& source, const QString& target, FileFailure* failure = nullptr);

// Deletes folder with everything in it. Refuses an empty path and any folder that is not strictly inside
// allowedRoot once both are canonicalised. Symbolic links are removed, never followed: a link to a folder
// outside the root loses only the link. A folder that does not exist counts as deleted.
bool DeleteDirTree(const QString& folder, const QString& allowedRoot, FileFailure* failure = nullptr);

// Deletes every file of folder (links to files included), leaving sub-folders and links to folders.
bool DeleteDirFiles(const QString& folder, FileFailure* failure = nullptr);

// Renames every file of folder whose name matches oldPrefix + ".*" without regard to case, replacing that
// leading oldPrefix by newPrefix (PANEL01.XML -> PANEL05.XML). When any new name is already taken (in any
// letter case) nothing is renamed and the result is false; a rename that fails midway undoes the ones before
// it.
bool RenameFilesByPrefix(const QString& folder, const QString& oldPrefix, const QString& newPrefix,
                         FileFailure* failure = nullptr);

// Creates or replaces the file with exactly these bytes, no line end added, through an atomic replace.
bool WriteTextFile(const QString& path, const QByteArray& bytes, FileFailure* failure = nullptr);

} // namespace q4726
