#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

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

// Copies one file over target through a ReplacingFile: the old target stays whole until the copy is
// complete, and the copy gets the source's modification time. A source that is no regular file is refused
// without being opened.
bool copyFileReplacing(const QString& source, const QString& target, FileFailure* failure = nullptr);

// Creates target when missing and copies every file of source into it, overwriting; sub-folders are not
// copied, nor are temporary files of unfinished writes (isTemporaryFileName). A file already in target under
// another letter case is overwritten in place, unless source itself holds several names differing only in
// case, which are then copied under their own names. A file that cannot be copied makes the result false and
// is named in failure (the first of them); the others are still copied.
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

// Creates or replaces the file with exactly these bytes, no line end added, through a ReplacingFile.
bool WriteTextFile(const QString& path, const QByteArray& bytes, FileFailure* failure = nullptr);

// A file written as a whole or not at all. The bytes go into a temporary file beside the target, named so
// that isTemporaryFileName() knows it, which takes the target's place only once every byte was written and
// synced to the disk; until then, and whenever anything fails, the target stays as it was. A link is
// followed to the file it names. A replaced file keeps its permissions; a new one gets the usual ones.
// Whatever was not committed is removed when the object goes.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file. Refuses a target that exists and is not a regular file.
    bool open(FileFailure* failure = nullptr);
    // Writes all of bytes or fails; a failure sticks until the end.
    bool write(const QByteArray& bytes, FileFailure* failure = nullptr);
    // The open temporary file for writers that take a device (unbuffered, write only). A write through it
    // either takes every byte or fails, and its failure sticks as write's does.
    QIODevice* device();
    // The temporary file's descriptor while open, -1 otherwise.
    int handle() const;
    // Syncs the temporary file, renames it over the target and syncs the folder. False with the system's
    // reason when a write, the sync or the rename failed, and the target is then untouched; false too when
    // only the folder's sync failed, with the new file already in place.
    bool commit(FileFailure* failure = nullptr);
    // Removes the temporary file; the target stays as it was.
    void discard();

private:
    class Device;
    QString m_target;
    QString m_final;
    QString m_temporary;
    std::unique_ptr<Device> m_device;
};

// True for the names ReplacingFile gives its temporary files: a leading "." and a fixed ending, letter case
// ignored. Copies of folders and version saves leave such files out.
bool isTemporaryFileName(const QString& name);

// Removes the temporary files a write that never ended (the program killed, the machine stopped) left in
// folder, and nothing else. A file that cannot be removed makes the result false and is named in failure;
// the others are still removed.
bool removeStaleTemporaryFiles(const QString& folder, FileFailure* failure = nullptr);

// True when path names a regular file, links followed. Otherwise false, and failure gives the system's
// reason (a missing file) or says that it is no regular file (a folder, a named pipe, a device), so that a
// reader refuses it before an open that could block or read without end.
bool isRegularFile(const QString& path, FileFailure* failure = nullptr);

} // namespace q4726
