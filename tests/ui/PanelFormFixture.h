#pragma once

// A new panel made as the program makes one (its new-file function, then the model's own setters), in a
// program folder of its own, with a scripted prompter; and a second reading of the panel file from disk, so
// that a test sees what a pass wrote.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "model/devices/GenericDeviceComponent.h"
#include "model/files/NewFiles.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelFactory.h"
#include "model/project/DefaultPasswords.h"
#include "model/settings/PropertyComponent.h"
#include "support/FakePrompter.h"

namespace q4726 {

// A panel model with its data module over a file; made for writing or for reading back.
struct OpenPanel {
    std::unique_ptr<TdmPanel4726_2> dm;
    std::unique_ptr<TPanel4726_2> panel;
    QStringList messages;

    bool open(TPanelType type, const QString& program, const QString& work) {
        dm = std::make_unique<TdmPanel4726_2>();
        dm->setProgramFolder(program);
        dm->OnMessage = [this](const QString& text) { messages << text; };
        panel = makePanel(type, *dm);
        if (!panel)
            return false;
        panel->OnMessage = [this](TPanelBase*, const QString& text) { messages << text; };
        panel->Initialize();
        return panel->LoadFromFile(work, QStringLiteral("PANEL01.XML"));
    }
};

struct PanelFormFixture {
    std::unique_ptr<QTemporaryDir> root;
    QString program; // ends with "/"
    QString work;    // ends with "/"
    TPanelType type{};
    OpenPanel shown;
    FakePrompter prompter;

    TPanel4726_2& panel() { return *shown.panel; }
    QStringList& messages() { return shown.messages; }

    // A new panel of the type in base (a temporary folder when empty).
    bool create(TPanelType panelType, const QString& base = QString()) {
        type = panelType;
        QString folder = base;
        if (folder.isEmpty()) {
            root = std::make_unique<QTemporaryDir>();
            if (!root->isValid())
                return false;
            folder = root->path();
        }
        program = folder + QStringLiteral("/program/");
        work = program + QStringLiteral("Work/");
        return QDir().mkpath(work) &&
               write(program + QStringLiteral("OutputGroup.xml"), NewOutputGroupXml()) &&
               write(work + QStringLiteral("PANEL01.XML"),
                     NewPanelXml(QStringLiteral("Painel Norte"), QStringLiteral("7"), type,
                                 defaultPasswords())) &&
               shown.open(type, program, work);
    }

    // Runs a setting's setter; false (with the reason in messages) when it was not stored.
    bool set(TPropBase* object, const QString& setting, const QString& value) {
        if (!object) {
            messages() << QStringLiteral("no object for %1").arg(setting);
            return false;
        }
        try {
            if (object->SetPropText(setting, value))
                return true;
            messages() << QStringLiteral("%1=%2 not stored: %3").arg(setting, value, object->LastError());
        } catch (const std::exception& e) {
            messages() << QStringLiteral("%1=%2: %3").arg(setting, value, QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
    bool setPanel(const QString& setting, const QString& value) {
        return set(panel().panelSettings(), setting, value);
    }

    // The panel file as it is on disk now, read by a model of its own.
    std::unique_ptr<OpenPanel> reread() const {
        auto again = std::make_unique<OpenPanel>();
        if (!again->open(type, program, work))
            return nullptr;
        return again;
    }

    // A setting of a loop device as the file holds it; "?" when the device is missing.
    QString deviceOnDisk(int loop, int address, const QString& setting) const {
        std::unique_ptr<OpenPanel> again = reread();
        TPropDevice* device = again ? again->panel->GetDevice(loop, address) : nullptr;
        return device ? device->GetPropText(setting) : QStringLiteral("?");
    }

    static bool write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

// Where the screenshots go: the build folder.
inline QString screenshotPath(const QString& name) {
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.dirName() == QLatin1String("tests"))
        dir.cdUp();
    return dir.filePath(name);
}

} // namespace q4726
