#pragma once

#include <QString>

namespace q4726 {

// What a report prints from: rows of named text fields, and per row any number of named nested sources
// (the rows of a detail dataset under that master row). A loader may implement it over the row store or
// fill a ReportTable.
class ReportSource {
public:
    virtual ~ReportSource() = default;

    virtual int rowCount() const = 0;
    // An unknown field reads as empty, as a missing attribute does.
    virtual QString value(int row, const QString& field) const = 0;
    // The nested source called `name` under `row`, or nullptr when it has none. The engine uses the pointer
    // only until it next calls detail() on the same source.
    virtual const ReportSource* detail(int row, const QString& name) const;
};

} // namespace q4726
