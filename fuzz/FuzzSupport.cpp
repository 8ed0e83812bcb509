/*
 * Gives the fuzz targets a scratch folder for each process and a round-trip check for a RowStore.
 * requireStableWrite serialises a store, reopens the bytes in a second one through a scratch file,
 * then compares the values readEveryRow collects from both and the bytes of a second write. Failed
 * conditions and exceptions during these walks and writes end in abort().
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "platform/RowStore.h"

namespace q4726::fuzz {

namespace {

QString baseTempFolder() {
    const QString env = qEnvironmentVariable("TMPDIR");
    if (!env.isEmpty())
        return env;
    // Memory-backed where the machine has it: the targets rewrite their files on every run.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QStringLiteral("/tmp");
}

// Owns the folder named after the process id; id 4711 gives q4726-fuzz-4711. The destructor runs
// at a normal exit, but abort() skips it, so a failed check leaves the folder behind.
class Scratch {
public:
    Scratch() : m_path(QDir(baseTempFolder()).filePath(QStringLiteral("q4726-fuzz-%1").arg(getpid()))) {
        // A folder left by an earlier process of the same id is stale.
        QDir(m_path).removeRecursively();
        require(QDir().mkpath(m_path));
    }
    ~Scratch() { QDir(m_path).removeRecursively(); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Goes depth first: a row's own fields, then the rows of each dataset whose master is this one,
// while the cursor still stands on that row. A row of 2 fields with 2 nested rows of 3 adds 8
// values.
void readRows(RowStore& store, Dataset& ds, QStringList& values) {
    std::vector<Dataset*> nested;
    for (const auto& other : store.datasets()) {
        if (other->master() == &ds)
            nested.push_back(other.get());
    }
    const QStringList fields = ds.fieldNames();
    std::vector<int> widths;
    for (const QString& field : fields)
        widths.push_back(ds.fieldWidth(field));
    int walked = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        ++walked;
        // Record numbers start at 1, hence the increment first. The check also shows that walking
        // the nested datasets did not move this cursor.
        require(ds.recNo() == walked);
        for (int i = 0; i < int(fields.size()); ++i) {
            QString value = ds.field(i);
            // What a report keeps of a long value is the value's beginning.
            if (value.size() > widths[size_t(i)])
                require(value.startsWith(ds.fitted(fields.at(i), value)));
            values.append(std::move(value));
        }
        for (Dataset* child : nested)
            readRows(store, *child, values);
    }
    require(walked == ds.recordCount());
}

} // namespace

void require(bool condition) {
    if (!condition)
        std::abort();
}

const QString& scratchFolder() {
    // Built on the first call and kept until exit, so the returned reference stays valid between
    // inputs.
    static const Scratch scratch;
    return scratch.path();
}

QString writeScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(scratchFolder()).filePath(name);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes) == bytes.size());
    file.close();
    // Written bytes may sit in a buffer until close(), so a failed flush shows only here.
    require(file.error() == QFileDevice::NoError);
    return path;
}

QByteArray inputBytes(const uint8_t* data, size_t size) {
    // Copies the bytes with an explicit length, so zero bytes inside the input are kept.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QStringList readEveryRow(RowStore& store) {
    // Walking an open tree has no failure of its own: any throw is a fault.
    QStringList values;
    try {
        for (const auto& ds : store.datasets()) {
            if (!ds->master())
                readRows(store, *ds, values);
        }
    } catch (...) {
        std::abort();
    }
    return values;
}

void requireStableWrite(RowStore& store, RowStore& again) {
    try {
        const QByteArray written = store.toXml();
        again.open(writeScratchFile(QStringLiteral("written.xml"), written));
        require(readEveryRow(again) == readEveryRow(store));
        require(again.toXml() == written);
    } catch (...) {
        std::abort();
    }
}

} // namespace q4726::fuzz
