#pragma once

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <vector>

#include "reports/ReportDefinition.h"

namespace q4726 {

// A laid-out report: every page with its bands and their items placed in points, ready to paint on any
// paged device and to inspect in tests.
struct LaidOutCell {
    QRectF rect; // from the band's top left corner
    QString text;
    quint16 style = 0; // index into ReportDocument::styles()
    ReportItem::Kind kind = ReportItem::Kind::Text;
};

struct LaidOutBand {
    QString name;
    QRectF rect;       // on the page
    QColor background; // invalid: none
    std::vector<LaidOutCell> cells;
};

struct LaidOutPage {
    std::vector<LaidOutBand> bands;
};

class ReportDocument {
public:
    ReportDocument() = default;
    ReportDocument(QString title, QString fontFamily, QPageLayout layout);

    const QString& title() const { return m_title; }
    const QString& fontFamily() const { return m_fontFamily; }
    const QPageLayout& pageLayout() const { return m_layout; }

    int pageCount() const { return int(m_pages.size()); }
    const LaidOutPage& page(int index) const { return m_pages.at(size_t(index)); }
    const std::vector<ReportStyle>& styles() const { return m_styles; }

    // The texts of a page as they read: cells of the same height on the page form a line, left to right,
    // lines top to bottom. A check box reads "[X]" or "[ ]"; shapes are left out.
    QList<QStringList> lines(int page) const;
    // The names of the bands on a page, top to bottom.
    QStringList bandNames(int page) const;

    // Used while laying out.
    quint16 addStyle(const ReportStyle& style);
    LaidOutPage& appendPage();

private:
    QString m_title;
    QString m_fontFamily;
    QPageLayout m_layout;
    std::vector<ReportStyle> m_styles;
    std::vector<LaidOutPage> m_pages;
};

// A check box's printed state.
bool isChecked(const QString& text);

} // namespace q4726
