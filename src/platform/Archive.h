#pragma once

#include <QString>
#include <functional>

namespace q4726 {

// Zip archives of a folder tree, written and read through libzip.

// Why an archive operation stopped; the caller words it for the user.
enum class ArchiveFault {
    None,
    SourceMissing,    // the folder to pack is not there or is no folder
    SourceEmpty,      // the folder to pack holds nothing
    SourceUnreadable, // a file or folder below it could not be read
    TargetMissing,    // the folder the archive is to go into is not there
    WriteFailed,      // the archive could not be written whole (a full disk, no right to write)
    ReplaceFailed,    // the finished archive could not take the place of the old one
    OpenFailed,       // the archive is missing, is no zip archive, or is damaged
    UnsafeEntry,      // an entry would land outside the target: "..", an absolute or drive path
    SpecialEntry,     // an entry is a symbolic link or some other non-regular file
    TargetBlocked,    // inside the target, a link or a file is where a folder or file must go
    EntryUnreadable,  // an entry's data could not be read (damaged, encrypted)
    ExtractFailed,    // a folder or file of the target could not be written (a full disk)
};

struct ArchiveFailure {
    ArchiveFault fault = ArchiveFault::None;
    QString entry;  // the entry of the archive it stopped at, when there is one
    QString path;   // the file or folder it stopped at, when there is one
    QString reason; // the system's or the library's reason, in English
};

// Called for each file as it is packed or extracted: its name in the archive and the share of all file
// bytes done before it, 0 to 100. A last call with an empty item and 100 ends a complete run.
using ArchiveProgress = std::function<void(const QString& item, int percent)>;

// Packs every file and folder below folder into the zip archive at archivePath, named relative to folder
// with '/' separators, in code-point order of those names (each folder as its own entry before what it
// holds). Symbolic links, non-regular files and the temporary files of unfinished writes are left out.
// The archive is written to a temporary file beside archivePath and takes its place only once it is
// complete and on the disk; until then, and on any failure, an old archive stays as it was.
bool packFolder(const QString& folder, const QString& archivePath, const ArchiveProgress& progress = {},
                ArchiveFailure* failure = nullptr);

// Extracts every entry of the zip archive at archivePath below targetFolder, creating it when missing and
// replacing files already there (found without regard to letter case). '\' in names counts as a folder
// separator. The whole archive is refused before anything is written when any entry is unsafe (a ".."
// part, an absolute or drive path) or a link or other special file. Nothing is written outside
// targetFolder: links found inside it where an entry goes stop the extraction. Each file is written
// whole or not at all and keeps its stored modification time; all of them are on the disk before true is
// returned. When the extraction fails and targetFolder did not exist before, it is removed again.
bool extractArchive(const QString& archivePath, const QString& targetFolder,
                    const ArchiveProgress& progress = {}, ArchiveFailure* failure = nullptr);

} // namespace q4726
