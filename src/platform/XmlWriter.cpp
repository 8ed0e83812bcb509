/*
 * Builds an XML document in memory by appending to one byte buffer, which finish() hands back. A
 * start tag is left without its closing bracket until the next call shows whether the element has
 * children, so attributes must be given right after startElement() and before any child. The depth
 * and the stack of open names move together: startElement() raises both and endElement() lowers
 * both. A separate check tells whether a text can stand in XML 1.0 at all.
 */
#include "platform/XmlWriter.h"

#include <algorithm>

#include "platform/Error.h"

namespace q4726 {

XmlWriter::XmlWriter(std::shared_ptr<const XmlEncoding> encoding, const QString& declaredName,
                     qsizetype sizeHint)
    : m_encoding(std::move(encoding)) {
    m_out.reserve(std::max<qsizetype>(sizeHint, 4096));
    m_out.append("<?xml version=\"1.0\"");
    if (!declaredName.isEmpty()) {
        m_out.append(" encoding=\"");
        m_out.append(declaredName.toLatin1());
        m_out.append('"');
    }
    m_out.append("?>");
}

// The break comes before each tag rather than after it, so nothing follows the last one. At depth
// 2 the tag starts after four spaces.
void XmlWriter::newLine() {
    m_out.append("\r\n");
    m_out.append(2 * m_depth, ' ');
}

void XmlWriter::closeStartTag() {
    if (m_startTagOpen) {
        m_out.append('>');
        m_startTagOpen = false;
    }
}

// The parent's pending tag must be closed before the line break, and the depth is raised only
// after newLine() has used it, so the root is not indented.
void XmlWriter::startElement(const QByteArray& name) {
    closeStartTag();
    newLine();
    m_out.append('<');
    m_out.append(name);
    m_open.push_back(name);
    ++m_depth;
    m_startTagOpen = true;
}

void XmlWriter::attribute(const QByteArray& name, const QString& value) {
    if (!m_startTagOpen)
        throw Error(QStringLiteral("Atributo %1 fora de uma marca de início").arg(QString::fromLatin1(name)));
    m_out.append(' ');
    m_out.append(name);
    m_out.append("=\"");
    // "&", "<", ">", the double quote, tab, CR and LF as references; runs of other characters go to the
    // encoding, which writes what the code page lacks as references too.
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = value[i].unicode();
        if (u >= 0x80) {
            // The whole run goes to the encoding in one call, so a surrogate pair is never split.
            // In "aéçb" the run starts at 1 and end is 3; i becomes 2 and the loop steps on to
            // "b".
            qsizetype end = i + 1;
            while (end < n && value[end].unicode() >= 0x80)
                ++end;
            m_encoding->append(m_out, QStringView(value).mid(i, end - i));
            i = end - 1;
            continue;
        }
        switch (u) {
        case '&':
            m_out.append("&amp;");
            break;
        case '<':
            m_out.append("&lt;");
            break;
        case '>':
            m_out.append("&gt;");
            break;
        case '"':
            m_out.append("&quot;");
            break;
        // An XML parser turns a literal tab or line break in an attribute value into a space; as
        // references they survive reading back.
        case '\t':
            m_out.append("&#9;");
            break;
        case '\n':
            m_out.append("&#10;");
            break;
        case '\r':
            m_out.append("&#13;");
            break;
        default:
            m_out.append(char(u));
        }
    }
    m_out.append('"');
}

void XmlWriter::endElement() {
    // Lowered first, so that the end tag lines up with its start tag.
    --m_depth;
    if (m_startTagOpen) {
        m_out.append("/>");
        m_startTagOpen = false;
    } else {
        newLine();
        m_out.append("</");
        m_out.append(m_open.back());
        m_out.append('>');
    }
    m_open.pop_back();
}

QByteArray XmlWriter::finish() {
    if (!m_open.empty())
        throw Error(QStringLiteral("Elemento %1 por fechar").arg(QString::fromLatin1(m_open.back())));
    return m_out;
}

bool isXmlText(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20) {
            if (u != '\t' && u != '\n' && u != '\r')
                return false;
        } else if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            return false;
        }
    }
    return true;
}

} // namespace q4726
