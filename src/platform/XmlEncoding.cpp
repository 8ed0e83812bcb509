#include "platform/XmlEncoding.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "platform/Error.h"

namespace q4726 {

namespace {

void ignoreGeneric(void*, const char*, ...) {}
void ignoreStructured(void*, xmlErrorPtr) {}

// Bytes the code page lacks are expected here; libxml2 would print each of them, or hand them to the
// handlers of a parse under way, which would take them for its own.
class QuietErrors {
public:
    QuietErrors()
        : m_generic(xmlGenericError), m_genericCtx(xmlGenericErrorContext), m_structured(xmlStructuredError),
          m_structuredCtx(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
    }
    ~QuietErrors() {
        xmlSetStructuredErrorFunc(m_structuredCtx, m_structured);
        xmlSetGenericErrorFunc(m_genericCtx, m_generic);
    }

private:
    xmlGenericErrorFunc m_generic;
    void* m_genericCtx;
    xmlStructuredErrorFunc m_structured;
    void* m_structuredCtx;
};

// Decodes bytes with a fresh libxml2 converter for the encoding; false on any conversion error.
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

// The code pages known to be one byte per character, by name with case, "-", "_" and spaces ignored.
bool isSingleByteName(const QString& name) {
    QString n = name.toLower();
    n.remove(QLatin1Char('-'));
    n.remove(QLatin1Char('_'));
    n.remove(QLatin1Char(' '));
    static const QRegularExpression known(QStringLiteral(
        "^(?:(?:windows|cp)125[0-8]|iso8859(?:[1-9]|1[0-6])|latin1|l1|usascii|ascii|iso646us)$"));
    return known.match(n).hasMatch();
}

} // namespace

qsizetype XmlEncoding::decodeToUtf8(QByteArrayView bytes, QByteArray& utf8) const {
    const auto* const begin = reinterpret_cast<const quint8*>(bytes.data());
    const auto* const end = begin + bytes.size();
    // Written in place into room for the longest result (and the 4 bytes each character's copy takes);
    // pages never written are never touched.
    const qsizetype start = utf8.size();
    utf8.resize(start + 3 * bytes.size() + 4);
    char* const first = utf8.data() + start;
    char* out = first;
    for (const quint8* p = begin; p != end; ++p) {
        if (*p < 0x80) {
            *out++ = char(*p);
            continue;
        }
        const Utf8Char& d = m_decode[*p - 0x80];
        if (d.length == 0) {
            utf8.truncate(start);
            return p - begin;
        }
        std::memcpy(out, d.bytes, 4);
        out += d.length;
    }
    utf8.truncate(start + (out - first));
    return -1;
}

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
    // Ends with a space, which lets out the character a composing converter holds back.
    QByteArray ascii("\t\n\r");
    for (char c = 0x21; c < 0x7F; ++c)
        ascii.append(c);
    ascii.append(' ');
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
        if (ucs.size() != 1)
            continue;
        if (!enc->m_high.contains(ucs.first()))
            enc->m_high.insert(ucs.first(), char(b));
        const QByteArray utf8 = one.toUtf8();
        if (utf8.size() <= 3) {
            Utf8Char& d = enc->m_decode[b - 0x80];
            std::copy(utf8.begin(), utf8.end(), d.bytes);
            d.length = quint8(utf8.size());
        }
    }
    enc->m_singleByte = isSingleByteName(name);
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
            // Encoded by hand: Qt's converters take a U+FEFF for a byte-order mark and drop it.
            if (c < 0x800) {
                out.append(char(0xC0 | (c >> 6)));
            } else {
                if (c < 0x10000) {
                    out.append(char(0xE0 | (c >> 12)));
                } else {
                    out.append(char(0xF0 | (c >> 18)));
                    out.append(char(0x80 | ((c >> 12) & 0x3F)));
                }
                out.append(char(0x80 | ((c >> 6) & 0x3F)));
            }
            out.append(char(0x80 | (c & 0x3F)));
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
