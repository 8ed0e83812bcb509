/*
 * Turns a report definition and its data into pages of placed bands. Sections are walked depth
 * first, with a stack of frames holding the current row of each open section, and every band is
 * evaluated against that stack as it is reached. Evaluated bands wait in a chain until one ends
 * the run that must stay together; the chain is then placed, starting a new page where needed.
 * Page headers and footers are evaluated apart from this walk, against a single master row. A
 * layouter serves one run, as the document is moved out at the end.
 */
#include "reports/ReportLayout.h"

#include <unordered_map>

#include "reports/ReportSource.h"

namespace q4726 {

namespace {

// The colours of alternating rows: white, then the button face grey.
const QColor kRowWhite(255, 255, 255);
const QColor kRowGrey(240, 240, 240);

class Layouter {
public:
    // Keeps a reference to the definition, and the style and row colour maps use addresses inside
    // it, so it must stay alive and unchanged during the run.
    explicit Layouter(const ReportDefinition& def)
        : m_def(def), m_doc(def.title, def.fontFamily, def.pageLayout),
          m_pageHeight(def.pageLayout.fullRectPoints().height()) {}

    ReportDocument run() {
        resolveRoot();
        expandRows(m_def.body, m_rootSource);
        // The last bands may ask to be kept with a next one that never comes; without this they
        // would be lost.
        flushChain();
        // A report that emitted no band still gets one page, with its title, page headers and
        // footers.
        if (!m_page)
            startPage(m_firstMasterRow);
        closePage();
        return std::move(m_doc);
    }

private:
    // A band that is evaluated but not yet placed. Its values are fixed already; only its top edge
    // and page numbers are still open.
    struct Pending {
        LaidOutBand band;
        bool keepWithNext = false;
        bool newPageBefore = false;
        bool hasPageNumber = false;
        // Row of the root section the band belongs to, or -1 outside every row.
        int masterRow = -1;
    };

    // The root section's rows also give the page bands their data: the first page reads the first
    // master row, every later page the master row of its first band.
    void resolveRoot() {
        const ReportSection& body = m_def.body;
        if (body.provider) {
            // The root has no rows around it, so its provider receives an empty one. The holder
            // keeps the source alive, since the frames carry plain pointers.
            m_rootHolder = body.provider(ReportRow({}));
            m_rootSource = m_rootHolder.get();
        } else {
            m_rootSource = body.source;
        }
        if (!m_rootSource)
            return;
        for (int r = 0; r < m_rootSource->rowCount(); ++r) {
            // The filter runs here and again in expandRows, so it has to give the same answer for
            // the same row each time.
            if (acceptsRow(body, m_rootSource, r)) {
                m_firstMasterRow = r;
                break;
            }
        }
    }

    bool acceptsRow(const ReportSection& s, const ReportSource* src, int row) {
        if (!s.filter)
            return true;
        // The candidate row is on the stack only during the test, which lets the filter read it
        // together with the rows around it.
        m_frames.push_back({s.dataset, src, row});
        const bool ok = s.filter(ReportRow(m_frames));
        m_frames.pop_back();
        return ok;
    }

    // A section with no kind of data is a fixed block. A provider that returns null does not count
    // as one: it is treated as having no rows.
    static bool printsOnce(const ReportSection& s) { return !s.provider && !s.source && s.dataset.isEmpty(); }

    void expandSection(const ReportSection& s) {
        // Keeps a provider's source alive until all its rows and their nested sections have been
        // expanded.
        std::shared_ptr<const ReportSource> holder;
        const ReportSource* src = nullptr;
        if (s.provider) {
            holder = s.provider(ReportRow(m_frames));
            src = holder.get();
        } else if (s.source) {
            src = s.source;
        } else if (!s.dataset.isEmpty()) {
            const ReportRow row(m_frames);
            src = row.source() ? row.source()->detail(row.index(), s.dataset) : nullptr;
        }
        expandRows(s, src);
    }

    void expandRows(const ReportSection& s, const ReportSource* src) {
        if (printsOnce(s)) {
            emitBands(s.headerBands);
            // The frame has no source, but it gives the section's bands and children a level of
            // their own, like a data row.
            m_frames.push_back({s.dataset, nullptr, 0});
            emitRow(s);
            m_frames.pop_back();
            emitBands(s.footerBands);
            return;
        }

        const int count = src ? src->rowCount() : 0;
        std::vector<int> rows;
        // Accepted rows are collected before anything is emitted, because the header depends on
        // whether there are any. If rows 1 and 3 of five pass, rows is {1, 3} and shown is 2.
        if (s.filter) {
            for (int r = 0; r < count; ++r) {
                if (acceptsRow(s, src, r))
                    rows.push_back(r);
            }
        }
        const int shown = s.filter ? int(rows.size()) : count;
        // With nothing to show, the empty bands always come, and header and footer surround them
        // only if headerWhenEmpty is set.
        if (shown == 0) {
            if (s.headerWhenEmpty)
                emitBands(s.headerBands);
            emitBands(s.emptyBands);
            if (s.headerWhenEmpty)
                emitBands(s.footerBands);
            return;
        }
        emitBands(s.headerBands);
        for (int i = 0; i < shown; ++i) {
            m_frames.push_back({s.dataset, src, s.filter ? rows[size_t(i)] : i});
            emitRow(s);
            m_frames.pop_back();
        }
        emitBands(s.footerBands);
    }

    void emitRow(const ReportSection& s) {
        // A row's own bands come before its child sections, which are expanded while the row is
        // still on the stack.
        emitBands(s.rowBands);
        for (const ReportSection& child : s.sections)
            expandSection(child);
    }

    void emitBands(const std::vector<ReportBand>& bands) {
        for (const ReportBand& band : bands) {
            Pending p;
            if (!evaluate(band, p))
                continue;
            // The bottom frame belongs to the root section, however deep the band is nested.
            p.masterRow = m_frames.empty() ? -1 : m_frames.front().row;
            const bool keep = p.keepWithNext;
            // The chain runs on across sections: a heading that asks to stay with the next band
            // joins whatever is emitted next, even from a child section.
            m_chain.push_back(std::move(p));
            if (!keep)
                flushChain();
        }
    }

    // Fills `out` with the band's items for the current rows; false when the band's condition skips it.
    bool evaluate(const ReportBand& band, Pending& out) {
        const ReportRow row(m_frames);
        if (band.printIf && !band.printIf(row))
            return false;
        LaidOutBand& lb = out.band;
        lb.name = band.name;
        // The left edge is final, and the top stays 0 until place sets it.
        lb.rect = QRectF(m_def.margins.left(), 0, m_def.contentWidth(), band.height);
        lb.cells.reserve(band.items.size());
        for (const ReportItem& item : band.items) {
            LaidOutCell cell{.rect = item.rect, .style = styleOf(item), .kind = item.kind};
            switch (item.kind) {
            case ReportItem::Kind::Box:
                break;
            case ReportItem::Kind::PageNumber:
                // The number is filled in by place, as the page is not known yet.
                out.hasPageNumber = true;
                break;
            case ReportItem::Kind::Text:
            case ReportItem::Kind::Check: {
                QString value = item.field.isEmpty()     ? item.text
                                : item.dataset.isEmpty() ? row.value(item.field)
                                                         : row.value(item.dataset, item.field);
                cell.text = item.onPrint ? item.onPrint(value, row) : std::move(value);
                break;
            }
            }
            lb.cells.push_back(std::move(cell));
        }
        if (band.alternate) {
            // A new flag starts as false and is flipped before use, so a band prints white first,
            // then grey. It is not reset by a new page or group, and a band skipped by its
            // condition does not flip it.
            bool& white = m_rowFlags[&band];
            white = !white;
            lb.background = white ? kRowWhite : kRowGrey;
        }
        out.keepWithNext = band.keepWithNext;
        out.newPageBefore = band.newPageBefore;
        return true;
    }

    quint16 styleOf(const ReportItem& item) {
        // Rows repeat the same items, so each item's style is looked up in the document's table
        // only once.
        const auto it = m_styleIndex.find(&item);
        if (it != m_styleIndex.end())
            return it->second;
        const quint16 index = m_doc.addStyle(item.style);
        m_styleIndex.emplace(&item, index);
        return index;
    }

    // Places a run of bands that must stay together, breaking the page before it when it does not fit
    // and the page already holds rows.
    void flushChain() {
        if (m_chain.empty())
            return;
        if (!m_page)
            startPage(m_chain.front().masterRow);
        qreal total = 0;
        for (const Pending& p : m_chain)
            total += p.band.rect.height();
        const Pending& first = m_chain.front();
        // With m_y at 700, bands of 22, 18 and 16 and a bottom at 750, the chain would end at 756
        // and moves to a new page. Without the m_pageHasBody test, a chain taller than a page
        // would leave an empty page before it.
        if (m_pageHasBody && (first.newPageBefore || m_y + total > m_bodyBottom))
            breakPage(first.masterRow);
        for (size_t i = 0; i < m_chain.size(); ++i) {
            Pending& p = m_chain[i];
            // Splits a chain that is too long even for a fresh page, band by band. A single band
            // taller than the body is still placed and runs past the bottom.
            if (i > 0 && m_pageHasBody && (p.newPageBefore || m_y + p.band.rect.height() > m_bodyBottom))
                breakPage(p.masterRow);
            // Set after the break, so a page opened by a band outside every row still reads the
            // row printed before it.
            if (p.masterRow >= 0)
                m_lastMasterRow = p.masterRow;
            place(p);
            m_pageHasBody = true;
        }
        m_chain.clear();
    }

    void breakPage(int masterRow) {
        closePage();
        startPage(masterRow);
    }

    void place(Pending& p) {
        // The position is settled before the move, since the band belongs to the page afterwards.
        p.band.rect.moveTop(m_y);
        m_y += p.band.rect.height();
        if (p.hasPageNumber)
            setPageNumber(p.band);
        m_page->bands.push_back(std::move(p.band));
    }

    void setPageNumber(LaidOutBand& band) const {
        // Pages are appended in order and the open one is the last, so the count is its number.
        // This holds for footers because they are placed before the next page is appended.
        const QString number = QString::number(m_doc.pageCount());
        for (LaidOutCell& cell : band.cells) {
            if (cell.kind == ReportItem::Kind::PageNumber)
                cell.text = number;
        }
    }

    // The page bands read the given master row; the rows being printed stay as they are around it.
    void evaluatePageBands(const std::vector<ReportBand>& bands, int masterRow, std::vector<Pending>& out) {
        std::vector<ReportFrame> saved;
        // A page can break in the middle of nested rows. Setting the stack aside keeps page bands
        // from seeing those rows, and swapping it back lets the interrupted section go on.
        saved.swap(m_frames);
        if (masterRow >= 0)
            m_frames.push_back({m_def.body.dataset, m_rootSource, masterRow});
        for (const ReportBand& band : bands) {
            Pending p;
            // These bands bypass the chain, so keepWithNext and newPageBefore have no effect on
            // them.
            if (evaluate(band, p))
                out.push_back(std::move(p));
        }
        m_frames.swap(saved);
    }

    // A band outside every master row (the root's header and footer bands) starts a page that reads the
    // first master row, or the last one printed.
    void startPage(int masterRow) {
        // The pointer is renewed with each page, since appending may move the earlier ones.
        m_page = &m_doc.appendPage();
        m_pageHasBody = false;
        m_y = m_def.margins.top();
        const bool first = m_doc.pageCount() == 1;
        if (first)
            masterRow = m_firstMasterRow;
        else if (masterRow < 0)
            masterRow = m_lastMasterRow;
        std::vector<Pending> top;
        evaluatePageBands(m_def.pageHeaderBands, masterRow, top);
        if (first)
            evaluatePageBands(m_def.titleBands, masterRow, top);
        evaluatePageBands(m_def.columnHeaderBands, masterRow, top);
        // Placing these does not set m_pageHasBody, so a page holding only headers counts as empty
        // when a break is considered.
        for (Pending& p : top)
            place(p);
        m_footer.clear();
        // Footers are evaluated now because their height limits the body, and they are placed when
        // the page closes. They therefore read the page's opening row, not its last one.
        evaluatePageBands(m_def.pageFooterBands, masterRow, m_footer);
        qreal footerHeight = 0;
        for (const Pending& p : m_footer)
            footerHeight += p.band.rect.height();
        // For example, a page 842 high with a bottom margin of 30 and 20 of footers leaves the
        // body room down to 792.
        m_bodyBottom = m_pageHeight - m_def.margins.bottom() - footerHeight;
    }

    void closePage() {
        // Footers start at the body's lower limit, so they stand at the same height on a page that
        // is only partly filled.
        m_y = m_bodyBottom;
        for (Pending& p : m_footer)
            place(p);
        m_footer.clear();
    }

    const ReportDefinition& m_def;
    ReportDocument m_doc;
    const qreal m_pageHeight;

    std::shared_ptr<const ReportSource> m_rootHolder;
    const ReportSource* m_rootSource = nullptr;
    // Stays -1 when the root has no accepted row; page bands are then evaluated without any frame.
    int m_firstMasterRow = -1;
    int m_lastMasterRow = -1;

    std::vector<ReportFrame> m_frames;
    std::unordered_map<const ReportItem*, quint16> m_styleIndex;
    std::unordered_map<const ReportBand*, bool> m_rowFlags;

    LaidOutPage* m_page = nullptr;
    bool m_pageHasBody = false;
    qreal m_y = 0;
    qreal m_bodyBottom = 0;
    std::vector<Pending> m_chain;
    std::vector<Pending> m_footer;
};

} // namespace

ReportDocument layoutReport(const ReportDefinition& definition) {
    return Layouter(definition).run();
}

} // namespace q4726
