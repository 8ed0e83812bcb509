#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reports/ReportRow.h"

namespace q4726 {

class ReportSource;

// How an item looks. Sizes in points.
struct ReportStyle {
    qreal pointSize = 9;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;        // boxes: the fill; invalid for none
    bool frame = false; // a thin border around the item

    bool operator==(const ReportStyle&) const = default;
};

// Turns the value of an item (its field, or its fixed text) into the text that is printed.
using PrintHandler = std::function<QString(const QString& value, const ReportRow& row)>;
using BandCondition = std::function<bool(const ReportRow& row)>;

// One thing printed in a band. Its rectangle is in points from the band's top left corner.
struct ReportItem {
    enum class Kind : quint8 {
        Text,       // the fixed text, or the field's value when a field is named
        Box,        // a shape: style.fill and style.frame
        Check,      // a check box, ticked when the printed text is neither empty nor "0"
        PageNumber, // the number of the page the band lands on
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QString field;
    QString dataset; // the dataset whose current row holds `field`; empty for the innermost one
    PrintHandler onPrint;
    ReportStyle style;

    static ReportItem label(QRectF rect, QString text, ReportStyle style = {});
    static ReportItem data(QRectF rect, QString field, ReportStyle style = {});
    static ReportItem data(QRectF rect, QString dataset, QString field, ReportStyle style = {});
    static ReportItem box(QRectF rect, ReportStyle style);
    static ReportItem check(QRectF rect, QString field = {}, ReportStyle style = {});
    static ReportItem pageNumber(QRectF rect, ReportStyle style = {});

    // The print handler, for handlers that need only the value.
    ReportItem& printAs(std::function<QString(const QString& value)> handler);
    ReportItem& printWith(PrintHandler handler);
};

// A horizontal strip of items that prints whole, as wide as the page's content.
struct ReportBand {
    QString name;
    qreal height = 14;
    std::vector<ReportItem> items;
    BandCondition printIf;     // empty: always printed
    bool alternate = false;    // rows alternate white and grey, starting with white
    bool keepWithNext = false; // never the last band of a page while the next band goes to the following one
    bool newPageBefore = false;
};

using SourceProvider = std::function<std::shared_ptr<const ReportSource>(const ReportRow& row)>;
using RowFilter = std::function<bool(const ReportRow& row)>;

// A run of bands over the rows of one dataset, with nested sections for every row.
// Where the rows come from: `provider` when set, else `source` when set, else the nested source named
// `dataset` under the innermost enclosing row; with none of them (and no dataset) the section prints once,
// without data of its own.
struct ReportSection {
    QString dataset;
    const ReportSource* source = nullptr;
    SourceProvider provider;
    RowFilter filter; // rows it refuses are left out, as a dataset filter would

    std::vector<ReportBand> headerBands; // before the first row
    std::vector<ReportBand> rowBands;    // for every row, in order
    std::vector<ReportSection> sections; // for every row, after its bands
    std::vector<ReportBand> footerBands; // after the last row
    std::vector<ReportBand> emptyBands;  // in place of the rows when there are none
    bool headerWhenEmpty = true;         // header and footer bands also when there are no rows
};

// The page every report is printed on: landscape Letter. The device keeps no margins of its own;
// the report's margins are part of the layout.
QPageLayout reportPageLayout();

struct ReportDefinition {
    QString title;
    QString fontFamily = QStringLiteral("Arial");
    QPageLayout pageLayout = reportPageLayout();
    QMarginsF margins{36, 36, 36, 36};

    std::vector<ReportBand> pageHeaderBands;   // top of every page
    std::vector<ReportBand> titleBands;        // first page, below the page header
    std::vector<ReportBand> columnHeaderBands; // every page, above the rows
    ReportSection body;
    std::vector<ReportBand> pageFooterBands; // bottom of every page

    // The printable width and height inside the margins, in points.
    qreal contentWidth() const;
    qreal contentHeight() const;
};

// The footer all reports share: "Pág:" and the page number, at the right.
ReportBand pageNumberFooter(qreal contentWidth);

} // namespace q4726
