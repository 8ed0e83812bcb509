#pragma once

// Fixture pieces the benchmarks share: rows appended field by field, panel files made from the new-file
// defaults and grown, and a program folder with its output groups.

#include <QDir>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <utility>

#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "platform/BatchScope.h"
#include "platform/RowStore.h"

namespace q4726::bench {

inline void addRow(Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
    ds.append();
    for (const auto& [field, value] : values)
        ds.setField(QString::fromLatin1(field), value);
    ds.post();
}

// Loops 3 and 4, of class A, beside the new file's two.
inline void addLoops(RowStore& store) {
    Dataset& loops = store.dataset("dsLoops");
    for (int loop = 3; loop <= 4; ++loop)
        addRow(loops, {{"LoopNum", QString::number(loop)}, {"LoopClass", "A"}});
}

// addLoops, and on each of the four loops 125 detectors and 125 modules of the first brand's protocol.
// Nothing is applied.
inline void fillDalvorLoops(RowStore& store) {
    addLoops(store);
    Dataset& loops = store.dataset("dsLoops");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 125; ++add) {
            addRow(store.dataset("dsDetector"), {{"Add", QString::number(add)},
                                                 {"Type", "OPT"},
                                                 {"Desc", QStringLiteral("Detetor %1").arg(add)},
                                                 {"Zone", QString::number(add % 64 + 1)},
                                                 {"Control", "ENB"},
                                                 {"OpMode", "Normal"},
                                                 {"NightOpMode", "Normal"}});
            addRow(store.dataset("dsModule"), {{"Add", QString::number(add)},
                                               {"Type", "MIO"},
                                               {"Desc", QStringLiteral("Módulo %1").arg(add)},
                                               {"Zone", QString::number(add % 64 + 1)},
                                               {"Control", "ENB"},
                                               {"OpMode", "Normal"},
                                               {"ActGroup1", "3"},
                                               {"ActGroup2", "0"},
                                               {"Mode1", "Normal"},
                                               {"Mode2", "Normal"}});
        }
    }
}

// Loops 3 and 4, of class B, and the panel row counting four loops.
inline void addLoops34(RowStore& store) {
    Dataset& loops = store.dataset("dsLoops");
    for (int loop = 3; loop <= 4; ++loop)
        addRow(loops, {{"LoopNum", QString::number(loop)}, {"LoopClass", "B"}});
    Dataset& panelRow = store.dataset("dsPanel");
    panelRow.edit();
    panelRow.setField("NumberLoops", "4");
    panelRow.post();
}

// On every loop of the file 125 detectors and 125 modules of mixed types.
inline void fillWodDevices(RowStore& store) {
    static const char* const moduleTypes[] = {"1ZM", "MCP",  "1O",  "1SO", "SD",
                                              "1SI", "1I1O", "QVA", "4O",  "4ZM"};
    static const char* const modes[] = {"ZMU",  "MCP", "PRO",   "SND", "SND",
                                        "LOGN", "PRO", "FPROT", "MCP", "MCP"};
    BatchScope batch(store);
    Dataset& loops = store.dataset("dsLoops");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int i = 0; i < 125; ++i) {
            addRow(store.dataset("dsDetector"), {{"Add", QString::number(1 + i)},
                                                 {"Type", "OD"},
                                                 {"Desc", QStringLiteral("Detetor %1").arg(1 + i)},
                                                 {"Zone", QString::number(i % 64 + 1)},
                                                 {"Control", "ENB"},
                                                 {"OpMode", "3"},
                                                 {"NightOpMode", "2"}});
            addRow(store.dataset("dsModule"), {{"Add", QString::number(128 + i)},
                                               {"Type", moduleTypes[i % 10]},
                                               {"Desc", QStringLiteral("Módulo %1").arg(128 + i)},
                                               {"Zone", "0"},
                                               {"Control", "ENB"},
                                               {"OpMode", modes[i % 10]},
                                               {"ActGroup1", "1"},
                                               {"ActGroup2", "0"},
                                               {"Mode1", "On"},
                                               {"Mode2", "On"}});
        }
    }
    store.applyUpdates();
    batch.commit();
}

// On every loop of the file 128 four-input-four-output modules.
inline void fillBrxDevices(RowStore& store) {
    BatchScope batch(store);
    Dataset& loops = store.dataset("dsLoops");
    Dataset& devices = store.dataset("dsDevice");
    Dataset& channels = store.dataset("dsChannelMod");
    for (loops.first(); !loops.eof(); loops.next()) {
        for (int add = 1; add <= 128; ++add) {
            addRow(devices, {{"Add", QString::number(add)}, {"Type", "4I4O"}});
            for (const char* id : {"I1", "I2", "I3", "I4", "O1", "O2", "O3", "O4"}) {
                const bool output = id[0] == 'O';
                addRow(channels, {{"Id", id},
                                  {"Desc", QStringLiteral("Canal %1 %2").arg(add).arg(QLatin1String(id))},
                                  {"Zone", "0"},
                                  {"Control", "ENB"},
                                  {"OpMode", output ? "PRO" : "LOGN"},
                                  {"Mode1", "On"},
                                  {"Mode2", "On"},
                                  {"ActGroup1", output ? "1" : "0"},
                                  {"ActGroup2", "0"}});
            }
        }
    }
    store.applyUpdates();
    batch.commit();
}

// Four loops of each: the largest files of both brands.
inline void fillFullWod(RowStore& store) {
    addLoops34(store);
    fillWodDevices(store);
}

inline void fillFullBrx(RowStore& store) {
    addLoops34(store);
    fillBrxDevices(store);
}

// A new panel file of the type at the path, then grown by fill (when given) through a row store over it.
inline void writePanelFile(const QString& path, TPanelType type, void (*fill)(RowStore&) = nullptr) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(NewPanelXml("Painel", "1", type));
    file.close();
    if (fill) {
        RowStore store(panelFileMapping());
        store.open(path);
        fill(store);
    }
}

// The folder's Work folder and its OutputGroup.xml of the 52 output groups.
inline void makeProgramFolder(const QString& folder) {
    QDir().mkpath(folder + "Work/");
    QByteArray groups =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<FirePanel>\r\n  <OutputGroups>\r\n";
    for (int id = 1; id <= 52; ++id)
        groups += "    <OutputGroup Id=\"" + QByteArray::number(id) + "\"/>\r\n";
    groups += "  </OutputGroups>\r\n</FirePanel>\r\n";
    QFile og(folder + "OutputGroup.xml");
    og.open(QIODevice::WriteOnly);
    og.write(groups);
    og.close();
}

} // namespace q4726::bench
