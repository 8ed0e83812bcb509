#pragma once

// Helpers shared by the tests of the project, common and support files.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/tst_xmllint.h"

namespace q4726::test {

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray fixture(const QString& name) {
    return readBytes(QStringLiteral(Q4726_TEST_DATA "/") + name);
}

inline bool setModified(const QString& path, const QDateTime& time) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

inline QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

// The text of one element of a transformation file (the CDATA of XmlSchema or Skeleton).
inline QString xtrSection(const QByteArray& xtr, const QString& element) {
    QXmlStreamReader reader(xtr);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element)
            return reader.readElementText();
    }
    return QString();
}

// Validates the file with xmllint against the schema a transformation file carries; empty when valid,
// else what xmllint says.
inline QByteArray schemaErrors(const QString& file, const QByteArray& xtr, const QString& scratchFolder) {
    const QString xsd = QDir(scratchFolder).filePath(QStringLiteral("schema.xsd"));
    if (!writeBytes(xsd, xtrSection(xtr, QStringLiteral("XmlSchema")).toUtf8()))
        return "the schema could not be written";
    int code = 0;
    const QByteArray out = runXmllint(
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), xsd, file}, &code);
    return code == 0 ? QByteArray() : out;
}

// Every file of a folder with its bytes and modification time.
struct FolderSnapshot {
    QMap<QString, QByteArray> bytes;
    QMap<QString, QDateTime> times;
    bool operator==(const FolderSnapshot&) const = default;
};

inline FolderSnapshot snapshot(const QString& folder) {
    FolderSnapshot s;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        s.bytes.insert(name, readBytes(dir.filePath(name)));
        s.times.insert(name, modified(dir.filePath(name)));
    }
    return s;
}

} // namespace q4726::test
