#include "platform/XmlEncoding.h"

#include <QMutex>
#include <QMutexLocker>
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "platform/Error.h"

namespace q4726 {

namespace {

// Decodes bytes with a fresh libxml2 converter for the encoding; empty on any conversion error.
void ignoreGeneric(void*, const char*, ...) {}

// Bytes the code page lacks are expected here; libxml2 would print each of them.
class QuietErrors {
public:
    QuietErrors() : m_generic(xmlGenericError), m_genericCtx(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
    }
    ~QuietErrors() { xmlSetGenericErrorFunc(m_genericCtx, m_generic); }

private:
    xmlGenericErrorFunc m_generic;
    void* m_genericCtx;
};

bool decode(const QByteArray& encodingName, const QByteArray& bytes, QString& text) {
    QuietErrors quiet;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encodingName.constData());
    if (!handler)
        return false;
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
    const int written = xmlCharEncInFunc(handler, out, in);
    const bool ok = written >= 0 && xmlBufferLength(in) == 0;
    if (ok)
        text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(out)), xmlBufferLength(out));
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return ok;
}

} // namespace

std::shared_ptr<const XmlEncoding> XmlEncoding::forName(const QString& name) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const XmlEncoding>> cache;
    const QString key = name.trimmed().toLower();
    QMutexLocker lock(&mutex);
    auto it = cache.find(key);
    if (it != cache.end())
        return it.value();
    auto made = build(name.trimmed());
    cache.insert(key, made);
    return made;
}

std::shared_ptr<const XmlEncoding> XmlEncoding::build(const QString& name) {
    const QByteArray latin = name.toLatin1();
    std::shared_ptr<XmlEncoding> enc(new XmlEncoding());
    enc->m_name = name;
    if (xmlParseCharEncoding(latin.constData()) == XML_CHAR_ENCODING_UTF8) {
        enc->m_utf8 = true;
        return enc;
    }
    QByteArray ascii("\t\n\r");
    for (char c = 0x20; c < 0x7F; ++c)
        ascii.append(c);
    QString decoded;
    if (!decode(latin, ascii, decoded) || decoded != QString::fromLatin1(ascii))
        throw Error(QStringLiteral("A codificação \"%1\" não é suportada.").arg(name));
    // Each byte is followed by a space: converters that compose (windows-1255, windows-1258) hold a letter
    // back until they see what follows it.
    for (int b = 0x80; b <= 0xFF; ++b) {
        QString one;
        if (!decode(latin, QByteArray(1, char(b)) + ' ', one) || !one.endsWith(QLatin1Char(' ')))
            continue;
        one.chop(1);
        const QList<uint> ucs = one.toUcs4();
        if (ucs.size() == 1 && !enc->m_high.contains(ucs.first()))
            enc->m_high.insert(ucs.first(), char(b));
    }
    return enc;
}

bool XmlEncoding::canEncode(char32_t c) const {
    return c < 0x80 || m_utf8 || m_high.contains(c);
}

void XmlEncoding::append(QByteArray& out, QStringView escaped) const {
    const qsizetype n = escaped.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = escaped[i].unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(escaped[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, escaped[i + 1].unicode());
            ++i;
        }
        if (m_utf8) {
            const char32_t one[1] = {c};
            out.append(QString::fromUcs4(one, 1).toUtf8());
            continue;
        }
        auto it = m_high.constFind(c);
        if (it != m_high.constEnd()) {
            out.append(it.value());
        } else {
            out.append("&#");
            out.append(QByteArray::number(quint32(c)));
            out.append(';');
        }
    }
}

} // namespace q4726
