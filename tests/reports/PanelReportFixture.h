#pragma once

// A panel for the panel configuration report: a program folder with its output groups and Work/PANEL01.XML,
// made as the program makes a new panel, opened by its data module and the panel model of its type, and
// changed through the model's own setters.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "DataReportFixtures.h"
#include "model/files/NewFiles.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/panel/Panel4726_2.h"
#include "model/panel/PanelFactory.h"
#include "model/settings/PropertyComponent.h"
#include "reports/PanelConfigurationReport.h"

namespace q4726::fixtures {

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct PanelReportFixture {
    std::unique_ptr<QTemporaryDir> root;
    QString program; // ends with "/"
    QString work;    // ends with "/"
    std::unique_ptr<TdmPanel4726_2> dm;
    std::unique_ptr<TPanel4726_2> panel; // null for the types without a model class
    QStringList messages;

    // A new panel of the type, opened. password: the control unit's.
    bool create(TPanelType type, const QString& password = QStringLiteral("9753")) {
        panel.reset();
        dm.reset();
        root = std::make_unique<QTemporaryDir>();
        program = root->path() + QStringLiteral("/program/");
        work = program + QStringLiteral("Work/");
        DefaultPasswords passwords = defaultPasswords();
        passwords.controlUnit = password;
        if (!root->isValid() || !QDir().mkpath(work) ||
            !writeFile(program + QStringLiteral("OutputGroup.xml"), NewOutputGroupXml()) ||
            !writeFile(work + QStringLiteral("PANEL01.XML"),
                       NewPanelXml(QStringLiteral("Painel Norte"), QStringLiteral("7"), type, passwords)))
            return false;
        return open(type);
    }

    // A hand-written panel file of tests/data as Work/PANEL01.XML, opened by the data module alone, as it
    // holds values no model setter would store.
    bool place(const QString& fixture) {
        panel.reset();
        dm.reset();
        root = std::make_unique<QTemporaryDir>();
        program = root->path() + QStringLiteral("/program/");
        work = program + QStringLiteral("Work/");
        if (!root->isValid() || !QDir().mkpath(work) ||
            !writeFile(program + QStringLiteral("OutputGroup.xml"), NewOutputGroupXml()) ||
            !QFile::copy(QStringLiteral(Q4726_TEST_DATA "/") + fixture, work + QStringLiteral("PANEL01.XML")))
            return false;
        dm = std::make_unique<TdmPanel4726_2>();
        dm->setProgramFolder(program);
        dm->OnMessage = [this](const QString& text) { messages << text; };
        return dm->OpenFile(work, QStringLiteral("PANEL01.XML"));
    }

    QString basePath() const { return work + QStringLiteral("PANEL01"); }

    // Runs a setting's setter; false (with the reason in messages) when it was not stored.
    bool set(TPropBase* object, const QString& setting, const QString& value) {
        if (!object) {
            messages << QStringLiteral("no object for %1").arg(setting);
            return false;
        }
        try {
            if (object->SetPropText(setting, value))
                return true;
            messages << QStringLiteral("%1=%2 not stored: %3").arg(setting, value, object->LastError());
        } catch (const std::exception& e) {
            messages << QStringLiteral("%1=%2: %3").arg(setting, value, QString::fromLocal8Bit(e.what()));
        }
        return false;
    }

    // The report of the open panel, laid out.
    ReportDocument report(const QString& projectName = QStringLiteral("Edifício Sul")) {
        fixtures::Messages shown;
        struct Collect {
            fixtures::Messages& from;
            QStringList& into;
            ~Collect() { into << from.shown; }
        } collect{shown, messages};
        TFormPanelConfigurationReport form;
        form.setPrintTime(printTime());
        form.SetProjectName(projectName);
        form.SetPanelName(basePath());
        if (!form.LoadFromData(*dm))
            return {};
        return form.layout();
    }

private:
    bool open(TPanelType type) {
        dm = std::make_unique<TdmPanel4726_2>();
        dm->setProgramFolder(program);
        dm->OnMessage = [this](const QString& text) { messages << text; };
        panel = makePanel(type, *dm);
        if (!panel)
            return dm->OpenFile(work, QStringLiteral("PANEL01.XML"));
        panel->OnMessage = [this](TPanelBase*, const QString& text) { messages << text; };
        panel->Initialize();
        return panel->LoadFromFile(work, QStringLiteral("PANEL01.XML"));
    }
};

// The names of the section headings in print order, each once.
inline QStringList headingNames(const ReportDocument& doc) {
    QStringList names;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const QString& name : doc.bandNames(p)) {
            if (name.endsWith(QLatin1String("Title")) && !names.contains(name))
                names << name;
        }
    }
    return names;
}

// The lines of the bands with that name, in order.
inline QStringList bandLines(const ReportDocument& doc, const QString& band) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const LaidOutBand& b : doc.page(p).bands) {
            if (b.name != band)
                continue;
            QStringList cells;
            for (const LaidOutCell& c : b.cells) {
                if (c.kind == ReportItem::Kind::Check)
                    cells << (isChecked(c.text) ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
                else if (c.kind != ReportItem::Kind::Box)
                    cells << c.text;
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace q4726::fixtures

namespace q4726::fixtures {

// Every band as "name: cells", in print order.
inline QStringList bandSequence(const ReportDocument& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const LaidOutBand& b : doc.page(p).bands) {
            QStringList cells;
            for (const LaidOutCell& c : b.cells) {
                if (c.kind == ReportItem::Kind::Check)
                    cells << (isChecked(c.text) ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
                else if (c.kind != ReportItem::Kind::Box)
                    cells << c.text;
            }
            out << b.name + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The bands after the first heading that reads `heading` ("zoneDetectorsTitle: Detectores na zona|101"), up
// to the next heading; empty when there is no such heading.
inline QStringList blockAfter(const ReportDocument& doc, const QString& heading) {
    const QStringList all = bandSequence(doc);
    const qsizetype start = all.indexOf(heading);
    QStringList out;
    if (start < 0)
        return out;
    for (qsizetype i = start + 1; i < all.size(); ++i) {
        if (all.at(i).section(QLatin1Char(':'), 0, 0).endsWith(QLatin1String("Title")))
            break;
        out << all.at(i);
    }
    return out;
}

} // namespace q4726::fixtures
