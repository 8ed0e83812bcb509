#pragma once

// A temporary Work folder with the test Common.XML opened by the common module, its settings and users, as
// the main window holds them, and readers of what the file then stores.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

#include "model/ProjectFilesFixture.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/project/CommonComponent.h"
#include "model/project/UserComponent.h"

namespace q4726::test {

struct CommonFiles {
    QTemporaryDir dir;
    QString work = dir.filePath(QStringLiteral("Work"));
    QString file = QDir(work).filePath(QStringLiteral("Common.XML"));
    TdmCommon dmCommon;
    TdmPanel4726_2 dmPanel;
    std::unique_ptr<TCommonBase> common;
    std::unique_ptr<TUsers> users;

    // Writes the fixture with each `from` replaced by `to` and opens it; false (with a failed check) when
    // it could not be opened.
    bool open(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray()) {
        QByteArray text = fixture(QStringLiteral("Common.XML"));
        if (!from.isEmpty())
            text.replace(from, to);
        if (!QDir().mkpath(work) || !writeBytes(file, text))
            return false;
        if (!dmCommon.OpenFile(work, QStringLiteral("Common.XML"))) {
            qWarning("%s", qPrintable(dmCommon.lastError()));
            return false;
        }
        common = std::make_unique<TCommonBase>(dmCommon, dmPanel);
        users = std::make_unique<TUsers>(dmCommon);
        return true;
    }

    // The value of `attribute` of every `element` of the file, in file order.
    QStringList stored(const QString& element, const QString& attribute) const {
        QStringList values;
        QXmlStreamReader reader(readBytes(file));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == element)
                values << reader.attributes().value(attribute).toString();
        }
        return values;
    }

    QString storedAttribute(const QString& element, const QString& attribute) const {
        const QStringList values = stored(element, attribute);
        return values.isEmpty() ? QString() : values.first();
    }
};

// Writes a picture of the widget into the build folder.
inline void screenshot(QWidget& widget, const QString& name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY2(widget.grab().save(path), qPrintable(path));
}

} // namespace q4726::test
