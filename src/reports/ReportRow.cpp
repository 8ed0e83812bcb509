/*
 * Looks up fields and row numbers in the stack of frames, searching from the back so that the
 * deepest matching section wins. The public methods read from the frame that innermost() or find()
 * returns and fall back to an empty string, -1 or nullptr when there is none.
 */
#include "reports/ReportRow.h"

#include "reports/ReportSource.h"

namespace q4726 {

const ReportFrame* ReportRow::innermost() const {
    // Frames without a source are passed over: with the master on row 2 and a dataless section
    // inside it, value(field) still reads the master's row 2.
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (it->source)
            return &*it;
    }
    return nullptr;
}

const ReportFrame* ReportRow::find(const QString& dataset) const {
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (it->source && it->dataset == dataset)
            return &*it;
    }
    return nullptr;
}

QString ReportRow::value(const QString& field) const {
    const ReportFrame* f = innermost();
    return f ? f->source->value(f->row, field) : QString();
}

QString ReportRow::value(const QString& dataset, const QString& field) const {
    const ReportFrame* f = find(dataset);
    return f ? f->source->value(f->row, field) : QString();
}

int ReportRow::index() const {
    const ReportFrame* f = innermost();
    return f ? f->row : -1;
}

int ReportRow::index(const QString& dataset) const {
    const ReportFrame* f = find(dataset);
    return f ? f->row : -1;
}

const ReportSource* ReportRow::source() const {
    const ReportFrame* f = innermost();
    return f ? f->source : nullptr;
}

const ReportSource* ReportRow::source(const QString& dataset) const {
    const ReportFrame* f = find(dataset);
    return f ? f->source : nullptr;
}

} // namespace q4726
