#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace q4726 {

// "Q4726_" and the first five characters of the version, the name of the single-instance lock.
QString singleInstanceName(const QString& version);

// The program's single-instance lock: a lock file of that name in the user's runtime folder, and a second
// one in the data root, so that two versions (whose names differ) never work on the same Work folder
// together. A lock left by a process that died is taken over; one held by a running process is not.
class TSingleInstance {
public:
    TSingleInstance(const QString& runtimeFolder, const QString& version, const QString& dataRoot);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // False when another instance holds either lock, or when either cannot be made at all.
    bool acquire();
    void release();

    QString runtimeLockPath() const { return m_runtime.fileName(); }
    QString dataRootLockPath() const { return m_dataRoot.fileName(); }

private:
    QLockFile m_runtime;
    QLockFile m_dataRoot;
};

} // namespace q4726
