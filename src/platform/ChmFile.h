#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct chmFile;

namespace q4726 {

// A compiled help file (an ITS archive), read through chmlib. Names inside it are '/'-separated paths from
// its root; a '\' is taken as '/', and letter case does not matter.
class ChmFile {
public:
    // The largest topic or picture read out of a file.
    static constexpr qint64 kMaxObjectSize = 32 * 1024 * 1024;

    explicit ChmFile(const QString& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    const QString& path() const { return m_path; }

    // The inner name made absolute and clean: "Embedded_Topics\Panel\..\A.HTM" gives
    // "/Embedded_Topics/A.HTM". Empty for a name that climbs above the root.
    static QString normalisedName(const QString& inner);

    bool contains(const QString& inner) const;
    // The object's bytes; nothing when it is missing, unreadable or larger than kMaxObjectSize.
    std::optional<QByteArray> read(const QString& inner) const;
    // The topic the file opens at, from its #SYSTEM record; empty when it names none.
    QString defaultTopic() const;

private:
    QString m_path;
    chmFile* m_file = nullptr;
};

} // namespace q4726
