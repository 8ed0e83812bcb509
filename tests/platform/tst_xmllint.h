#pragma once

// Checks written files with xmllint, the independent reader the design names for written XML.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtTest>

namespace q4726::test {

// Runs xmllint with the arguments; a missing xmllint fails the test.
inline QByteArray runXmllint(const QStringList& args, int* exitCode) {
    QProcess p;
    p.start(QStringLiteral("xmllint"), args);
    if (!p.waitForStarted(10000)) {
        *exitCode = -1;
        return "xmllint could not be started: " + p.errorString().toUtf8();
    }
    p.waitForFinished(60000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// The document as xmllint reads it, re-encoded in UTF-8; empty when xmllint finds it not well formed.
inline QString xmllintAsUtf8(const QString& path) {
    int code = 0;
    const QByteArray out = runXmllint(
        {QStringLiteral("--nonet"), QStringLiteral("--encode"), QStringLiteral("UTF-8"), path}, &code);
    return code == 0 ? QString::fromUtf8(out) : QString();
}

} // namespace q4726::test

// Fails the calling test unless xmllint reads the file as well-formed XML.
#define Q4726_VERIFY_XMLLINT(path)                                                                           \
    do {                                                                                                     \
        int code_ = 0;                                                                                       \
        const QByteArray out_ =                                                                              \
            q4726::test::runXmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), (path)}, &code_); \
        QVERIFY2(code_ == 0, out_.constData());                                                              \
    } while (false)
