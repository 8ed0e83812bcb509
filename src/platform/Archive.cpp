/*
 * Packs a folder tree into a zip archive and unpacks an archive below a target folder, both
 * through libzip. packFolder() lists the tree with collect() and registers a source per file; the
 * data moves only in zip_close(), read through fileSourceCallback() and written through
 * archiveTargetCallback() into a ReplacingFile. extractArchive() first judges all entries, then
 * has Extraction::place() find each path and Extraction::write() fill a temporary file that is
 * renamed into place. A failure ends the run and is described through fail() in the caller's
 * ArchiveFailure.
 */
#include "platform/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "platform/Files.h"

namespace q4726 {

namespace {

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString zipReason(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// zip_open() reports only a number, so a temporary error object is built around it to get the same
// kind of text as from the other calls.
QString zipReason(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = zipReason(&error);
    zip_error_fini(&error);
    return reason;
}

bool fail(ArchiveFailure* failure, ArchiveFault fault, const QString& reason, const QString& path = {},
          const QString& entry = {}) {
    // The caller may pass no failure object. The result is false in either case, so a function can
    // report and leave with a single return.
    if (failure)
        *failure = {fault, entry, path, reason};
    return false;
}

// A file can grow between listing and reading, so done may exceed total and is clamped; 50 of 200
// gives 25, 250 of 200 gives 100, and a total of 0 gives 0.
int percentOf(qint64 done, qint64 total) {
    return total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
}

// --- packing

struct PackItem {
    QString name; // relative, '/' separated, folders ending in '/'
    // The path in the file system's own encoding, used to open the file; name is the form stored
    // in the archive.
    QByteArray path;
    // The size when the tree was listed, used for the progress total and announced to libzip.
    qint64 size = 0;
    time_t mtime = 0;
    mode_t mode = 0;
};

// State shared by all file sources of one packing run. It lives in packFolder() and must outlast
// zip_close(), during which the callbacks write to it.
struct PackRun {
    const ArchiveProgress* progress = nullptr;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    // Set by fileSourceCallback() when a file cannot be opened or read, since libzip's own error
    // does not name the file; empty means that no source failed.
    QString failedPath;
    QString failedReason;
};

// Every folder and regular file below folder; false with the folder that could not be read.
bool collect(const QByteArray& folder, const QString& prefix, std::vector<PackItem>& items, QString* badPath,
             QString* reason) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        *badPath = QFile::decodeName(folder);
        *reason = systemReason(errno);
        return false;
    }
    bool ok = true;
    for (;;) {
        // readdir() returns null both at the end and on an error, and only errno tells them apart,
        // so it must be cleared before each call.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                *badPath = QFile::decodeName(folder);
                *reason = systemReason(errno);
                ok = false;
            }
            break;
        }
        const QByteArray raw(e->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        // Temporary files left over from an interrupted write are not packed.
        if (isTemporaryFileName(name))
            continue;
        const QByteArray path = folder + '/' + raw;
        struct stat st {};
        // lstat() looks at a symbolic link itself. A link is then neither folder nor regular file
        // and is left out, so the walk cannot leave the tree or run in a circle through one.
        if (::lstat(path.constData(), &st) != 0) {
            *badPath = QFile::decodeName(path);
            *reason = systemReason(errno);
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            // The folder gets an entry of its own, so empty folders are kept too; the trailing "/"
            // is how packFolder() later recognises it.
            items.push_back({prefix + name + QLatin1Char('/'), path, 0, st.st_mtime, st.st_mode});
            if (!collect(path, prefix + name + QLatin1Char('/'), items, badPath, reason)) {
                ok = false;
                break;
            }
        } else if (S_ISREG(st.st_mode)) {
            items.push_back({prefix + name, path, qint64(st.st_size), st.st_mtime, st.st_mode});
        }
    }
    ::closedir(dir);
    return ok;
}

// A libzip source reading one file of the tree, so that each file is reported as it is packed and a file
// that cannot be read is named.
struct FileSource {
    // Points into the item list of packFolder(), which must not grow or be reordered once sources
    // exist.
    const PackItem* item;
    PackRun* run;
    int fd = -1;
    zip_error_t error;
};

// libzip calls this while zip_close() runs, not when the file is added. A return of -1 makes it
// ask for the details with ZIP_SOURCE_ERROR, so s->error is set before each failing return.
zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<FileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        // With O_NOFOLLOW the open fails if a symbolic link has taken the file's place since
        // collect() saw it.
        s->fd = ::open(s->item->path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (s->fd < 0) {
            const int code = errno;
            s->run->failedPath = QFile::decodeName(s->item->path);
            s->run->failedReason = systemReason(code);
            zip_error_set(&s->error, ZIP_ER_OPEN, code);
            return -1;
        }
        // Reported before the file's first byte is read, so the percentage covers the files before
        // it: with 30 of 120 bytes read it is 25.
        if (*s->run->progress)
            (*s->run->progress)(s->item->name, percentOf(s->run->doneBytes, s->run->totalBytes));
        return 0;
    }
    case ZIP_SOURCE_READ: {
        ssize_t n;
        do {
            // A read interrupted by a signal has delivered nothing and is simply repeated.
            n = ::read(s->fd, data, size_t(length));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int code = errno;
            s->run->failedPath = QFile::decodeName(s->item->path);
            s->run->failedReason = systemReason(code);
            zip_error_set(&s->error, ZIP_ER_READ, code);
            return -1;
        }
        s->run->doneBytes += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->fd >= 0)
            ::close(s->fd);
        // Marks the descriptor as closed, so that ZIP_SOURCE_FREE does not close it a second time.
        s->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = zip_uint64_t(s->item->size);
        st->mtime = s->item->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        if (s->fd >= 0)
            ::close(s->fd);
        zip_error_fini(&s->error);
        // The source owns its state: after this command libzip makes no further call with it, and
        // nothing else may delete it.
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A new file of a free temporary name beside target, that isTemporaryFileName() knows, open for writing.
// -1 with the reason when none could be made.
int openTemporaryBeside(const QString& target, QString* path, QString* reason) {
    const QFileInfo info(target);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Cutting the name at 160 characters leaves room for the additions: with two dots, 8
        // random characters and the 9 of the suffix, the result has at most 179.
        QString name = QLatin1Char('.') + info.fileName().left(160) + QLatin1Char('.');
        // sizeof counts the terminating null of kLetters, hence the -1; bounded() excludes its
        // upper limit, so the null is never picked.
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        name += QLatin1String(".q4726tmp");
        *path = info.absoluteDir().filePath(name);
        // O_EXCL makes the open fail when the name exists, so a file of another writer is never
        // opened or truncated; the loop then tries another name.
        const int fd =
            ::open(QFile::encodeName(*path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        // Only a taken name is worth another attempt; any other error would come back with each
        // new name.
        if (errno != EEXIST)
            break;
    }
    *reason = systemReason(errno);
    path->clear();
    return -1;
}

// A temporary file that is removed unless it was renamed over its target.
struct TemporaryFile {
    int fd = -1;
    // Empty means there is nothing to remove; Extraction::write() clears it after the rename, when
    // the file has become the target.
    QByteArray path;
    ~TemporaryFile() {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }
};

// write() may take only part of the data, so the loop goes on from where it stopped until all is
// written.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno; giving it one leaves callers, which build their
        // message from errno, a meaningful reason.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The archive's destination as libzip sees it: a new, empty archive that is written into a ReplacingFile,
// so that it takes the old archive's place only once zip_close() wrote it whole, and that the temporary
// file of a write that never ended is one isTemporaryFileName() knows.
struct ArchiveTarget {
    explicit ArchiveTarget(const QString& path) : file(path) { zip_error_init(&error); }
    ~ArchiveTarget() { zip_error_fini(&error); }
    ReplacingFile file;
    // Outlives the zip_t, so packFolder() can still tell the file's own reason after zip_close()
    // failed.
    FileFailure failure;
    zip_error_t error;
};

// During zip_close() the calls run from BEGIN_WRITE through WRITE, SEEK_WRITE and TELL_WRITE to
// COMMIT_WRITE, or to ROLLBACK_WRITE after a failure. Reading commands are refused, as there is no
// old content.
zip_int64_t archiveTargetCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* t = static_cast<ArchiveTarget*>(state);
    const auto refuse = [t](int zipCode, int systemCode, const QString& reason = {}) -> zip_int64_t {
        zip_error_set(&t->error, zipCode, systemCode);
        // The first reason is kept, because errors after it are usually consequences of it.
        if (!reason.isEmpty() && t->failure.reason.isEmpty())
            t->failure.reason = reason;
        return -1;
    };
    switch (command) {
    case ZIP_SOURCE_STAT:
        // No old archive to read: the library then starts a new one.
        return refuse(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        return refuse(ZIP_ER_OPNOTSUPP, 0);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        // The file is first opened here, within zip_close(), so a packing that fails while entries
        // are being added has not touched the disk.
        if (!t->file.open(&t->failure))
            return refuse(ZIP_ER_TMPOPEN, 0, t->failure.reason);
        return 0;
    case ZIP_SOURCE_WRITE:
        if (!writeAll(t->file.handle(), static_cast<const char*>(data), qint64(length))) {
            const int code = errno;
            return refuse(ZIP_ER_WRITE, code, systemReason(code));
        }
        return zip_int64_t(length);
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &t->error);
        if (!args)
            return -1;
        // The library goes back to complete an entry's header once its sizes are known, so the
        // destination must be seekable.
        if (::lseek(t->file.handle(), off_t(args->offset), args->whence) < 0) {
            const int code = errno;
            return refuse(ZIP_ER_SEEK, code, systemReason(code));
        }
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(t->file.handle(), 0, SEEK_CUR);
        if (at < 0) {
            const int code = errno;
            return refuse(ZIP_ER_TELL, code, systemReason(code));
        }
        return zip_int64_t(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!t->file.commit(&t->failure))
            return refuse(ZIP_ER_WRITE, 0, t->failure.reason);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        t->file.discard();
        return 0;
    case ZIP_SOURCE_REMOVE:
    // The ArchiveTarget is a local of packFolder(), so there is nothing to delete here, unlike in
    // fileSourceCallback().
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&t->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        return refuse(ZIP_ER_OPNOTSUPP, 0);
    }
}

// --- extracting

struct ExtractItem {
    zip_uint64_t index = 0;
    QString entry;
    QStringList parts;
    bool folder = false;
    qint64 size = 0;
    time_t mtime = 0;
    bool hasMtime = false;
};

// The parts of a stored name below the target, or a fault when it could reach outside it.
ArchiveFault splitEntryName(const QString& stored, QStringList* parts, bool* folder) {
    // For example "a\b//./c.txt" gives the parts a, b and c.txt: backslashes count as separators,
    // while empty parts and "." are dropped.
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    *folder = name.endsWith(QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return ArchiveFault::UnsafeEntry;
    parts->clear();
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Refused wherever it stands, even in "a/../b", which would stay inside the target.
        if (part == QLatin1String(".."))
            return ArchiveFault::UnsafeEntry;
        // A drive ("C:") or a stream name has no place in a relative path.
        if (part.contains(QLatin1Char(':')))
            return ArchiveFault::UnsafeEntry;
        for (QChar c : part)
            if (c.unicode() < 0x20)
                return ArchiveFault::UnsafeEntry;
        if (part != QLatin1String("."))
            parts->append(part);
    }
    // A file needs a name; a folder entry such as "./" may have no parts and then means the target
    // itself.
    if (parts->isEmpty() && !*folder)
        return ArchiveFault::UnsafeEntry;
    return ArchiveFault::None;
}

// The kind of file the entry's stored attributes say it is: 0 when they say nothing.
mode_t storedFileType(zip_t* za, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return 0;
    // Only entries made on these two systems are taken to hold a Unix mode in the upper 16 bits;
    // for others the name alone decides.
    if (system != ZIP_OPSYS_UNIX && system != ZIP_OPSYS_OS_X)
        return 0;
    // For example 0x81A40000 shifts to 0x81A4, octal 100644, whose type bits say regular file.
    return mode_t(attributes >> 16) & S_IFMT;
}

struct Extraction {
    QString target;
    ArchiveFailure* failure;
    // One buffer of 256 KiB serves all entries of the extraction, so it is not allocated again for
    // each file.
    QByteArray m_buffer = QByteArray(256 * 1024, Qt::Uninitialized);

    // Walks parts below the target, creating missing folders up to (not including) the last part when
    // it is a file. The path of the last part, or empty after a failure.
    QString place(const ExtractItem& item) {
        // Each level is examined before the next is built on it, so a link or a file in the way is
        // noticed before anything is created beyond it.
        QString current = target;
        for (qsizetype i = 0; i < item.parts.size(); ++i) {
            const bool last = i == item.parts.size() - 1;
            const QString path = pathIgnoringCase(current, item.parts[i]);
            struct stat st {};
            // lstat() and not stat(), which would follow a link and hide it from the next check.
            const bool exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
            if (exists && S_ISLNK(st.st_mode)) {
                fail(failure, ArchiveFault::TargetBlocked, QStringLiteral("a symbolic link is in the way"),
                     path, item.entry);
                return {};
            }
            if (last && !item.folder) {
                if (exists && !S_ISREG(st.st_mode)) {
                    fail(failure, ArchiveFault::TargetBlocked,
                         QStringLiteral("something other than a file is there"), path, item.entry);
                    return {};
                }
                return path;
            }
            if (exists && !S_ISDIR(st.st_mode)) {
                fail(failure, ArchiveFault::TargetBlocked, QStringLiteral("a file is where a folder must go"),
                     path, item.entry);
                return {};
            }
            if (!exists && ::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
                fail(failure, ArchiveFault::ExtractFailed, systemReason(errno), path, item.entry);
                return {};
            }
            current = path;
        }
        // Reached by folder entries, whose last part was also created or already there.
        return current;
    }

    // The data goes to a temporary file beside the target, which gets its permissions and time
    // before the rename. On an early return the TemporaryFile removes it and an existing target
    // stays as it was.
    bool write(zip_t* za, const ExtractItem& item, const QString& path) {
        zip_file_t* file = zip_fopen_index(za, item.index, 0);
        if (!file)
            return fail(failure, ArchiveFault::EntryUnreadable, zipReason(zip_get_error(za)), path,
                        item.entry);
        // Written whole or not at all, like a ReplacingFile, but reaching the disk with the rest of the
        // extraction in one sync at its end instead of two syncs per file.
        struct stat old {};
        const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
        TemporaryFile out;
        QString temporary;
        QString reason;
        out.fd = openTemporaryBeside(path, &temporary, &reason);
        // Covers the failures while the entry is open. The reason is formed by the caller before
        // zip_fclose() runs, which could change errno.
        const auto writeFailed = [&](const QString& why) {
            zip_fclose(file);
            return fail(failure, ArchiveFault::ExtractFailed, why, path, item.entry);
        };
        if (out.fd < 0)
            return writeFailed(reason);
        out.path = QFile::encodeName(temporary);
        // A replaced file passes its permissions on to the new one. A file that was not there
        // keeps those given at creation, 0666 less the umask; the mode stored in the archive is
        // not applied.
        if (replacing && ::fchmod(out.fd, old.st_mode & 07777) != 0)
            return writeFailed(systemReason(errno));
        for (;;) {
            const zip_int64_t n = zip_fread(file, m_buffer.data(), zip_uint64_t(m_buffer.size()));
            if (n < 0) {
                // The error belongs to the open entry, so its text must be fetched before the
                // entry is closed.
                const QString why = zipReason(zip_file_get_error(file));
                zip_fclose(file);
                return fail(failure, ArchiveFault::EntryUnreadable, why, path, item.entry);
            }
            // 0 means the end of the entry; libzip compares the checksum there, so damaged data
            // shows up as a negative result before the rename.
            if (n == 0)
                break;
            if (!writeAll(out.fd, m_buffer.constData(), n))
                return writeFailed(systemReason(errno));
        }
        if (item.hasMtime) {
            // Set after the last write, which would otherwise renew the modification time;
            // UTIME_OMIT leaves the access time alone.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {item.mtime, 0}};
            if (::futimens(out.fd, times) != 0)
                return writeFailed(systemReason(errno));
        }
        const int fd = out.fd;
        // Taken away from the TemporaryFile before closing, because its destructor would otherwise
        // close the same number again, even after a failed close().
        out.fd = -1;
        if (::close(fd) != 0)
            return writeFailed(systemReason(errno));
        zip_fclose(file);
        if (::rename(out.path.constData(), QFile::encodeName(path).constData()) != 0)
            return fail(failure, ArchiveFault::ExtractFailed, systemReason(errno), path, item.entry);
        // The temporary name no longer exists after the rename; clearing it keeps the destructor
        // from unlinking anything.
        out.path.clear();
        return true;
    }
};

} // namespace

bool packFolder(const QString& folder, const QString& archivePath, const ArchiveProgress& progress,
                ArchiveFailure* failure) {
    const QFileInfo source(folder);
    if (!source.isDir())
        return fail(failure, ArchiveFault::SourceMissing, QStringLiteral("no such folder"), folder);
    const QFileInfo target(archivePath);
    if (!target.absoluteDir().exists())
        return fail(failure, ArchiveFault::TargetMissing, QStringLiteral("no such folder"),
                    target.absolutePath());
    if (target.exists() && !target.isFile())
        return fail(failure, ArchiveFault::ReplaceFailed, QStringLiteral("not a regular file"), archivePath);

    std::vector<PackItem> items;
    QString badPath;
    QString reason;
    if (!collect(QFile::encodeName(source.absoluteFilePath()), QString(), items, &badPath, &reason))
        return fail(failure, ArchiveFault::SourceUnreadable, reason, badPath);
    if (items.empty())
        return fail(failure, ArchiveFault::SourceEmpty, QStringLiteral("nothing to pack"), folder);
    // readdir() gives no fixed order. Sorting makes the entry order depend on the names alone and
    // puts a folder such as "a/" before its contents like "a/b".
    std::sort(items.begin(), items.end(),
              [](const PackItem& a, const PackItem& b) { return a.name < b.name; });

    PackRun run;
    run.progress = &progress;
    for (const PackItem& item : items)
        run.totalBytes += item.size;

    // Declared before the archive is opened, since the callback uses it until za has been closed
    // or discarded.
    ArchiveTarget out(target.absoluteFilePath());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* destination = zip_source_function_create(archiveTargetCallback, &out, &error);
    zip_t* za = destination ? zip_open_from_source(destination, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!za) {
        const QString why = zipReason(&error);
        // zip_open_from_source() takes over the source only when it succeeds; after a failure it
        // must be freed here.
        if (destination)
            zip_source_free(destination);
        zip_error_fini(&error);
        return fail(failure, ArchiveFault::WriteFailed, why, archivePath);
    }
    zip_error_fini(&error);
    const auto abandon = [&](ArchiveFault fault, const QString& why, const QString& path) {
        out.file.discard();
        return fail(failure, fault, why, path);
    };
    for (const PackItem& item : items) {
        const QByteArray name = item.name.toUtf8();
        // Only names beyond ASCII are marked as UTF-8, as other zip writers do.
        bool ascii = true;
        // One byte of 0x80 or more is enough to mark the whole name.
        for (char c : name)
            ascii = ascii && uchar(c) < 0x80;
        const zip_flags_t encoding = ascii ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
        zip_int64_t index;
        if (item.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(za, name.constData(), encoding);
        } else {
            // The state is ours until zip_source_function() succeeds; from then on the source's
            // ZIP_SOURCE_FREE deletes it, so it must be deleted by hand only in the branch without
            // a source.
            auto* state = new FileSource{&item, &run, -1, {}};
            zip_error_init(&state->error);
            zip_source_t* src = zip_source_function(za, fileSourceCallback, state);
            if (!src) {
                zip_error_fini(&state->error);
                delete state;
                index = -1;
            } else {
                index = zip_file_add(za, name.constData(), src, encoding);
                // A source that was added belongs to the archive; one that was refused is still
                // ours, and freeing it also deletes the state.
                if (index < 0)
                    zip_source_free(src);
                // The library's own default is the slowest level; 6 is what other zip writers use.
                else if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
                    index = -1;
            }
        }
        // The file's own permissions, not the library's world-writable default.
        const zip_uint32_t attributes = zip_uint32_t(item.mode & (S_IFMT | 0777)) << 16;
        // The index is tested first, as the other calls need a valid one. The mode goes into the
        // upper 16 bits, where storedFileType() looks for it; bits beyond type and 0777, such as
        // set-user-ID, are dropped.
        if (index < 0 || zip_file_set_mtime(za, zip_uint64_t(index), item.mtime, 0) != 0 ||
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, attributes) != 0) {
            const QString why = zipReason(zip_get_error(za));
            zip_discard(za);
            return abandon(ArchiveFault::WriteFailed, why, archivePath);
        }
    }
    // All reading, compressing and writing happens in this call. When it fails, za stays open and
    // must be discarded, but only after its error text has been fetched.
    if (zip_close(za) != 0) {
        const QString why = out.failure.reason.isEmpty() ? zipReason(zip_get_error(za)) : out.failure.reason;
        zip_discard(za);
        // A source file that could not be read is the cause of the failed close, so it is reported
        // in place of the general write error.
        if (!run.failedPath.isEmpty())
            return abandon(ArchiveFault::SourceUnreadable, run.failedReason, run.failedPath);
        return abandon(ArchiveFault::WriteFailed, why, archivePath);
    }
    if (progress)
        progress(QString(), 100);
    return true;
}

bool extractArchive(const QString& archivePath, const QString& targetFolder, const ArchiveProgress& progress,
                    ArchiveFailure* failure) {
    FileFailure notFile;
    if (!isRegularFile(archivePath, &notFile))
        return fail(failure, ArchiveFault::OpenFailed, notFile.reason, archivePath);
    int code = 0;
    // ZIP_CHECKCONS has libzip compare the archive's directory with its entries and refuse to open
    // it when they disagree.
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        return fail(failure, ArchiveFault::OpenFailed, zipReason(code), archivePath);
    // Nothing was changed, so the archive is discarded rather than closed. Arguments are evaluated
    // first, so a reason taken from za is complete before za is gone.
    const auto finish = [za](bool result) {
        zip_discard(za);
        return result;
    };

    // Every entry is judged before the first byte is written.
    std::vector<ExtractItem> items;
    qint64 totalBytes = 0;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ExtractItem item;
        item.index = zip_uint64_t(i);
        const char* name = zip_get_name(za, item.index, ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        if (!name || zip_stat_index(za, item.index, 0, &st) != 0)
            return finish(fail(failure, ArchiveFault::OpenFailed, zipReason(zip_get_error(za)), archivePath));
        item.entry = QString::fromUtf8(name);
        const ArchiveFault fault = splitEntryName(item.entry, &item.parts, &item.folder);
        if (fault != ArchiveFault::None)
            return finish(fail(failure, fault, QStringLiteral("the entry's path leaves the target folder"),
                               archivePath, item.entry));
        const mode_t type = storedFileType(za, item.index);
        // The stored attributes can make a folder of an entry whose name lacks the final "/";
        // links, devices and other kinds are refused.
        if (type == S_IFDIR)
            item.folder = true;
        else if (type != 0 && type != S_IFREG)
            return finish(fail(failure, ArchiveFault::SpecialEntry,
                               QStringLiteral("the entry is no regular file"), archivePath, item.entry));
        // Such an entry names the target folder itself, which is created below in any case.
        if (item.parts.isEmpty())
            continue;
        // A missing size counts as 0; the sizes feed only the progress, while write() reads to the
        // entry's real end.
        item.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        item.hasMtime = st.valid & ZIP_STAT_MTIME;
        item.mtime = st.mtime;
        totalBytes += item.size;
        items.push_back(item);
    }

    // Must be asked before mkpath(), which would make the answer true each time; the clean-up
    // below depends on it.
    const bool existed = QFileInfo::exists(targetFolder);
    if (!QDir().mkpath(targetFolder))
        return finish(fail(failure, ArchiveFault::ExtractFailed,
                           QStringLiteral("the folder could not be created"), targetFolder));
    Extraction extraction{QDir(targetFolder).absolutePath(), failure};
    qint64 doneBytes = 0;
    bool ok = true;
    for (const ExtractItem& item : items) {
        if (progress && !item.folder)
            progress(item.entry, percentOf(doneBytes, totalBytes));
        const QString path = extraction.place(item);
        // place() and write() have already filled the failure, so here it is enough to stop.
        if (path.isEmpty() || (!item.folder && !extraction.write(za, item, path))) {
            ok = false;
            break;
        }
        doneBytes += item.size;
    }
    if (ok) {
        // Everything written reaches the disk before the extraction counts as done.
        const int fd =
            ::open(QFile::encodeName(extraction.target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // syncfs() flushes the whole file system that holds the target, which covers all files
        // written and folders made there without a sync for each.
        ok = fd >= 0 && ::syncfs(fd) == 0;
        if (!ok)
            fail(failure, ArchiveFault::ExtractFailed, systemReason(errno), extraction.target);
        if (fd >= 0)
            ::close(fd);
    }
    if (!ok) {
        // Only a target folder made by this call is removed again. In one that existed before,
        // files already extracted stay, as they can no longer be told from the user's own.
        if (!existed)
            DeleteDirTree(targetFolder, QFileInfo(extraction.target).absolutePath());
        return finish(false);
    }
    // An empty name with 100 marks the end, and it is sent only after the sync succeeded.
    if (progress)
        progress(QString(), 100);
    return finish(true);
}

} // namespace q4726
