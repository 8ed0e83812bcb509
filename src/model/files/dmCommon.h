#pragma once

#include <QString>

#include "platform/RowStore.h"

namespace q4726 {

// Dir and FileName joined as the data modules do: a missing separator at the end of Dir is added, and "\"
// separators are taken as "/".
QString dataModuleFilePath(const QString& dir, const QString& fileName);

// The project's common data, Work/Common.XML: dsCommon with dsUsers and dsHolidays.
class TdmCommon {
public:
    TdmCommon();
    ~TdmCommon();
    TdmCommon(const TdmCommon&) = delete;
    TdmCommon& operator=(const TdmCommon&) = delete;

    // Closes the tree, binds it to Dir + FileName and opens it. A file that cannot be opened gives False and
    // leaves the module closed; no message is shown, lastError() tells why.
    bool OpenFile(const QString& dir, const QString& fileName);
    // Opens the bound file, or closes the tree after writing any change still pending (a failed write is kept
    // in lastError()). False when opening or that write failed.
    bool SetActive(bool active);
    bool isActive() const { return m_store.isOpen(); }
    const QString& lastError() const { return m_lastError; }

    RowStore& store() { return m_store; }
    Dataset& dsCommon() { return m_store.dataset(QStringLiteral("dsCommon")); }
    Dataset& dsUsers() { return m_store.dataset(QStringLiteral("dsUsers")); }
    Dataset& dsHolidays() { return m_store.dataset(QStringLiteral("dsHolidays")); }

private:
    RowStore m_store;
    QString m_path;
    QString m_lastError;
};

} // namespace q4726
