/*
 * Generates the text of the transformation files from the XML mappings, so that one element tree
 * describes the paths, the schema, the datasets and the skeleton document. transformationText
 * validates the mapping and then writes the sections in order through a Lines buffer, which keeps
 * the indentation. TransformWriter, schemaElement, datasets and skeletonElement each walk the same
 * tree recursively for their own section. The schema and the skeleton are built as separate texts
 * and embedded as CDATA. The functions at the end bind a mapping, a direction and an encoding to
 * each file.
 */
#include "model/files/Transformations.h"

#include "model/files/CommonFileMapping.h"
#include "model/files/MappingBuilders.h"
#include "model/files/OutputGroupMapping.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/ReportFileMappings.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlWriter.h"

namespace q4726 {

namespace {

const QString kIsoLatin1 = QStringLiteral("ISO-8859-1");

// The ampersand is replaced first; done later, it would escape the ampersands of the other two
// entities again. The result includes the surrounding quotes, so callers add none.
QByteArray quoted(const QString& value) {
    QByteArray out = value.toUtf8();
    out.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
    return '"' + out + '"';
}

// Lines of an indented document, CR LF between them and none after the last.
class Lines {
public:
    void line(const QByteArray& text) {
        if (!m_out.isEmpty())
            m_out.append("\r\n");
        m_out.append(2 * m_depth, ' ');
        m_out.append(text);
    }
    // The tag may carry attributes, while close() takes the bare name. The depth rises after the
    // start tag and falls before the end tag, so both stand at the same indent; every open() needs
    // its close().
    void open(const QByteArray& tag) {
        line('<' + tag + '>');
        ++m_depth;
    }
    void close(const QByteArray& name) {
        --m_depth;
        line("</" + name + '>');
    }
    // Adds neither a line break nor an indent, so embedded text begins directly after the CDATA
    // opening.
    void append(const QByteArray& raw) { m_out.append(raw); }
    QByteArray& text() { return m_out; }

private:
    QByteArray m_out;
    int m_depth = 0;
};

// An empty prefix gives the bare name, which keeps paths inside a row relative: an empty prefix
// with "@Name" gives "@Name", and "A" with "@Name" gives "A\@Name".
QString joinPath(const QString& prefix, const QString& name) {
    return prefix.isEmpty() ? name : prefix + QLatin1Char('\\') + name;
}

// --- Transform --------------------------------------------------------------------------------------------

class TransformWriter {
public:
    TransformWriter(const XmlMapping& mapping, TransformDirection direction, Lines& lines)
        : m_mapping(mapping), m_direction(direction), m_lines(lines) {}

    // Descends through group elements until it meets one with a dataset, building an absolute path
    // on the way, and leaves everything below that element to row(). For the global look-up list
    // the path starts empty, becomes "\LocalGlobal" and then "\LocalGlobal\LG", where the row
    // begins.
    void topRows(const XmlElementDef& el, const QString& absolute) {
        const QString here = absolute + QLatin1Char('\\') + el.name;
        if (!el.dataset.isEmpty()) {
            row(el, here, el.dataset);
            return;
        }
        for (const XmlElementDef& child : el.children)
            topRows(child, here);
    }

private:
    // The one place where the direction decides which side is the source. The row of the global
    // look-up list gives from="\LocalGlobal\LG" dest="dsLocalGlobal" for ToCds, and the same two
    // values swapped for ToXml.
    QByteArray pair(const QString& xmlPath, const QString& datasetPath) const {
        return m_direction == TransformDirection::ToCds
                   ? "from=" + quoted(xmlPath) + " dest=" + quoted(datasetPath)
                   : "from=" + quoted(datasetPath) + " dest=" + quoted(xmlPath);
    }

    void row(const XmlElementDef& el, const QString& xmlPath, const QString& datasetPath) {
        m_lines.open("SelectEach " + pair(xmlPath, datasetPath));
        // Paths restart at each row element, hence the empty prefix; a nested row is therefore
        // addressed relative to its parent row.
        content(el, QString());
        m_lines.close("SelectEach");
    }

    // The attributes of el and of the group elements below it, relative to the row element.
    void content(const XmlElementDef& el, const QString& prefix) {
        for (const XmlAttrDef& a : el.attributes) {
            const QString from = joinPath(prefix, QLatin1Char('@') + a.attribute);
            m_lines.line("<Select " + pair(from, QLatin1Char('@') + a.field) + "/>");
        }
        for (const XmlElementDef& child : el.children) {
            const QString path = joinPath(prefix, child.name);
            // A group element has no row of its own: its attributes become fields of the enclosing
            // row, and the group's name survives in the XML path.
            if (child.dataset.isEmpty()) {
                content(child, path);
                continue;
            }
            // Inside a row the nested data is reached through a field of the parent, so that
            // field's name is paired, not the dataset's. The dataset name stands in when no
            // definition is found.
            const XmlDatasetDef* ds = findDataset(m_mapping, child.dataset);
            row(child, path, ds ? ds->nestedField : child.dataset);
        }
    }

    const XmlMapping& m_mapping;
    TransformDirection m_direction;
    Lines& m_lines;
};

// --- XmlSchema --------------------------------------------------------------------------------------------

void schemaElement(const XmlElementDef& el, bool top, Lines& lines) {
    QByteArray start = "xs:element name=" + quoted(el.name);
    // Rows may be absent or repeated. The test for top is needed because XML Schema does not allow
    // these two attributes on a top-level element; nested groups keep the default of exactly one.
    if (!top && !el.dataset.isEmpty())
        start += " minOccurs=\"0\" maxOccurs=\"unbounded\"";
    lines.open(start);
    lines.open("xs:complexType");
    if (!el.children.empty()) {
        lines.open("xs:sequence");
        for (const XmlElementDef& child : el.children)
            schemaElement(child, false, lines);
        lines.close("xs:sequence");
    }
    // XML Schema requires attribute declarations to follow the sequence, with anyAttribute after
    // them, so this order must stay.
    for (const XmlAttrDef& a : el.attributes)
        lines.line("<xs:attribute name=" + quoted(a.attribute) + " type=\"xs:string\"/>");
    // The mapping names what it reads; a file may carry more.
    lines.line("<xs:anyAttribute processContents=\"skip\"/>");
    lines.close("xs:complexType");
    lines.close("xs:element");
}

QByteArray schemaText(const XmlMapping& mapping) {
    // A buffer of its own starts at depth 0, so the schema's indentation does not depend on where
    // it is embedded.
    Lines lines;
    lines.open("xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"");
    schemaElement(mapping.root, true, lines);
    lines.close("xs:schema");
    return lines.text();
}

// --- CdsSkeleton ------------------------------------------------------------------------------------------

QByteArray orderName(RowOrder order) {
    switch (order) {
    case RowOrder::Integer:
        return "Integer";
    case RowOrder::Text:
        return "Text";
    case RowOrder::File:
        break;
    }
    return "File";
}

void datasets(const XmlMapping& mapping, const XmlElementDef& el, Lines& lines) {
    const XmlDatasetDef* ds = el.dataset.isEmpty() ? nullptr : findDataset(mapping, el.dataset);
    // Groups own no dataset, so the walk passes through them without writing or indenting, and a
    // dataset below a group lands directly in the nearest enclosing Dataset element.
    if (!ds) {
        for (const XmlElementDef& child : el.children)
            datasets(mapping, child, lines);
        return;
    }
    QByteArray start = "Dataset Name=" + quoted(ds->name);
    if (!ds->nestedField.isEmpty())
        start += " NestedField=" + quoted(ds->nestedField);
    start += " Order=\"" + orderName(ds->order) + '"';
    // Rows kept in file order are not sorted, so there is no key to declare.
    if (ds->order != RowOrder::File)
        start += " Key=" + quoted(ds->keyField);
    if (!ds->calcField.isEmpty())
        start += " Calculated=" + quoted(ds->calcField);
    lines.open(start);
    for (const XmlFieldDef& f : ds->fields)
        lines.line("<Field Name=" + quoted(f.name) + " Width=\"" + QByteArray::number(f.width) + "\"/>");
    // The children are written before the closing tag, which places nested datasets inside their
    // parent's element.
    for (const XmlElementDef& child : el.children)
        datasets(mapping, child, lines);
    lines.close("Dataset");
}

// --- Skeleton ---------------------------------------------------------------------------------------------

void skeletonElement(const XmlElementDef& el, XmlWriter& writer) {
    // Each mapped element appears once with its attributes empty, even one that stands for many
    // rows. Names pass through toLatin1, so mapping names must stay within Latin-1.
    writer.startElement(el.name.toLatin1());
    for (const XmlAttrDef& a : el.attributes)
        writer.attribute(a.attribute.toLatin1(), QString());
    for (const XmlElementDef& child : el.children)
        skeletonElement(child, writer);
    writer.endElement();
}

QByteArray skeletonText(const XmlMapping& mapping, const QString& dataEncoding) {
    // Without a given encoding the writer gets the UTF-8 encoder, but still receives the empty
    // name as its second argument.
    const QString encoding = dataEncoding.isEmpty() ? QStringLiteral("UTF-8") : dataEncoding;
    XmlWriter writer(XmlEncoding::forName(encoding), dataEncoding);
    skeletonElement(mapping.root, writer);
    return writer.finish();
}

XmlMapping buildLookUpActivationZoneEvent() {
    using namespace mapping;
    XmlMapping m;
    m.fileTitle = QStringLiteral("lista de eventos de zona de activação");
    // A dataset at the top of the tree sits in no parent field and file order needs no key, hence
    // the empty entries.
    m.datasets = {{"dsActivationZoneEvent", {}, fields(50, {"Name", "Desc"}), RowOrder::File, {}, {}}};
    m.root = group("LookUp_Activation_Zone_Event", {},
                   {rows("Activation_Zone_Event", "dsActivationZoneEvent", same({"Name", "Desc"}))});
    return m;
}

XmlMapping buildLookupGlobal() {
    using namespace mapping;
    XmlMapping m;
    m.fileTitle = QStringLiteral("lista global");
    m.datasets = {{"dsLocalGlobal", {}, fields(50, {"Name", "Description"}), RowOrder::File, {}, {}}};
    m.root = group("LocalGlobal", {}, {rows("LG", "dsLocalGlobal", same({"Name", "Description"}))});
    return m;
}

} // namespace

QByteArray transformationText(const XmlMapping& mapping, TransformDirection direction,
                              const QString& dataEncoding) {
    // Runs before any text is made, since the recursive writers below report no errors of their
    // own.
    validateMapping(mapping);
    Lines lines;
    lines.line("<?xml version=\"1.0\"?>");
    lines.open("XmlTransformation Version=\"1.0\"");
    QByteArray transform = QByteArray("Transform Direction=\"") +
                           (direction == TransformDirection::ToCds ? "ToCds" : "ToXml") + '"';
    if (!dataEncoding.isEmpty())
        transform += " DataEncoding=" + quoted(dataEncoding);
    lines.open(transform);
    TransformWriter(mapping, direction, lines).topRows(mapping.root, QString());
    lines.close("Transform");
    // CDATA lets the schema stand unescaped, provided it never contains "]]>", which would end the
    // section early. The same holds for the skeleton further down.
    lines.line("<XmlSchema RootName=" + quoted(mapping.root.name) + "><![CDATA[");
    lines.append(schemaText(mapping));
    lines.append("]]></XmlSchema>");
    lines.open("CdsSkeleton");
    datasets(mapping, mapping.root, lines);
    lines.close("CdsSkeleton");
    lines.line("<XslTransform/>");
    lines.line("<Skeleton><![CDATA[");
    lines.append(skeletonText(mapping, dataEncoding));
    lines.append("]]></Skeleton>");
    lines.close("XmlTransformation");
    return lines.text();
}

// Built on the first call and kept until the program ends, so the returned reference stays valid;
// the language makes the initialisation of a local static thread-safe.
const XmlMapping& lookUpActivationZoneEventMapping() {
    static const XmlMapping mapping = buildLookUpActivationZoneEvent();
    return mapping;
}

const XmlMapping& lookupGlobalMapping() {
    static const XmlMapping mapping = buildLookupGlobal();
    return mapping;
}

QByteArray PanelXmlToDbXtr() {
    return transformationText(panelFileMapping(), TransformDirection::ToCds, kIsoLatin1);
}

// Shares its mapping with PanelXmlToDbXtr, so a change to that mapping reaches both reading and
// writing.
QByteArray DbToPanelXmlXtr() {
    return transformationText(panelFileMapping(), TransformDirection::ToXml, kIsoLatin1);
}

QByteArray CommonXmlToDbXtr() {
    return transformationText(commonFileMapping(), TransformDirection::ToCds, kIsoLatin1);
}

QByteArray DbToCommonXmlXtr() {
    return transformationText(commonFileMapping(), TransformDirection::ToXml, kIsoLatin1);
}

QByteArray ProjectXmlToDbXtr() {
    return transformationText(projectReportMapping(), TransformDirection::ToCds, kIsoLatin1);
}

// The five panel data files are read in the encoding they declare.
QByteArray CurrentEventReportXtr() {
    return transformationText(currentEventReportMapping(), TransformDirection::ToCds, QString());
}

QByteArray HistoryLogReportXtr() {
    return transformationText(historyLogReportMapping(), TransformDirection::ToCds, QString());
}

QByteArray AttentionReportXtr() {
    return transformationText(attentionReportMapping(), TransformDirection::ToCds, QString());
}

QByteArray LookUpActivationZoneEventXtr() {
    return transformationText(lookUpActivationZoneEventMapping(), TransformDirection::ToCds, kIsoLatin1);
}

QByteArray LookupGlobalXtr() {
    return transformationText(lookupGlobalMapping(), TransformDirection::ToCds, kIsoLatin1);
}

QByteArray PointStatusReportXtr() {
    return transformationText(pointStatusReportMapping(), TransformDirection::ToCds, QString());
}

QByteArray ZoneStatusReportXtr() {
    return transformationText(zoneStatusReportMapping(), TransformDirection::ToCds, QString());
}

QByteArray OutputGroupToDbXtr() {
    return transformationText(outputGroupMapping(), TransformDirection::ToCds, kIsoLatin1);
}

// Differs from OutputGroupToDbXtr in the direction alone, so every from and dest pair is the same
// with its sides swapped.
QByteArray DbToOutputXmlXtr() {
    return transformationText(outputGroupMapping(), TransformDirection::ToXml, kIsoLatin1);
}

} // namespace q4726
