/*
 * Keeps a folder of generated support files in step with the date of the program file.
 * WriteSupportFiles walks a fixed table, asks isSupportFileStale about each path and, for a stale
 * one, has the table's function make the text and hands it to WriteFileIfStale, which replaces the
 * file and stamps it with the program's date. That stamp is what the next staleness check reads.
 * Failed writes travel as Error until WriteSupportFiles turns them into list entries.
 * WriteFileIfMissing stands apart and ignores dates.
 */
#include "model/files/SupportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/files/NewFiles.h"
#include "model/files/Transformations.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/XmlReader.h"

namespace q4726 {

namespace {

// Steps of two seconds from the epoch. Unlike a local DOS date-time this neither jumps at a change of
// daylight saving time nor fails before 1980, and it orders the same way within one time offset.
qint64 twoSecondStep(const QDateTime& time) {
    const qint64 secs = time.toSecsSinceEpoch();
    // Integer division truncates toward zero, so negative seconds are shifted first to round down
    // as positive ones do: -1 gives -1 and -3 gives -2, while 100 and 101 both give 50. Without
    // the shift, -1, 0 and 1 would share step 0.
    return secs >= 0 ? secs / 2 : (secs - 1) / 2;
}

QString existingOrNew(const QString& fileName) {
    const QFileInfo info(fileName);
    return pathIgnoringCase(info.path(), info.fileName());
}

[[noreturn]] void writeFailed(const FileFailure& failure) {
    throw Error(Translate(QStringLiteral("Não foi possível escrever o ficheiro %1: %2"))
                    .arg(failure.path, failure.reason));
}

// Parses the whole file and drops the result; an Error from the parser is the sign of an
// incomplete document.
bool isWholeXml(const QString& path) {
    try {
        loadXmlFile(path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

bool WriteFileIfMissing(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo info(fileName);
    if (!findEntryIgnoringCase(info.path(), info.fileName()).isEmpty())
        return false;
    FileFailure failure;
    if (!WriteTextFile(fileName, bytes, &failure))
        writeFailed(failure);
    return true;
}

bool isSupportFileStale(const QString& fileName, const QDateTime& programTime) {
    const QFileInfo info(existingOrNew(fileName));
    if (!info.isFile())
        return true;
    if (twoSecondStep(info.lastModified()) < twoSecondStep(programTime))
        return true;
    return !isWholeXml(info.filePath());
}

bool WriteFileIfStale(const QString& fileName, const QByteArray& bytes, const QDateTime& programTime) {
    if (!isSupportFileStale(fileName, programTime))
        return false;
    // Looked up again so that a file stored in another letter case is replaced instead of gaining
    // a twin on a case-sensitive file system.
    const QString path = existingOrNew(fileName);
    FileFailure failure;
    if (!WriteTextFile(path, bytes, &failure))
        writeFailed(failure);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it. The program's
    // date replaces the time of writing for a reason: with a program dated 1000 and a write at
    // 5000, a later program dated 3000 still finds the file stale.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(programTime, QFileDevice::FileModificationTime);
    return true;
}

const std::vector<SupportFile>& supportFiles() {
    static const std::vector<SupportFile> files = {
        {"PanelXMLToDB.xtr", PanelXmlToDbXtr},
        {"DBToPanelXML.xtr", DbToPanelXmlXtr},
        {"CommonXMLToDB.xtr", CommonXmlToDbXtr},
        {"DBToCommonXML.xtr", DbToCommonXmlXtr},
        {"ProjectXMLToDB.xtr", ProjectXmlToDbXtr},
        {"CurrentEventReportXMLToDB.xtr", CurrentEventReportXtr},
        {"HistoryLogReportXMLtoDB.xtr", HistoryLogReportXtr},
        {"IOLogicReportXMLtoDB.xtr", AttentionReportXtr},
        {"LookUpActivationZoneEventXMLToDB.xtr", LookUpActivationZoneEventXtr},
        {"LookupGlobalXMLToDB.xtr", LookupGlobalXtr},
        {"PointStatusReportXMLToDB.xtr", PointStatusReportXtr},
        {"ZoneStatusReportXMLToDB.xtr", ZoneStatusReportXtr},
        {"OutputGroup.xml", NewOutputGroupXml},
        {"OutputGroupToDB.xtr", OutputGroupToDbXtr},
        {"DBToOutputXML.xtr", DbToOutputXmlXtr},
    };
    return files;
}

QList<FileFailure> WriteSupportFiles(const QString& folder, const QDateTime& programTime) {
    QList<FileFailure> failures;
    const QDir dir(folder);
    for (const SupportFile& file : supportFiles()) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        try {
            // The text is made only for a file that is to be written.
            if (isSupportFileStale(path, programTime))
                WriteFileIfStale(path, file.text(), programTime);
        } catch (const Error& e) {
            failures.append(FileFailure{QDir::toNativeSeparators(path), e.message()});
        }
    }
    return failures;
}

QDateTime programFileTime(const QString& programPath) {
    // A link to the program gives the program file's own time.
    return QFileInfo(programPath).lastModified();
}

} // namespace q4726
