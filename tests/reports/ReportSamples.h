#pragma once

// Small report definitions and sources shared by the report tests.

#include <QProcess>
#include <QStringList>
#include <QtTest>
#include <memory>

#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/ReportTable.h"

namespace q4726::samples {

inline QString joined(const QStringList& cells) {
    return cells.join(QLatin1Char('|'));
}

inline QStringList joinedLines(const ReportDocument& doc, int page) {
    QStringList out;
    for (const QStringList& line : doc.lines(page))
        out.append(joined(line));
    return out;
}

// A history log: one master row with the panel data and `rows` entries under it. Entry i has Id i + 1,
// type ALM, FLT or STC in turn, and a description naming its number.
inline std::unique_ptr<ReportTable> historyTable(int rows, const QString& panelId = QStringLiteral("7")) {
    auto master = std::make_unique<ReportTable>(
        QStringList{QStringLiteral("PanelId"), QStringLiteral("Date"), QStringLiteral("Time")});
    master->addRow({panelId, QStringLiteral("01/02/2024"), QStringLiteral("10:11")});
    ReportTable& trace = master->addDetail(0, QStringLiteral("dsTrace"),
                                           {QStringLiteral("Id"), QStringLiteral("Dt"), QStringLiteral("Tm"),
                                            QStringLiteral("Ty"), QStringLiteral("Ds")});
    static const QStringList types{QStringLiteral("ALM"), QStringLiteral("FLT"), QStringLiteral("STC")};
    for (int i = 0; i < rows; ++i) {
        trace.addRow({QString::number(i + 1), QStringLiteral("02/02/2024"), QStringLiteral("08:00"),
                      types.at(i % 3), QStringLiteral("Descrição entrada %1").arg(i + 1)});
    }
    return master;
}

inline QString zeroPadded(const QString& v) {
    return v.rightJustified(2, QLatin1Char('0'));
}

// Geometry: title 40, column header 20, rows 20, footer 16 on a 540-point high content area, so the
// first page takes 23 rows and every later page 25.
inline ReportDefinition historyDefinition(const ReportSource* master) {
    ReportDefinition def;
    def.title = QStringLiteral("Relatório Historial");
    const qreal w = def.contentWidth();

    ReportBand title{.name = QStringLiteral("title"), .height = 40};
    title.items.push_back(ReportItem::label(QRectF(0, 0, w, 18), def.title, {.pointSize = 12, .bold = true}));
    title.items.push_back(ReportItem::label(QRectF(0, 22, 60, 14), QStringLiteral("ID painel:")));
    title.items.push_back(
        ReportItem::data(QRectF(60, 22, 40, 14), QStringLiteral("PanelId")).printAs(zeroPadded));
    title.items.push_back(ReportItem::label(QRectF(110, 22, 40, 14), QStringLiteral("Data:")));
    title.items.push_back(ReportItem::data(QRectF(150, 22, 70, 14), QStringLiteral("Date")));
    title.items.push_back(ReportItem::label(QRectF(230, 22, 40, 14), QStringLiteral("Hora:")));
    title.items.push_back(ReportItem::data(QRectF(270, 22, 60, 14), QStringLiteral("Time")));
    def.titleBands.push_back(title);

    const qreal x[] = {0, 40, 110, 170, 370};
    const qreal cw[] = {40, 70, 60, 200, 350};
    const QStringList heads{QStringLiteral("ID"), QStringLiteral("Data"), QStringLiteral("Hora"),
                            QStringLiteral("Tipo"), QStringLiteral("Descrição")};
    const QStringList fields{QStringLiteral("Id"), QStringLiteral("Dt"), QStringLiteral("Tm"),
                             QStringLiteral("Ty"), QStringLiteral("Ds")};
    ReportBand columns{.name = QStringLiteral("columnHeader"), .height = 20};
    ReportBand row{.name = QStringLiteral("trace"), .height = 20, .alternate = true};
    for (int i = 0; i < 5; ++i) {
        columns.items.push_back(ReportItem::label(QRectF(x[i], 3, cw[i], 14), heads.at(i), {.bold = true}));
        row.items.push_back(ReportItem::data(QRectF(x[i], 3, cw[i], 14), fields.at(i)));
    }
    // The entry number is one above what the panel shows; a text that is no number prints as it stands.
    row.items[0].printAs([](const QString& v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? QString::number(n - 1) : v;
    });
    row.items[3].printAs([](const QString& v) {
        if (v == QLatin1String("ALM"))
            return QStringLiteral("ALM - Alarms");
        if (v == QLatin1String("FLT"))
            return QStringLiteral("FLT - Faults");
        if (v == QLatin1String("STC"))
            return QStringLiteral("STC - Status change");
        return v;
    });
    def.columnHeaderBands.push_back(columns);

    def.body.dataset = QStringLiteral("dsHistoryLog");
    def.body.source = master;
    ReportSection trace{.dataset = QStringLiteral("dsTrace")};
    trace.rowBands.push_back(row);
    def.body.sections.push_back(std::move(trace));
    def.pageFooterBands.push_back(pageNumberFooter(w));
    return def;
}

// Runs a command-line tool and returns its standard output; a tool that is missing or fails fails the test.
inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        QTest::qFail(qPrintable(program + QStringLiteral(" could not be started")), __FILE__, __LINE__);
        return QString();
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(program + QStringLiteral(" failed: ") +
                                QString::fromLocal8Bit(p.readAllStandardError())),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace q4726::samples
