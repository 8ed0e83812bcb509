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
