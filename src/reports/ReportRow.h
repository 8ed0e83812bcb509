#pragma once

#include <QString>
#include <span>

namespace q4726 {

class ReportSource;

// One level of the rows being printed: the section's dataset name, its source (null for a section that
// prints once without data) and the current row.
struct ReportFrame {
    QString dataset;
    const ReportSource* source = nullptr;
    int row = -1;
};

// The current row of every section being printed, outermost (the master) first. Conditions and print
// handlers read fields through it.
class ReportRow {
public:
    explicit ReportRow(std::span<const ReportFrame> frames) : m_frames(frames) {}

    // A field of the innermost row that has data.
    QString value(const QString& field) const;
    // A field of the current row of the named dataset; empty when that dataset is not being printed.
    QString value(const QString& dataset, const QString& field) const;

    // The row index within its source, or -1.
    int index() const;
    int index(const QString& dataset) const;
    const ReportSource* source() const;
    const ReportSource* source(const QString& dataset) const;

    std::span<const ReportFrame> frames() const { return m_frames; }

private:
    const ReportFrame* innermost() const;
    const ReportFrame* find(const QString& dataset) const;

    std::span<const ReportFrame> m_frames;
};

} // namespace q4726
