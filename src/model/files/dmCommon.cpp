/*
 * Joins folder and file names for the data modules and runs the open and close cycle of the common
 * data file, turning an Error from the store into a False result with a kept message.
 */
#include "model/files/dmCommon.h"

#include "model/files/CommonFileMapping.h"

namespace q4726 {

QString dataModuleFilePath(const QString& dir, const QString& fileName) {
    QString folder = dir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty folder gets no separator; otherwise "Common.XML" would become "/Common.XML", a path
    // at the root of the file system.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

TdmCommon::TdmCommon() : m_store(commonFileMapping()) {}

TdmCommon::~TdmCommon() {
    m_store.close();
}

bool TdmCommon::OpenFile(const QString& dir, const QString& fileName) {
    SetActive(false);
    m_path = dataModuleFilePath(dir, fileName);
    return SetActive(true);
}

bool TdmCommon::SetActive(bool active) {
    m_lastError.clear();
    if (!active) {
        bool written = true;
        if (m_store.isOpen()) {
            try {
                m_store.applyUpdates();
            } catch (const Error& e) {
                m_lastError = e.message();
                written = false;
            }
        }
        // Reached after a failed write too, so the store is closed either way and the result tells
        // the difference.
        m_store.close();
        return written;
    }
    // An open store is not bound again to a changed m_path, which is why OpenFile closes first.
    if (m_store.isOpen())
        return true;
    try {
        if (m_path.isEmpty())
            throw Error(QStringLiteral("Não foi indicado o ficheiro comum."));
        m_store.open(m_path);
        return true;
    } catch (const Error& e) {
        m_store.close();
        m_lastError = e.message();
        return false;
    }
}

} // namespace q4726
