/*
 * Builds real project folders on disk for tests, writing the index and the common settings with
 * the program's own XML code so that their format is the one the program makes. The fixture's
 * constructor creates Projects and Work in a temporary directory; makeVersion then adds version
 * folders through the free makeVersionIn, which takes the projects folder as a parameter. Paths
 * are all built from root. The helpers report failure by their return value and assert nothing, so
 * a test has to check it.
 */
#pragma once

// A data root with Projects and Work, and projects made of real version folders.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "model/files/NewFiles.h"
#include "model/project/IProject.h"
#include "platform/Error.h"

namespace q4726::test {

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The size comparison turns a short write into a failure.
inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// ReadWrite opens the file without truncating it, so only the date changes.
inline bool setModified(const QString& path, const QDateTime& time) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

// A version folder below projects with its index (notes stored as the dialogs store them), the common
// settings and one file per panel id, each file dated in the past.
inline bool makeVersionIn(const QString& projects, const QString& name, const QString& v,
                          const QString& storedNotes = QString(), const QList<int>& panels = {}) {
    const QDateTime time(QDate(2026, 1, 5), QTime(10, 0));
    const QString folder = projects + QLatin1Char('/') + name + QLatin1Char('/') + v;
    if (!QDir().mkpath(folder))
        return false;
    try {
        auto index = ParseProject(NewProjectIndexXml(name, v, QDate(2026, 1, 2)), folder + "/Project.XML");
        index->SetChanges(storedNotes);
        for (int id : panels) {
            IXMLPanel& p = index->Add();
            p.SetPanelName(QStringLiteral("Painel %1").arg(id));
            p.SetPanelType(QStringLiteral("F1"));
            p.SetPanel_ID(QString::number(id));
            p.SetStatus(QStringLiteral("Rasc."));
        }
        index->SaveToFile(folder + "/Project.XML");
    } catch (const Error&) {
        return false;
    }
    if (!writeAll(folder + "/Common.XML", NewCommonXml(1)))
        return false;
    for (int id : panels) {
        // The id is padded to two digits: 5 gives PANEL05.XML and 12 gives PANEL12.XML.
        if (!writeAll(folder + QStringLiteral("/PANEL%1.XML").arg(id, 2, 10, QLatin1Char('0')),
                      QByteArray("<?xml version=\"1.0\"?>\r\n<Panel Id=\"") + QByteArray::number(id) +
                          "\"/>\r\n"))
            return false;
    }
    // Dating comes last because each write above sets the modification time to now.
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
        if (!setModified(folder + QLatin1Char('/') + file, time))
            return false;
    }
    return true;
}

class ProjectFolderFixture {
public:
    ProjectFolderFixture() {
        // canonicalPath resolves links in the temporary path and drops a trailing slash, so the
        // one slash that the path methods rely on is added here.
        root = QDir(dir.path()).canonicalPath() + QLatin1Char('/');
        QDir().mkpath(root + QStringLiteral("Projects"));
        QDir().mkpath(root + QStringLiteral("Work"));
    }

    QString projects() const { return root + QStringLiteral("Projects"); }
    QString work() const { return root + QStringLiteral("Work"); }
    QString project(const QString& name) const { return projects() + QLatin1Char('/') + name; }
    QString version(const QString& name, const QString& v) const {
        return project(name) + QLatin1Char('/') + v;
    }

    bool makeVersion(const QString& name, const QString& v, const QString& storedNotes = QString(),
                     const QList<int>& panels = {}) {
        return makeVersionIn(projects(), name, v, storedNotes, panels);
    }

    // Name -> bytes of every file of a folder, to compare a folder before and after a step.
    QMap<QString, QByteArray> contents(const QString& folder) const {
        QMap<QString, QByteArray> files;
        // Subfolders are not entered. Hidden files are included so that a leftover dot file shows
        // up as a difference.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, readAll(folder + QLatin1Char('/') + name));
        return files;
    }

    QTemporaryDir dir;
    QString root; // ends with "/"
};

} // namespace q4726::test
