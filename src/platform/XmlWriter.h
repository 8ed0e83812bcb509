#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "platform/XmlEncoding.h"

namespace q4726 {

// Writes an XML document the way the system's files are laid out: the declaration on a line of its own, one
// element per line indented by two spaces per level, CR LF between lines and none after the last, attributes
// in double quotes in the order given, elements without children closed with "/>".
class XmlWriter {
public:
    // `declaredName` is the encoding named in the declaration; empty writes UTF-8 and names no encoding.
    // `sizeHint` is the expected size of the document, to allocate once.
    XmlWriter(std::shared_ptr<const XmlEncoding> encoding, const QString& declaredName,
              qsizetype sizeHint = 0);

    // Names are ASCII, as the mapping tables give them.
    void startElement(const QByteArray& name);
    void attribute(const QByteArray& name, const QString& value);
    void endElement();

    // The bytes written so far; every element must have been ended.
    QByteArray finish();

private:
    void closeStartTag();
    void newLine();

    std::shared_ptr<const XmlEncoding> m_encoding;
    QByteArray m_out;
    int m_depth = 0;
    bool m_startTagOpen = false;
    std::vector<QByteArray> m_open;
};

// True when every character of the text can stand in an XML 1.0 document, as itself or as a reference.
bool isXmlText(const QString& text);

} // namespace q4726
