#pragma once

// The row store's own tree; included only by its sources.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace q4726 {

struct RowNode;

// The rows of one dataset under one master row, in file order, and the order they are shown in.
struct RowList {
    std::vector<std::unique_ptr<RowNode>> rows;
    std::vector<RowNode*> shown;
    bool shownValid = false;
};

struct RowNode {
    std::vector<QString> values;
    std::vector<RowList> lists; // one per nested dataset
    // The key as a whole number, for datasets shown in numeric order.
    bool numeric = false;
    qint64 number = 0;
};

// An element of the mapping with its dataset and fields resolved to indices.
struct CompiledElement {
    QString name;
    QByteArray nameUtf8;
    int dataset = -1; // a row element of this dataset
    struct Attr {
        QString name;
        QByteArray nameUtf8;
        int field;
    };
    std::vector<Attr> attrs; // fields of the enclosing row
    std::vector<CompiledElement> children;
};

// The whole-number reading of a key: decimal digits with an optional sign, blanks around ignored.
bool parseWholeNumber(const QString& text, qint64& value);

} // namespace q4726
