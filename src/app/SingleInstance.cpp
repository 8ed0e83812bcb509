/*
 * Holds both lock files or neither: acquire takes the runtime lock, then the data root lock, and
 * gives the first back when the second fails. Release frees them in reverse order and may run
 * twice, since the destructor calls it again.
 */
#include "app/SingleInstance.h"

#include <QDir>

namespace q4726 {

QString singleInstanceName(const QString& version) {
    return QStringLiteral("Q4726_") + version.left(5);
}

TSingleInstance::TSingleInstance(const QString& runtimeFolder, const QString& version,
                                 const QString& dataRoot)
    : m_runtime(QDir(runtimeFolder).filePath(singleInstanceName(version) + QStringLiteral(".lock"))),
      m_dataRoot(QDir(dataRoot).filePath(QStringLiteral(".Q4726.lock"))) {
    // Never stale by age: only a lock whose process is gone is taken over.
    m_runtime.setStaleLockTime(0);
    m_dataRoot.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() {
    release();
}

bool TSingleInstance::acquire() {
    // With a timeout of 0 tryLock answers at once instead of waiting for the holder.
    if (!m_runtime.tryLock(0))
        return false;
    if (!m_dataRoot.tryLock(0)) {
        m_runtime.unlock();
        return false;
    }
    return true;
}

void TSingleInstance::release() {
    if (m_dataRoot.isLocked())
        m_dataRoot.unlock();
    if (m_runtime.isLocked())
        m_runtime.unlock();
}

} // namespace q4726
