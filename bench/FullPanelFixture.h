/*
 * Builds a panel with four loops full of devices by driving the panel model itself, and keeps one
 * such panel per brand for the rest of the process. Construction writes the output groups and a
 * new panel file into a temporary folder, opens that file through the data module, then adds loops
 * and devices inside one batch. Settings go through a checked setter, so one that the model
 * refuses ends the build with an exception. Callers share the cached panel by reference, so what
 * one of them changes the next one sees.
 */
#pragma once

// A full panel of either brand for the benchmarks, made through the panel model.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "model/devices/DeviceTypes.h"
#include "model/devices/GenericDeviceComponent.h"
#include "model/files/NewFiles.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelFactory.h"
#include "platform/BatchScope.h"

namespace q4726::bench {

// A panel with four full loops, made through the panel model: first brand 125 detectors and 125
// programmable modules per loop, second brand 128 modules of four inputs and four outputs per loop (4,096
// channels). Devices spread over the 256 zones and the programmable groups.
struct FullPanel {
    // Members are destroyed in reverse order: the panel goes first, then the data module it was
    // made on, and the folder holding their file last.
    QTemporaryDir dir;
    TdmPanel4726_2 dm;
    std::unique_ptr<TPanel4726_2> panel;

    explicit FullPanel(bool brx) {
        const QString program = dir.path() + QStringLiteral("/");
        const QString work = program + QStringLiteral("Work/");
        QDir().mkpath(work);
        const TPanelType type = brx ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2;
        write(program + QStringLiteral("OutputGroup.xml"), NewOutputGroupXml());
        write(work + QStringLiteral("PANEL01.XML"), NewPanelXml(QStringLiteral("Painel cheio"), "1", type));
        dm.setProgramFolder(program);
        panel = makePanel(type, dm);
        panel->Initialize();
        if (!panel->LoadFromFile(work, QStringLiteral("PANEL01.XML")))
            throw std::runtime_error("the panel file did not open");
        // Outside a batch each device added through the model writes the whole file; the batch
        // spans both the loops and the filling.
        BatchScope batch(dm.panelStore());
        for (int loop = 3; loop <= 4; ++loop)
            panel->AddLoop(loop);
        set(static_cast<TPropBase*>(panel->panelSettings()), "Number_Of_Loops", "nl4");
        for (int loop = 1; loop <= 4; ++loop) {
            if (brx)
                fillBrx(loop);
            else
                fillWod(loop);
        }
        batch.commit();
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the fixture");
    }

    static void set(TPropBase* object, const QString& setting, const QString& value) {
        if (!object || !object->SetPropText(setting, value))
            throw std::runtime_error(setting.toStdString());
    }

    // Each loop has its own block of 64 zones. Loop 1 with n = 64 wraps to zone 1, and loop 4 with
    // n = 63 gives 192 + 63 + 1 = 256, the highest.
    static QString zoneOf(int loop, int n) { return QString::number((loop - 1) * 64 + n % 64 + 1); }

    void fillWod(int loop) {
        for (int add = 1; add <= 125; ++add) {
            panel->AddDetector(loop, add, int(TDetectorTypeWOD::qdOD));
            TPropBase* detector = panel->GetDetectorProp(loop, add);
            set(detector, "Zone", zoneOf(loop, add));
            set(detector, "Description", QStringLiteral("Detector %1.%2").arg(loop).arg(add));
            // Modules take addresses 128 to 252, clear of the detectors at 1 to 125.
            panel->AddModule(loop, 127 + add, int(TModuleTypeWOD::qm1O));
            TPropBase* module = panel->GetModuleProp(loop, 127 + add);
            set(module, "OpMode", "opPRO");
            set(module, "Activation_Group_1", QString::number(add % 50 + 1));
            set(module, "Description", QStringLiteral("Saída %1.%2").arg(loop).arg(add));
        }
    }

    void fillBrx(int loop) {
        for (int add = 1; add <= 128; ++add) {
            panel->AddModule(loop, add, int(TModuleTypeBRX::xm4I4O));
            TPropBase* module = panel->GetModuleProp(loop, add);
            // Adding c staggers the channels: module 48 puts its output 1 in group 50 and its
            // output 2 back in group 1.
            for (int c = 1; c <= 4; ++c) {
                set(module, QStringLiteral("I%1_OP_Mode").arg(c), "xoMCP");
                set(module, QStringLiteral("O%1_OP_Mode").arg(c), "xoPRO");
                set(module, QStringLiteral("I%1_Zone").arg(c), zoneOf(loop, add + c));
                set(module, QStringLiteral("O%1_Activation_Group_1").arg(c),
                    QString::number((add + c) % 50 + 1));
            }
        }
    }
};

inline FullPanel& fullPanel(bool brx) {
    static std::unique_ptr<FullPanel> panels[2];
    auto& p = panels[brx ? 1 : 0];
    // If construction throws, the slot stays empty and the next call builds again.
    if (!p)
        p = std::make_unique<FullPanel>(brx);
    return *p;
}

} // namespace q4726::bench
