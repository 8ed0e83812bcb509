#include "platform/XmlWriter.h"

#include "platform/Error.h"

namespace q4726 {

XmlWriter::XmlWriter(std::shared_ptr<const XmlEncoding> encoding, const QString& declaredName)
    : m_encoding(std::move(encoding)) {
    m_out.reserve(64 * 1024);
    m_out.append("<?xml version=\"1.0\"");
    if (!declaredName.isEmpty()) {
        m_out.append(" encoding=\"");
        m_out.append(declaredName.toLatin1());
        m_out.append('"');
    }
    m_out.append("?>");
}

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
    m_scratch.clear();
    escapeAttribute(m_scratch, value);
    m_encoding->append(m_out, m_scratch);
    m_out.append('"');
}

void XmlWriter::endElement() {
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

void XmlWriter::escapeAttribute(QString& out, const QString& value) {
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += ch;
        }
    }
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
