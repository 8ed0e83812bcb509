#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <utility>

namespace q4726 {

namespace {

bool fail(FileFailure* failure, const QString& path, const QString& reason) {
    if (failure)
        *failure = FileFailure{QDir::toNativeSeparators(path), reason};
    return false;
}

// Keeps the first failure of an operation that goes on after one.
void noteFirst(FileFailure* failure, bool& ok, const QString& path, const QString& reason) {
    if (ok)
        fail(failure, path, reason);
    ok = false;
}

bool entryExists(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Removes everything below path and path itself, never following a link. Goes on after a failure.
bool removeTree(const QString& path, FileFailure* failure) {
    bool ok = true;
    const QFileInfoList entries = QDir(path).entryInfoList(kEveryEntry, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString p = e.filePath();
        if (e.isSymLink() || !e.isDir()) {
            QFile f(p);
            if (!f.remove())
                noteFirst(failure, ok, p, f.errorString());
        } else {
            FileFailure inner;
            if (!removeTree(p, &inner))
                noteFirst(failure, ok, inner.path, inner.reason);
        }
    }
    if (!QDir().rmdir(path))
        noteFirst(failure, ok, path, QStringLiteral("the folder could not be removed"));
    return ok;
}

// The parent's canonical path + "/" + the last name, so that the last name itself is never resolved.
QString canonicalKeepingLastName(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    return parent.isEmpty() ? QString() : QDir(parent).filePath(info.fileName());
}

bool strictlyInside(const QString& path, const QString& root) {
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

} // namespace

QString findEntryIgnoringCase(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return QString();
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (entryExists(QFileInfo(exact)))
        return exact;
    QStringList matches;
    for (const QString& entry : dir.entryList(kEveryEntry)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            matches.append(entry);
    }
    if (matches.isEmpty())
        return QString();
    return dir.filePath(*std::min_element(matches.cbegin(), matches.cend()));
}

QString pathIgnoringCase(const QString& folder, const QString& name) {
    const QString found = findEntryIgnoringCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

QStringList findFilesIgnoringCase(const QString& folder, const QString& pattern) {
    // Without QDir::CaseSensitive the name filters ignore case.
    QStringList names = QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
    std::sort(names.begin(), names.end());
    return names;
}

bool copyFileReplacing(const QString& source, const QString& target, FileFailure* failure) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(failure, source, in.errorString());
    const QDateTime modified = QFileInfo(source).lastModified();

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(failure, target, out.errorString());
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(256 * 1024);
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return fail(failure, source, in.errorString());
        }
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            return fail(failure, target, out.errorString());
        }
    }
    // Set on the finished temporary file; the rename into place keeps it.
    if (!out.flush() || !out.setFileTime(modified, QFileDevice::FileModificationTime)) {
        out.cancelWriting();
        return fail(failure, target, out.errorString());
    }
    if (!out.commit())
        return fail(failure, target, out.errorString());
    return true;
}

bool CopyDirFiles(const QString& source, const QString& target, FileFailure* failure) {
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return fail(failure, source, QStringLiteral("no such folder"));
    if (target.isEmpty() || !QDir().mkpath(target))
        return fail(failure, target, QStringLiteral("the folder could not be created"));

    const QStringList names = QDir(source).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QHash<QString, int> byFolded;
    for (const QString& n : names)
        ++byFolded[n.toCaseFolded()];

    bool ok = true;
    const QDir from(source);
    for (const QString& n : names) {
        const QString to =
            byFolded.value(n.toCaseFolded()) > 1 ? QDir(target).filePath(n) : pathIgnoringCase(target, n);
        FileFailure f;
        if (!copyFileReplacing(from.filePath(n), to, &f))
            noteFirst(failure, ok, f.path, f.reason);
    }
    return ok;
}

bool DeleteDirTree(const QString& folder, const QString& allowedRoot, FileFailure* failure) {
    if (folder.isEmpty() || allowedRoot.isEmpty())
        return fail(failure, folder, QStringLiteral("no folder given"));
    const QString root = QFileInfo(allowedRoot).canonicalFilePath();
    if (root.isEmpty())
        return fail(failure, allowedRoot, QStringLiteral("no such folder"));

    const QString lexical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = canonicalKeepingLastName(folder);
    if (path.isEmpty()) {
        // The parent is missing, so is the folder; only its place is checked.
        if (!strictlyInside(lexical, QDir::cleanPath(QFileInfo(allowedRoot).absoluteFilePath())) &&
            !strictlyInside(lexical, root))
            return fail(failure, folder, QStringLiteral("outside the folder it may be deleted from"));
        return true;
    }
    if (!strictlyInside(path, root))
        return fail(failure, folder, QStringLiteral("outside the folder it may be deleted from"));

    const QFileInfo info(path);
    if (info.isSymLink()) {
        QFile link(path);
        return link.remove() || fail(failure, path, link.errorString());
    }
    if (!info.exists())
        return true;
    if (!info.isDir())
        return fail(failure, path, QStringLiteral("not a folder"));
    return removeTree(path, failure);
}

bool DeleteDirFiles(const QString& folder, FileFailure* failure) {
    if (folder.isEmpty())
        return fail(failure, folder, QStringLiteral("no folder given"));
    const QFileInfo info(folder);
    if (!info.exists())
        return true;
    if (!info.isDir())
        return fail(failure, folder, QStringLiteral("not a folder"));

    bool ok = true;
    for (const QFileInfo& e : QDir(folder).entryInfoList(kEveryEntry, QDir::Name)) {
        if (e.isDir()) // a sub-folder, or a link to one
            continue;
        QFile f(e.filePath());
        if (!f.remove())
            noteFirst(failure, ok, e.filePath(), f.errorString());
    }
    return ok;
}

bool RenameFilesByPrefix(const QString& folder, const QString& oldPrefix, const QString& newPrefix,
                         FileFailure* failure) {
    if (folder.isEmpty() || oldPrefix.isEmpty())
        return fail(failure, folder, QStringLiteral("no folder or name given"));
    const QDir dir(folder);
    const QString stem = oldPrefix + QLatin1Char('.');

    QList<std::pair<QString, QString>> renames;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.startsWith(stem, Qt::CaseInsensitive))
            continue;
        const QString newName = newPrefix + name.mid(oldPrefix.size());
        if (newName == name)
            continue;
        const QString taken = findEntryIgnoringCase(folder, newName);
        // A change of letter case alone finds the file itself.
        if (!taken.isEmpty() && QFileInfo(taken).fileName() != name)
            return fail(failure, taken, QStringLiteral("a file of that name already exists"));
        renames.append({name, newName});
    }

    for (qsizetype i = 0; i < renames.size(); ++i) {
        QFile f(dir.filePath(renames[i].first));
        if (f.rename(dir.filePath(renames[i].second)))
            continue;
        const FileFailure reason{QDir::toNativeSeparators(dir.filePath(renames[i].first)), f.errorString()};
        while (--i >= 0)
            QFile::rename(dir.filePath(renames[i].second), dir.filePath(renames[i].first));
        if (failure)
            *failure = reason;
        return false;
    }
    return true;
}

bool WriteTextFile(const QString& path, const QByteArray& bytes, FileFailure* failure) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(failure, path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(failure, path, file.errorString());
    }
    if (!file.commit())
        return fail(failure, path, file.errorString());
    return true;
}

} // namespace q4726
