#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace q4726::test {

// A pseudo-terminal pair joined by socat, as a serial cable between the engine and the emulator. Both ends
// are links in a temporary folder; socat ends with the object.
class SocatPair {
public:
    SocatPair();
    ~SocatPair();
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    // Starts socat and waits until it relays; false with `error` set when it cannot.
    bool start(QString* error);
    QString first() const { return m_dir.filePath(QStringLiteral("a")); }
    QString second() const { return m_dir.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
};

} // namespace q4726::test
