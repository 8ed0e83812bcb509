#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

#include "platform/Files.h"

namespace q4726 {

// Writes bytes to fileName only when no file of that name exists (in any letter case); an existing file is
// left untouched whatever it holds. True when it wrote. Throws q4726::Error when the write fails; the write
// is atomic, so a failed one leaves no partial file.
bool WriteFileIfMissing(const QString& fileName, const QByteArray& bytes);

// The support-file date rule. The program's date and a file's date are compared in steps of two seconds,
// the resolution the stored dates were kept in: a file is stale when it is missing, when its step is below
// the program's, or when it is no complete XML document (a write that was cut off). A file as new as the
// program or newer, and whole, is current.
bool isSupportFileStale(const QString& fileName, const QDateTime& programTime);

// Rewrites a stale file with bytes (atomically, under the name found in any letter case) and then gives it
// the program's date and time; a current file is left alone. True when it wrote. Throws q4726::Error when
// the write fails. A date that cannot be set leaves the whole file with the time of writing.
bool WriteFileIfStale(const QString& fileName, const QByteArray& bytes, const QDateTime& programTime);

struct SupportFile {
    const char* name;
    QByteArray (*text)();
};

// The fifteen support files in the order they are written at start.
const std::vector<SupportFile>& supportFiles();

// Writes every stale support file into folder in order. A file that cannot be written does not stop the
// others; the failures are returned, in order.
QList<FileFailure> WriteSupportFiles(const QString& folder, const QDateTime& programTime);

// The date and time the support files are compared with: the modification time of the program file (of
// the file a link points to).
QDateTime programFileTime(const QString& programPath);

} // namespace q4726
