/*
 * Copies, deletes, renames and writes files, reporting a failure as false with an optional path
 * and reason. Writing goes through ReplacingFile, which needs open, write and commit in that
 * order: the bytes go to a hidden temporary file beside the target, and the rename in commit puts
 * it in place. An object dropped before that removes its temporary file. The folder copy and the
 * deletions carry on past a failed entry and report the first failure, while renaming by prefix
 * stops and tries to undo its earlier steps.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace q4726 {

namespace {

// Ends every temporary file name, after a leading ".", the target's name and a random part.
constexpr char kTemporarySuffix[] = ".q4726tmp";

QString systemReason(int code) {
    return qt_error_string(code);
}

QString notRegular() {
    return QStringLiteral("not a regular file");
}

// Always returns false, so that a caller can report and leave in one return statement. A null
// failure means that the caller does not want the details.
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

// QFileInfo::exists follows links and is false for a dangling one, yet such a link still occupies
// its name.
bool entryExists(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

// QDir::System brings in dangling links and special files, without which a folder could look empty
// and still refuse to be removed. Leaving out "." and ".." keeps the recursion from looping or
// climbing.
constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Removes everything below path and path itself, never following a link. Goes on after a failure.
bool removeTree(const QString& path, FileFailure* failure) {
    bool ok = true;
    const QFileInfoList entries = QDir(path).entryInfoList(kEveryEntry, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString p = e.filePath();
        // isDir follows links, so the link test has to come first: a link to a folder is removed
        // itself and what it points to stays.
        if (e.isSymLink() || !e.isDir()) {
            QFile f(p);
            if (!f.remove())
                noteFirst(failure, ok, p, f.errorString());
        } else {
            // The inner call gets its own record, as handing on failure directly would let a later
            // sub-folder overwrite the first failure kept here.
            FileFailure inner;
            if (!removeTree(p, &inner))
                noteFirst(failure, ok, inner.path, inner.reason);
        }
    }
    // This also fails when an entry above could not be removed; the earlier and more telling
    // reason is then the one kept.
    if (!QDir().rmdir(path))
        noteFirst(failure, ok, path, QStringLiteral("the folder could not be removed"));
    return ok;
}

// The parent's canonical path + "/" + the last name, so that the last name itself is never resolved.
QString canonicalKeepingLastName(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // Canonical paths are empty for what does not exist, so an empty result means that the parent
    // is missing. With /data linking to /mnt/d, "/data/old" becomes "/mnt/d/old", even if "old" is
    // a link.
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    return parent.isEmpty() ? QString() : QDir(parent).filePath(info.fileName());
}

// The closing '/' keeps "/data/ab" from counting as inside "/data/a", and the size test is false
// for the root itself. Both paths must already be clean, as the comparison is purely textual.
bool strictlyInside(const QString& path, const QString& root) {
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

} // namespace

// Prefers the exact spelling, then any entry differing in letter case alone; empty when there is
// none. Names with a '/' and the dot names are turned down, so the result is a direct entry of
// folder.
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
    // With several spellings present the smallest is taken, so the choice does not hang on listing
    // order: "readme" finds "README" before "Readme".
    return dir.filePath(*std::min_element(matches.cbegin(), matches.cend()));
}

// Gives the spelling already in the folder, so that writing to the result replaces that file
// instead of adding a second one beside it.
QString pathIgnoringCase(const QString& folder, const QString& name) {
    const QString found = findEntryIgnoringCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

QStringList findFilesIgnoringCase(const QString& folder, const QString& pattern) {
    // Without QDir::CaseSensitive the name filters ignore case.
    QStringList names = QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
    // Plain string order, which puts "B" before "a", in place of QDir's own sorting.
    std::sort(names.begin(), names.end());
    return names;
}

bool copyFileReplacing(const QString& source, const QString& target, FileFailure* failure) {
    // Not blocking, so that a named pipe put there after the check below is refused instead of waited on.
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(failure, source, systemReason(errno));
    // Checked on the open descriptor and not on the path, so the file tested is the one read even
    // if its name changes hands meanwhile.
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // The reason is taken before the close, which may change errno.
        const QString reason = statted ? notRegular() : systemReason(errno);
        ::close(fd);
        return fail(failure, source, reason);
    }
    QFile in;
    // QFile takes over the descriptor only when this succeeds; on failure it still has to be
    // closed here.
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(failure, source, in.errorString());
    }

    ReplacingFile out(target);
    if (!out.open(failure))
        return false;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(256 * 1024);
        // A failed read and the end of the file can both give an empty buffer; the error state
        // tells them apart.
        if (in.error() != QFileDevice::NoError)
            return fail(failure, source, in.errorString());
        if (!out.write(buffer, failure))
            return false;
    }
    // Set on the finished temporary file; the rename into place keeps it.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    // Writing moves the modification time to the present, so this must follow the last write.
    // UTIME_OMIT leaves the access time alone.
    if (::futimens(out.handle(), times) != 0)
        return fail(failure, target, systemReason(errno));
    return out.commit(failure);
}

bool CopyDirFiles(const QString& source, const QString& target, FileFailure* failure) {
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return fail(failure, source, QStringLiteral("no such folder"));
    if (target.isEmpty() || !QDir().mkpath(target))
        return fail(failure, target, QStringLiteral("the folder could not be created"));

    const QStringList names = QDir(source).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Counts the source names that are equal once case is folded. "A.txt" and "a.txt" both count 2
    // and keep their own spelling, as otherwise the second could overwrite the first. A lone
    // "A.txt" may replace an existing "a.txt" in the target.
    QHash<QString, int> byFolded;
    for (const QString& n : names)
        ++byFolded[n.toCaseFolded()];

    bool ok = true;
    const QDir from(source);
    for (const QString& n : names) {
        if (isTemporaryFileName(n))
            continue;
        const QString to =
            byFolded.value(n.toCaseFolded()) > 1 ? QDir(target).filePath(n) : pathIgnoringCase(target, n);
        FileFailure f;
        if (!copyFileReplacing(from.filePath(n), to, &f))
            noteFirst(failure, ok, f.path, f.reason);
    }
    return ok;
}

// Compares canonical paths, so links among the parents count by where they lead. The last name
// stays unresolved because it may itself be a link to remove. The allowed root itself is refused,
// and a folder that is already gone counts as deleted.
bool DeleteDirTree(const QString& folder, const QString& allowedRoot, FileFailure* failure) {
    if (folder.isEmpty() || allowedRoot.isEmpty())
        return fail(failure, folder, QStringLiteral("no folder given"));
    const QString root = QFileInfo(allowedRoot).canonicalFilePath();
    if (root.isEmpty())
        return fail(failure, allowedRoot, QStringLiteral("no such folder"));

    // The plain spelling is kept for the case where there is no parent to resolve. It is then held
    // against the root both as given and resolved: with /data linking to /mnt/d, "/data/x/y" and
    // "/mnt/d/x/y" are both accepted.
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
    // Tested before exists, which would report a dangling link as already gone and leave it
    // behind.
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
    // Dangling links are listed too and are no folders, so they are removed along with the files.
    for (const QFileInfo& e : QDir(folder).entryInfoList(kEveryEntry, QDir::Name)) {
        if (e.isDir()) // a sub-folder, or a link to one
            continue;
        QFile f(e.filePath());
        if (!f.remove())
            noteFirst(failure, ok, e.filePath(), f.errorString());
    }
    return ok;
}

// Works in two passes: the first plans the renames and refuses a taken name before anything has
// moved, the second carries them out.
bool RenameFilesByPrefix(const QString& folder, const QString& oldPrefix, const QString& newPrefix,
                         FileFailure* failure) {
    if (folder.isEmpty() || oldPrefix.isEmpty())
        return fail(failure, folder, QStringLiteral("no folder or name given"));
    const QDir dir(folder);
    // The dot belongs to the match, so "Plan" takes in "plan.txt" but not "Planner.txt". With
    // "Draft" as the new prefix, the name from position 4 on, ".txt", is kept and gives
    // "Draft.txt".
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

    // QFile::rename does not overwrite. If "PLAN.txt" and "plan.txt" both map to "Draft.txt",
    // which the first pass does not notice, the second rename fails here and the first is taken
    // back.
    for (qsizetype i = 0; i < renames.size(); ++i) {
        QFile f(dir.filePath(renames[i].first));
        if (f.rename(dir.filePath(renames[i].second)))
            continue;
        // Built before the loop below, which changes i. That loop starts one before the failed
        // entry and goes backwards over the renames already done.
        const FileFailure reason{QDir::toNativeSeparators(dir.filePath(renames[i].first)), f.errorString()};
        while (--i >= 0)
            QFile::rename(dir.filePath(renames[i].second), dir.filePath(renames[i].first));
        if (failure)
            *failure = reason;
        return false;
    }
    return true;
}

// The chain stops at the first failure, and the destructor of file then removes an unfinished
// temporary file.
bool WriteTextFile(const QString& path, const QByteArray& bytes, FileFailure* failure) {
    ReplacingFile file(path);
    return file.open(failure) && file.write(bytes, failure) && file.commit(failure);
}

// Writes straight to the descriptor, every byte or a failure, and keeps the first failure.
class ReplacingFile::Device : public QIODevice {
public:
    explicit Device(int fd) : m_fd(fd) {}
    ~Device() override { closeHandle(); }

    bool isSequential() const override { return true; }
    int fd() const { return m_fd; }
    bool failed() const { return m_failed; }
    void setFailure(int code) {
        if (!m_failed)
            setErrorString(systemReason(code));
        m_failed = true;
    }
    // Closes the descriptor; false (and the failure kept) when the system reports an error on closing.
    bool closeHandle() {
        if (m_fd < 0)
            return true;
        // The member is emptied first, so a second call, such as the destructor's after a commit,
        // does not close a number the system may have given out again.
        const int fd = std::exchange(m_fd, -1);
        if (isOpen())
            close();
        // An interrupted close is not retried: on Linux the descriptor is already released by
        // then.
        if (::close(fd) != 0 && errno != EINTR) {
            setFailure(errno);
            return false;
        }
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failed || m_fd < 0)
            return -1;
        qint64 done = 0;
        // The system may take fewer bytes than offered, so the rest is offered again, at most 1
        // GiB a call; a 3 GiB buffer needs three calls or more. An interruption before any byte
        // was taken is simply tried again.
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size_t(std::min<qint64>(size - done, 1 << 30)));
            if (n < 0 && errno == EINTR)
                continue;
            // A result of zero makes no progress and could repeat forever, so it is treated as an
            // input/output error.
            if (n <= 0) {
                setFailure(n < 0 ? errno : EIO);
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};

ReplacingFile::ReplacingFile(const QString& target) : m_target(target) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(FileFailure* failure) {
    discard();
    if (m_target.isEmpty())
        return fail(failure, m_target, QStringLiteral("no file given"));
    // Written where a link points, as the link is meant to stay.
    const QFileInfo given(m_target);
    m_final = given.absoluteFilePath();
    // A link to an existing file is followed to its end; for a dangling one the file is created
    // where the link points.
    if (given.isSymLink())
        m_final = given.exists() ? given.canonicalFilePath() : given.symLinkTarget();

    const QByteArray final = QFile::encodeName(m_final);
    struct stat st {};
    const bool exists = ::stat(final.constData(), &st) == 0;
    // The rename would put a regular file in the place of a pipe or device.
    if (exists && !S_ISREG(st.st_mode))
        return fail(failure, m_target, notRegular());
    // A rename needs rights on the folder, not on the file, so without this test a read-only file
    // would be replaced.
    if (exists && ::access(final.constData(), W_OK) != 0)
        return fail(failure, m_target, systemReason(errno));

    const QFileInfo finalInfo(m_final);
    // Kept well below the longest name a folder entry may have.
    const QString stem = QLatin1Char('.') + finalInfo.fileName().left(160) + QLatin1Char('.');
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int fd = -1;
    // O_EXCL makes the open fail when the name is taken. Only that error is worth another random
    // name; others, such as a missing folder, end the loop at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        QString name = stem;
        // sizeof counts the closing null character, so 63 - 1 leaves indexes 0 to 61. "report.txt"
        // may become ".report.txt.aB3dE9xZ.q4726tmp".
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        name += QLatin1String(kTemporarySuffix);
        // In the target's own folder, because a rename cannot cross file systems.
        m_temporary = QDir(finalInfo.absolutePath()).filePath(name);
        // Kept private until it takes the old file's permissions.
        fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const QString reason = systemReason(errno);
        m_temporary.clear();
        return fail(failure, m_target, reason);
    }
    m_device = std::make_unique<Device>(fd);
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        const QString reason = systemReason(errno);
        discard();
        return fail(failure, m_target, reason);
    }
    // Unbuffered, so that the bytes reach the descriptor during each write and its result is the
    // real outcome.
    m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

// May be called repeatedly; the pieces are appended. After one failure every later call fails too,
// so a file with a gap is not committed.
bool ReplacingFile::write(const QByteArray& bytes, FileFailure* failure) {
    if (!m_device)
        return fail(failure, m_target, QStringLiteral("the file is not open"));
    if (m_device->failed() || (!bytes.isEmpty() && m_device->write(bytes) != bytes.size()))
        return fail(failure, m_target, m_device->errorString());
    return true;
}

// Null before open and after commit or discard. The device stays owned here, so a pointer kept
// beyond either of those dangles.
QIODevice* ReplacingFile::device() {
    return m_device.get();
}

int ReplacingFile::handle() const {
    return m_device ? m_device->fd() : -1;
}

bool ReplacingFile::commit(FileFailure* failure) {
    if (!m_device)
        return fail(failure, m_target, QStringLiteral("the file is not open"));
    const auto abandon = [&](const QString& reason) {
        discard();
        return fail(failure, m_target, reason);
    };
    if (m_device->failed())
        return abandon(m_device->errorString());
    // The contents must be on the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    if (::fsync(m_device->fd()) != 0)
        return abandon(systemReason(errno));
    // Some file systems report a failed write only on closing, so this too comes before the old
    // file is given up.
    if (!m_device->closeHandle())
        return abandon(m_device->errorString());
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_final).constData()) != 0)
        return abandon(systemReason(errno));
    // The temporary name no longer exists; clearing it keeps a later discard from unlinking
    // anything.
    m_temporary.clear();
    m_device.reset();

    // The rename itself reaches the disk only with the folder.
    const QString folder = QFileInfo(m_final).absolutePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the target has already been replaced, so false means only that the rename is
    // not confirmed to be on the disk.
    if (dir < 0)
        return fail(failure, m_target, systemReason(errno));
    // EINVAL comes from file systems that cannot sync a folder and is accepted.
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(dir);
    return synced || fail(failure, m_target, systemReason(code));
}

// Can be called at any time and more than once; after a successful commit there is nothing left
// for it to do.
void ReplacingFile::discard() {
    m_device.reset();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

bool isTemporaryFileName(const QString& name) {
    const QLatin1String suffix(kTemporarySuffix);
    // The length asks for at least one character between the leading dot and the suffix:
    // ".a.q4726tmp" matches, the bare suffix does not.
    return name.size() > suffix.size() + 1 && name.startsWith(QLatin1Char('.')) &&
           name.endsWith(suffix, Qt::CaseInsensitive);
}

// Goes by name alone, so it must not run while a ReplacingFile is open in the same folder: that
// one would lose its temporary file and fail at the rename.
bool removeStaleTemporaryFiles(const QString& folder, FileFailure* failure) {
    bool ok = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (!isTemporaryFileName(e.fileName()) || (e.isDir() && !e.isSymLink()))
            continue;
        QFile f(e.filePath());
        if (!f.remove())
            noteFirst(failure, ok, e.filePath(), f.errorString());
    }
    return ok;
}

// stat follows links, so a link to a regular file passes and a dangling link fails with the
// system's reason.
bool isRegularFile(const QString& path, FileFailure* failure) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return fail(failure, path, systemReason(errno));
    return S_ISREG(st.st_mode) || fail(failure, path, notRegular());
}

} // namespace q4726
