#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace q4726 {

// How the rows of one dataset are shown under their master row.
enum class RowOrder : uint8_t {
    File,    // as read, new rows at the end
    Integer, // by the whole-number value of the key field; other keys after them in file order
    Text,    // by the key field's text, code unit by code unit
};

struct XmlFieldDef {
    QString name;
    int width = 50; // the most characters a posted value may hold
};

// One dataset of a tree. Its rows come from the element that names it in the element tree; its master is the
// dataset of the nearest enclosing row element.
struct XmlDatasetDef {
    QString name;        // for example "dsZone"
    QString nestedField; // the master's nested field that holds these rows ("Zone"); empty at the top
    std::vector<XmlFieldDef> fields;
    RowOrder order = RowOrder::File;
    QString keyField;  // the field the order is taken from
    QString calcField; // the in-memory whole-number key ("IdInteger"); never written
};

// An attribute and the field of the enclosing row that it feeds and is written from.
struct XmlAttrDef {
    QString attribute;
    QString field;
};

// One element of the file's skeleton. An element naming a dataset is repeated, one per row of that dataset
// under the current master row; any other element is written exactly once, even when empty, and its
// attributes belong to the row of the nearest enclosing row element.
struct XmlElementDef {
    QString name;
    QString dataset;
    std::vector<XmlAttrDef> attributes;
    std::vector<XmlElementDef> children;
};

// The compiled-in mapping between one XML file and its dataset tree. It drives the reader and the writer, and
// is walked to document the mapping in the transformation support files.
struct XmlMapping {
    QString fileTitle; // named in messages, for example "panel file"
    std::vector<XmlDatasetDef> datasets;
    XmlElementDef root;
};

// Throws q4726::Error naming the first inconsistency: an unknown dataset or field, a dataset mapped twice or
// not at all, a key field or nested field missing, a field fed by two attributes.
void validateMapping(const XmlMapping& mapping);

const XmlDatasetDef* findDataset(const XmlMapping& mapping, const QString& name);

// The dataset of the nearest row element enclosing the given dataset's element; empty for a top dataset.
QString masterOf(const XmlMapping& mapping, const QString& dataset);

// The path of the dataset's row element below the root ("Zones\Zone"), "\" between elements; empty for the
// root.
QString elementPathOf(const XmlMapping& mapping, const QString& dataset);

} // namespace q4726
