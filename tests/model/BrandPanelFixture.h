#pragma once

#include <QDateTime>
#include <QFileInfo>

#include "PanelFixture.h"
#include "model/panel/PanelFactory.h"

namespace q4726 {

// A panel fixture whose model is the variant class of a panel type, as the main window creates it.
struct BrandPanelFixture : PanelFixture {
    // The WOD and BRX fixtures: loops 1 and 3 (no loop 2), Initial_Zone 65.
    static QString wodFile() { return QStringLiteral("panel_wod_loops.xml"); }
    static QString brxFile() { return QStringLiteral("panel_brx_loops.xml"); }

    // create(), the model of the type initialised, the fixture as Work/PANEL01.XML, loaded.
    bool loadAs(TPanelType type, const QString& fixture) {
        if (!create())
            return false;
        panel = makePanel(type, *dm);
        if (!panel)
            return false;
        panel->OnMessage = [this](TPanelBase*, const QString& text) { messages << text; };
        panel->Initialize();
        if (!place(fixture, QStringLiteral("PANEL01.XML")))
            return false;
        // An old date, so that any rewrite shows in it.
        QFile file(work + QStringLiteral("PANEL01.XML"));
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                              QFileDevice::FileModificationTime))
            return false;
        file.close();
        return panel->LoadFromFile(work, QStringLiteral("PANEL01.XML"));
    }
    bool loadWod(TPanelType type = TPanelType::ptQMH_AF2) { return loadAs(type, wodFile()); }
    bool loadBrx(TPanelType type = TPanelType::ptQZ_F2) { return loadAs(type, brxFile()); }

    // One record of the panel file on disk as "Field=value;..." in the dataset's field order; empty when
    // the loop or the record is absent. dataset: dsDetector, dsModule or dsDevice; channel: a channel Id
    // of the device record (dsChannelMod, else dsChannelDet) or empty for the record itself.
    QString recordOnDisk(int loop, int address, const QString& dataset, const QString& channel = {}) const {
        RowStore store(panelFileMapping());
        store.open(panelPath());
        if (!store.dataset(QStringLiteral("dsLoops")).locateNumber(QStringLiteral("LoopNum"), loop))
            return QString();
        Dataset* rows = &store.dataset(dataset);
        if (!rows->locateNumber(QStringLiteral("Add"), address))
            return QString();
        if (!channel.isEmpty()) {
            Dataset& modules = store.dataset(QStringLiteral("dsChannelMod"));
            Dataset& detectors = store.dataset(QStringLiteral("dsChannelDet"));
            rows = modules.locate(QStringLiteral("Id"), channel)     ? &modules
                   : detectors.locate(QStringLiteral("Id"), channel) ? &detectors
                                                                     : nullptr;
            if (!rows)
                return QString();
        }
        return rowText(*rows);
    }

    // The channel Ids of a device record on disk, in file order.
    QStringList channelsOnDisk(int loop, int address, const QString& channelDataset) const {
        RowStore store(panelFileMapping());
        store.open(panelPath());
        QStringList ids;
        if (!store.dataset(QStringLiteral("dsLoops")).locateNumber(QStringLiteral("LoopNum"), loop) ||
            !store.dataset(QStringLiteral("dsDevice")).locateNumber(QStringLiteral("Add"), address))
            return ids;
        Dataset& channels = store.dataset(channelDataset);
        for (channels.first(); !channels.eof(); channels.next())
            ids << channels.field(QStringLiteral("Id"));
        return ids;
    }

    static QString rowText(const Dataset& rows) {
        QStringList parts;
        for (const QString& field : rows.fieldNames()) {
            if (field != QLatin1String("AddInteger") && field != QLatin1String("IdInteger"))
                parts << field + QLatin1Char('=') + rows.field(field);
        }
        return parts.join(QLatin1Char(';'));
    }

    QDateTime fileTime() const { return QFileInfo(panelPath()).lastModified(); }
};

} // namespace q4726
