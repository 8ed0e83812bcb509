/*
 * Opens a help file through chmlib for the object's lifetime and answers lookups in it. Each
 * lookup first brings the inner name into one absolute form, then has chmlib resolve it to a unit
 * whose length and place drive the read. The default topic is found by reading an inner system
 * object the same way and walking its records. When the file could not be opened, lookups find
 * nothing instead of failing loudly.
 */
#include "platform/ChmFile.h"

#include <QFile>
#include <QStringList>

#include <chm_lib.h>

namespace q4726 {

ChmFile::ChmFile(const QString& path) : m_path(path) {
    const QByteArray native = QFile::encodeName(path);
    if (!native.isEmpty())
        m_file = chm_open(native.constData());
}

ChmFile::~ChmFile() {
    if (m_file)
        chm_close(m_file);
}

QString ChmFile::normalisedName(const QString& inner) {
    QString name = inner;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A null string is the sign for climbing too far; an empty inner name gives "/"
            // instead, so callers can tell the two apart.
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool ChmFile::contains(const QString& inner) const {
    if (!m_file)
        return false;
    const QString name = normalisedName(inner);
    if (name.isEmpty())
        return false;
    chmUnitInfo info{};
    return chm_resolve_object(m_file, name.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::read(const QString& inner) const {
    if (!m_file)
        return std::nullopt;
    const QString name = normalisedName(inner);
    if (name.isEmpty())
        return std::nullopt;
    chmUnitInfo info{};
    if (chm_resolve_object(m_file, name.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The length comes from the file, so it is checked before it is narrowed and used to allocate:
    // 33554432 bytes pass, one more does not.
    if (info.length > LONGUINT64(kMaxObjectSize))
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return bytes;
    const LONGINT64 got = chm_retrieve_object(m_file, &info, reinterpret_cast<unsigned char*>(bytes.data()),
                                              0, LONGINT64(info.length));
    // A short read counts as a failure, since the rest of the buffer would be uninitialised.
    if (got != LONGINT64(info.length))
        return std::nullopt;
    return bytes;
}

QString ChmFile::defaultTopic() const {
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system || system->size() < 4)
        return QString();
    // A version, then records of a 16-bit code, a 16-bit length and the data; code 2 names the default topic.
    const QByteArray& b = *system;
    qsizetype at = 4;
    while (at + 4 <= b.size()) {
        // Both numbers are stored low byte first: the bytes 02 00 09 00 give code 2 and length 9,
        // so the next record starts 13 bytes on.
        const int code = uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
        const int length = uint8_t(b[at + 2]) | (uint8_t(b[at + 3]) << 8);
        at += 4;
        if (at + length > b.size())
            break;
        if (code == 2) {
            QByteArray topic = b.mid(at, length);
            const qsizetype nul = topic.indexOf('\0');
            if (nul >= 0)
                topic.truncate(nul);
            return QString::fromUtf8(topic);
        }
        at += length;
    }
    return QString();
}

} // namespace q4726
