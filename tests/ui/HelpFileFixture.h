/*
 * Writes a few linked pages and a picture to a source folder, has chmcmd compile them and moves
 * the result into a separate program folder. build does this step by step and changes the
 * program-wide values only at the end, when the compiled file is in place. The previous values are
 * kept in saved, which the destructor writes back, so the fixture has to live as long as a test
 * needs the help file.
 */
#pragma once

// A compiled help file built for the test with the real chmcmd from small pages written here, in a temporary
// program folder, with the program-wide help values pointing at it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "model/ProgramValues.h"

namespace q4726 {

struct HelpFileFixture {
    QTemporaryDir root;
    QString folder;   // the program folder, ending in "/"
    QString helpFile; // the compiled file's path
    ProgramValues saved;

    // Equals the language prefix "EN_US_" followed by the help file name that build sets, apart
    // from letter case.
    static constexpr const char* kFileName = "EN_US_NUV_QMH.chm";

    // Pages by inner path; '\' separated as the help project lists them.
    static QList<QPair<QString, QByteArray>> pages() {
        // The links cover a page in the same folder, pages in other folders reached through
        // "..\..\", a web address and a mail address. The picture has no bytes here because build
        // draws it.
        return {
            {"Embedded_Topics\\Panel\\Panel_ID.HTM",
             "<html><head><title>Panel ID</title></head><body><h1>Numero do painel</h1>"
             "<p><img src=\"pic.png\"> <a href=\"Panel_Name.HTM\">nome</a></p></body></html>"},
            {"Embedded_Topics\\Panel\\Panel_Name.HTM",
             "<html><body><h1>Nome do painel</h1><p>"
             "<a href=\"..\\..\\Help_topics\\Panel\\A.HTM\">topico</a> "
             "<a href=\"..\\..\\Shortcut_topics\\S.HTM\">atalho</a> "
             "<a href=\"http://example.com/\">web</a> "
             "<a href=\"mailto:a@example.com\">correio</a> "
             "<a href=\"Panel_ID.HTM\">numero</a></p></body></html>"},
            {"Embedded_Topics\\Panel\\pic.png", QByteArray()},
            {"Help_topics\\Panel\\A.HTM", "<html><body><h1>Topico A</h1></body></html>"},
            {"Help_topics\\Index.HTM", "<html><body><h1>Indice</h1></body></html>"},
            {"Shortcut_topics\\S.HTM", "<html><body><h1>Atalho</h1></body></html>"},
        };
    }

    // Builds the file; false, with the reason, when chmcmd is missing or fails.
    bool build(QString* why) {
        if (!root.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        folder = root.path() + QStringLiteral("/program/");
        const QString source = root.path() + QStringLiteral("/source/");
        QStringList files;
        for (const auto& [inner, bytes] : pages()) {
            // The disk path needs forward slashes while the project file keeps the backslashes:
            // "Help_topics\A.HTM" would be written to source/Help_topics/A.HTM and listed
            // unchanged.
            QString relative = inner;
            relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString path = source + relative;
            QDir().mkpath(QFileInfo(path).path());
            if (path.endsWith(QLatin1String(".png"))) {
                QImage picture(8, 8, QImage::Format_RGB32);
                picture.fill(Qt::red);
                picture.save(path);
            } else {
                QFile f(path);
                // A short write counts as a failure too, so chmcmd is not run on a truncated page.
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                    *why = QStringLiteral("cannot write ") + path;
                    return false;
                }
            }
            files << inner;
        }
        QFile project(source + QStringLiteral("help.hhp"));
        if (!project.open(QIODevice::WriteOnly))
            return false;
        // The project names its output without a folder and lists one inner path per line under
        // [FILES].
        project.write(QByteArray("[OPTIONS]\r\nCompiled file=") + kFileName +
                      "\r\nDefault topic=Help_topics\\Index.HTM\r\nTitle=Ajuda\r\n\r\n[FILES]\r\n" +
                      files.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        // Closed before chmcmd starts, since text still in the buffer would be missing from what
        // it reads.
        project.close();
        const QString chmcmd = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
        if (chmcmd.isEmpty()) {
            *why =
                QStringLiteral("chmcmd is missing: install the package fp-utils (scripts/install-deps.sh)");
            return false;
        }
        QProcess run;
        // The project file, the pages and the output are all named relative to the source folder.
        run.setWorkingDirectory(source);
        run.start(chmcmd, {QStringLiteral("help.hhp")});
        // Gives chmcmd up to 60 seconds; a program that could not be started also ends up here, as
        // waitForFinished then returns false.
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            *why = QStringLiteral("chmcmd failed: ") + QString::fromLocal8Bit(run.readAll());
            return false;
        }
        QDir().mkpath(folder);
        helpFile = folder + QLatin1String(kFileName);
        // The move doubles as the check that chmcmd really produced a file, whatever its exit code
        // said.
        if (!QFile::rename(source + QLatin1String(kFileName), helpFile)) {
            *why = QStringLiteral("no compiled file");
            return false;
        }
        // Copied before the first change below, or the destructor would restore the fixture's own
        // values.
        saved = programValues();
        ProgramValues& v = programValues();
        v.programFolder = folder;
        v.languagePrefix = QStringLiteral("EN_US_");
        // Spelled as the program spells them, in another case than the file.
        v.helpFileName = QStringLiteral("NUV_QMH.CHM");
        v.helpTopicPrefix = QStringLiteral("NUV_QMH.chm::\\Embedded_Topics\\");
        return true;
    }

    ~HelpFileFixture() { programValues() = saved; }

    // A page's address as the program builds it.
    QString address(const QString& inner) const {
        // folder already ends in "/", so "Help_topics\Index.HTM" gives "its:", the folder, then
        // "EN_US_NUV_QMH.chm::\Help_topics\Index.HTM".
        return QStringLiteral("its:") + folder + QLatin1String(kFileName) + QStringLiteral("::\\") + inner;
    }
};

} // namespace q4726
