#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/settings/PropertyComponent.h"
#include "platform/RowStore.h"
#include "support/NoDevicePanel.h"

namespace q4726 {

inline QString testData(const QString& name) {
    return QStringLiteral(Q4726_TEST_DATA "/") + name;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder in a temporary folder with its Work folder and the output-group list, a panel data module
// bound to it and a panel model over them, initialised.
struct PanelFixture {
    std::unique_ptr<QTemporaryDir> root;
    QString program; // ends with "/"
    QString work;    // ends with "/"
    std::unique_ptr<TdmPanel4726_2> dm;
    std::unique_ptr<TPanel4726_2> panel;
    QStringList messages;   // the panel's message event
    QStringList dmMessages; // the data module's

    // Builds the folders and the model; false when any step failed.
    bool create() {
        panel.reset();
        dm.reset();
        messages.clear();
        dmMessages.clear();
        root = std::make_unique<QTemporaryDir>();
        if (!root->isValid())
            return false;
        program = root->path() + QStringLiteral("/program/");
        work = program + QStringLiteral("Work/");
        if (!QDir().mkpath(work) || !QFile::copy(testData(QStringLiteral("OutputGroup.xml")),
                                                 program + QStringLiteral("OutputGroup.xml")))
            return false;
        dm = std::make_unique<TdmPanel4726_2>();
        dm->setProgramFolder(program);
        dm->OnMessage = [this](const QString& text) { dmMessages << text; };
        panel = std::make_unique<NoDevicePanel>(*dm);
        panel->OnMessage = [this](TPanelBase*, const QString& text) { messages << text; };
        panel->Initialize();
        return true;
    }

    // Copies a fixture into Work under the given name (writable).
    bool place(const QString& fixture, const QString& name) {
        const QString target = work + name;
        QFile::remove(target);
        return QFile::copy(testData(fixture), target) &&
               QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // create(), the fixture as Work/PANEL01.XML, loaded.
    bool load(const QString& fixture = QStringLiteral("panel_model.xml"),
              const QString& name = QStringLiteral("PANEL01.XML")) {
        return create() && place(fixture, name) && panel->LoadFromFile(work, name);
    }

    QString panelPath() const { return dm->panelStore().filePath(); }

    TPropBase* object(const QString& name) const {
        for (QObject* child : panel->children()) {
            auto* object = dynamic_cast<TPropBase*>(child);
            if (object && object->Name() == name)
                return object;
        }
        return nullptr;
    }

    // The field of a row as the panel file on disk holds it. key: the row's key value ("3" for zone 3 or
    // output 3; "3:7" for group 7 of zone 3); ignored for dsPanel. Empty when the row is absent.
    static QString fileField(const QString& path, const QString& dataset, const QString& key,
                             const QString& field) {
        RowStore store(panelFileMapping());
        store.open(path);
        Dataset& panelRow = store.dataset(QStringLiteral("dsPanel"));
        if (dataset == QLatin1String("dsPanel"))
            return panelRow.field(field);
        if (dataset == QLatin1String("dsZoneActGroup")) {
            const QStringList parts = key.split(QLatin1Char(':'));
            if (!store.dataset(QStringLiteral("dsZone")).locate(QStringLiteral("Id"), parts.at(0)))
                return QString();
            Dataset& groups = store.dataset(dataset);
            return groups.locate(QStringLiteral("Id"), parts.at(1)) ? groups.field(field) : QString();
        }
        Dataset& rows = store.dataset(dataset);
        const QString keyField =
            dataset == QLatin1String("dsSerialPorts") ? QStringLiteral("PortNum") : QStringLiteral("Id");
        return rows.locate(keyField, key) ? rows.field(field) : QString();
    }
    QString fileField(const QString& dataset, const QString& key, const QString& field) const {
        return fileField(panelPath(), dataset, key, field);
    }
};

} // namespace q4726
