/*
 * Supplies the building blocks of a report description: factories for the kinds of item, the
 * common page, the content size and the shared footer. Each factory sets only the fields its kind
 * uses and leaves the rest at their defaults. Nothing is drawn here; the results are plain values.
 */
#include "reports/ReportDefinition.h"
#include "model/text/ResStrings.h"

#include <QPageSize>

namespace q4726 {

ReportItem ReportItem::label(QRectF rect, QString text, ReportStyle style) {
    return ReportItem{.kind = Kind::Text, .rect = rect, .text = std::move(text), .style = style};
}

ReportItem ReportItem::data(QRectF rect, QString field, ReportStyle style) {
    return ReportItem{.kind = Kind::Text, .rect = rect, .field = std::move(field), .style = style};
}

ReportItem ReportItem::data(QRectF rect, QString dataset, QString field, ReportStyle style) {
    return ReportItem{.kind = Kind::Text,
                      .rect = rect,
                      .field = std::move(field),
                      .dataset = std::move(dataset),
                      .style = style};
}

ReportItem ReportItem::box(QRectF rect, ReportStyle style) {
    return ReportItem{.kind = Kind::Box, .rect = rect, .style = style};
}

ReportItem ReportItem::check(QRectF rect, QString field, ReportStyle style) {
    // The style is a copy, so the caller's stays as it was; a check box has its frame whatever
    // style is passed.
    style.frame = true;
    return ReportItem{.kind = Kind::Check, .rect = rect, .field = std::move(field), .style = style};
}

ReportItem ReportItem::pageNumber(QRectF rect, ReportStyle style) {
    return ReportItem{.kind = Kind::PageNumber, .rect = rect, .style = style};
}

ReportItem& ReportItem::printAs(std::function<QString(const QString&)> handler) {
    // Wraps the handler to fit PrintHandler by ignoring the row. It replaces any handler set
    // before, and the returned reference is to this same item, so after chaining on a temporary it
    // must be copied within that statement.
    onPrint = [handler = std::move(handler)](const QString& value, const ReportRow&) {
        return handler(value);
    };
    return *this;
}

ReportItem& ReportItem::printWith(PrintHandler handler) {
    onPrint = std::move(handler);
    return *this;
}

QPageLayout reportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

qreal ReportDefinition::contentWidth() const {
    // Landscape Letter is 792 by 612 points, so margins of 36 leave 720 here and 540 for the
    // height.
    return pageLayout.fullRectPoints().width() - margins.left() - margins.right();
}

qreal ReportDefinition::contentHeight() const {
    return pageLayout.fullRectPoints().height() - margins.top() - margins.bottom();
}

ReportBand pageNumberFooter(qreal contentWidth) {
    ReportBand band{.name = QStringLiteral("pageFooter"), .height = 16};
    // With a content width of 720 the caption spans 640 to 670 and the number 672 to 720, ending
    // at the right margin.
    band.items.push_back(ReportItem::label(QRectF(contentWidth - 80, 2, 30, 12),
                                           Translate(QStringLiteral("Pág:")), {.pointSize = 8}));
    band.items.push_back(ReportItem::pageNumber(QRectF(contentWidth - 48, 2, 48, 12), {.pointSize = 8}));
    return band;
}

} // namespace q4726
