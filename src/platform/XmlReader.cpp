#include "platform/XmlReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <exception>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/XmlEncoding.h"

#include "platform/Files.h"

namespace q4726 {

namespace {

struct ParseState {
    bool doctype = false;
    bool encodingError = false;
    QString firstMessage;
    int firstLine = 0;
};

struct ElementRelay;

struct ParseContext {
    ParseState state;
    ElementRelay* relay = nullptr;
};

void refuseDeclaration(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<ParseContext*>(ctxt->_private)->state.doctype = true;
    xmlStopParser(ctxt);
}

void onDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuseDeclaration(ctx);
}

void onEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuseDeclaration(ctx);
}

thread_local ParseState* t_state = nullptr;

void recordError(void*, xmlErrorPtr error) {
    if (!t_state || !error)
        return;
    if (error->domain == XML_FROM_I18N || error->code == XML_IO_ENCODER ||
        error->code == XML_ERR_INVALID_CHAR || error->code == XML_ERR_UNSUPPORTED_ENCODING ||
        error->code == XML_I18N_CONV_FAILED)
        t_state->encodingError = true;
    if (t_state->firstMessage.isEmpty() && error->message) {
        t_state->firstMessage = QString::fromUtf8(error->message).trimmed();
        t_state->firstLine = error->line;
    }
}

void ignoreGeneric(void*, const char*, ...) {}

// libxml2 reports some errors (encoding ones among them) through its thread's global handlers; they are
// collected here instead of reaching stderr, and the caller's handlers come back afterwards.
class ErrorCapture {
public:
    explicit ErrorCapture(ParseState& state)
        : m_generic(xmlGenericError), m_genericCtx(xmlGenericErrorContext), m_structured(xmlStructuredError),
          m_structuredCtx(xmlStructuredErrorContext), m_previous(t_state) {
        t_state = &state;
        xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
        xmlSetStructuredErrorFunc(nullptr, recordError);
    }
    ~ErrorCapture() {
        xmlSetStructuredErrorFunc(m_structuredCtx, m_structured);
        xmlSetGenericErrorFunc(m_genericCtx, m_generic);
        t_state = m_previous;
    }

private:
    xmlGenericErrorFunc m_generic;
    void* m_genericCtx;
    xmlStructuredErrorFunc m_structured;
    void* m_structuredCtx;
    ParseState* m_previous;
};

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding that the XML declaration at the start of ASCII-compatible text names; empty when it names
// none. Anything else wrong with the declaration is left for libxml2 to report.
QString declaredEncodingOf(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !isXmlSpace(text[5]))
        return {};
    text = text.substr(5, 1024);
    size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && isXmlSpace(text[i]))
            ++i;
    };
    for (;;) {
        skipSpaces();
        const size_t nameStart = i;
        while (i < text.size() && isAsciiLetter(static_cast<unsigned char>(text[i])))
            ++i;
        const std::string_view name = text.substr(nameStart, i - nameStart);
        skipSpaces();
        if (name.empty() || i >= text.size() || text[i] != '=')
            return {};
        ++i;
        skipSpaces();
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
            return {};
        const size_t valueEnd = text.find(text[i], i + 1);
        if (valueEnd == std::string_view::npos)
            return {};
        const std::string_view value = text.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
        if (name == "encoding")
            return QString::fromLatin1(value.data(), qsizetype(value.size()));
    }
}

int lineAt(QByteArrayView text, qsizetype offset) {
    return int(text.first(std::min(offset, text.size())).count('\n')) + 1;
}

XmlLoadError encodingError(const QString& fileName, const QString& reason) {
    return XmlLoadError(
        XmlLoadError::Encoding,
        QStringLiteral("O ficheiro %1 tem caracteres que não pertencem à codificação declarada: %2")
            .arg(fileName, reason));
}

// Appends the bytes decoded by libxml2's converter; throws at the first sequence it refuses.
void convert(xmlCharEncodingHandlerPtr handler, QByteArrayView bytes, QByteArray& utf8,
             const QString& fileName, const QString& encodingName) {
    xmlBufferPtr in = xmlBufferCreateSize(size_t(bytes.size()) + 1);
    xmlBufferPtr out = xmlBufferCreateSize(size_t(bytes.size()) * 2 + 16);
    xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.data()), int(bytes.size()));
    // The converter stops where its output is full, and at a sequence it refuses.
    bool ok = true;
    while (ok && xmlBufferLength(in) > 0) {
        const int before = xmlBufferLength(in);
        xmlCharEncInFunc(handler, out, in);
        ok = xmlBufferLength(in) < before;
    }
    utf8.append(reinterpret_cast<const char*>(xmlBufferContent(out)), xmlBufferLength(out));
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    if (!ok)
        throw encodingError(fileName, QStringLiteral("a linha %1 não pode ser lida como %2")
                                          .arg(lineAt(utf8, utf8.size()))
                                          .arg(encodingName));
}

struct Decoded {
    QByteArray utf8;
    QString declared;
};

// The text in UTF-8, as libxml2 is then told to read it whatever the declaration says, and the encoding the
// declaration names.
Decoded decode(const QByteArray& bytes, const QString& fileName) {
    Decoded d;
    const xmlCharEncoding detected =
        bytes.size() >= 4
            ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.constData()), 4)
            : XML_CHAR_ENCODING_NONE;
    if (detected != XML_CHAR_ENCODING_NONE && detected != XML_CHAR_ENCODING_UTF8) {
        // UTF-16, UCS-4 or EBCDIC, known from the first bytes; the declaration is read after decoding.
        xmlCharEncodingHandlerPtr handler = xmlGetCharEncodingHandler(detected);
        if (!handler)
            throw encodingError(fileName, QStringLiteral("a codificação do ficheiro não é suportada"));
        convert(handler, bytes, d.utf8, fileName, QString::fromLatin1(xmlGetCharEncodingName(detected)));
        d.declared = declaredEncodingOf(std::string_view(d.utf8.constData(), size_t(d.utf8.size())));
        return d;
    }
    d.declared = declaredEncodingOf(std::string_view(bytes.constData(), size_t(bytes.size())));
    const QByteArray name = d.declared.toLatin1();
    if (d.declared.isEmpty() || xmlParseCharEncoding(name.constData()) == XML_CHAR_ENCODING_UTF8) {
        d.utf8 = bytes;
        return d;
    }
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom);
    std::shared_ptr<const XmlEncoding> table;
    try {
        table = XmlEncoding::forName(d.declared);
    } catch (const Error&) {
    }
    if (table && table->isSingleByte()) {
        const qsizetype bad = table->decodeToUtf8(body, d.utf8);
        if (bad >= 0)
            throw encodingError(fileName, QStringLiteral("o byte 0x%1 da linha %2 não existe em %3")
                                              .arg(quint8(body[bad]), 2, 16, QLatin1Char('0'))
                                              .arg(lineAt(body, bad))
                                              .arg(d.declared));
        return d;
    }
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.constData());
    if (!handler)
        throw encodingError(fileName, QStringLiteral("a codificação %1 não é suportada").arg(d.declared));
    convert(handler, body, d.utf8, fileName, d.declared);
    return d;
}

XmlLoadError doctypeError(const QString& fileName) {
    return XmlLoadError(
        XmlLoadError::Doctype,
        QStringLiteral("O ficheiro %1 contém uma declaração DOCTYPE ou de entidades, que não é aceite.")
            .arg(fileName));
}

bool startsName(unsigned char c) {
    return isAsciiLetter(c) || c == '_' || c == ':' || c >= 0x80;
}

// Refuses UTF-8 text over the bounds, or with a document type declaration anywhere, in one pass. The counts
// may only err upwards, wherever libxml2 would take up again after an error: every "<" not followed by "/" is
// an element; after a "<" that starts a name, every "=" outside quotes is an attribute and every "xmlns"
// outside quotes a namespace declaration, up to the next ">" outside quotes or the next "<" (libxml2 refuses
// a raw "<" in a value and takes up again there).
void checkBounds(const QByteArray& text, const QString& fileName) {
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    qint64 elements = 0;
    qint64 attributes = 0;
    int namespaces = 0;
    const auto refuse = [&](const char* at, const QString& reason) {
        return XmlLoadError(XmlLoadError::Malformed,
                            QStringLiteral("O ficheiro %1 não é um documento XML válido (linha %2): %3")
                                .arg(fileName)
                                .arg(lineAt(text, at - begin))
                                .arg(reason));
    };
    const char* p = begin;
    while (p < end && (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        const char* const tag = p++;
        if (p == end || *p == '/')
            continue;
        if (++elements > kMaxXmlElements)
            throw refuse(tag, QStringLiteral("tem mais de %1 elementos").arg(kMaxXmlElements));
        // Refused here, not only when libxml2 reports it: after an earlier error libxml2 reports nothing
        // more, yet still applies the attribute defaults the declaration lists, to every element.
        if (*p == '!' && end - p >= 8 && std::memcmp(p, "!DOCTYPE", 8) == 0)
            throw doctypeError(fileName);
        if (!startsName(static_cast<unsigned char>(*p)))
            continue;
        // The tag ends at the next "<" at the latest, so no search below goes past it.
        const char* next = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        const char* const limit = next ? next : end;
        int inTag = 0;
        for (; p < limit; ++p) {
            const char c = *p;
            if (c == '"' || c == '\'') {
                const char* close = static_cast<const char*>(std::memchr(p + 1, c, size_t(limit - p - 1)));
                if (!close) {
                    p = limit;
                    break;
                }
                p = close;
            } else if (c == '>') {
                ++p;
                break;
            } else if (c == '=') {
                if (++inTag > kMaxXmlAttributesPerElement)
                    throw refuse(tag, QStringLiteral("um elemento tem mais de %1 atributos")
                                          .arg(kMaxXmlAttributesPerElement));
                if (++attributes > kMaxXmlAttributesPerFile)
                    throw refuse(tag,
                                 QStringLiteral("tem mais de %1 atributos").arg(kMaxXmlAttributesPerFile));
            } else if (c == 'x' && end - p >= 5 && std::memcmp(p, "xmlns", 5) == 0) {
                if (++namespaces > kMaxXmlNamespaceDeclarations)
                    throw refuse(tag, QStringLiteral("tem mais de %1 declarações de espaços de nomes")
                                          .arg(kMaxXmlNamespaceDeclarations));
                p += 4;
            }
        }
    }
}

// Hands the parser's elements to a handler; a handler that throws stops the parser, and the exception is
// thrown again once libxml2 has returned.
struct ElementRelay {
    XmlElementHandler& handler;
    std::vector<XmlAttributeView> attributes;
    // Names and values that are not in the parser's input as the tree would give them.
    std::vector<QByteArray> scratch;
    std::exception_ptr failure;
    bool sawRoot = false;
};

ElementRelay& relayOf(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return *static_cast<ParseContext*>(ctxt->_private)->relay;
}

QByteArrayView view(const xmlChar* text) {
    return QByteArrayView(reinterpret_cast<const char*>(text));
}

// The tree keeps a prefix that no declaration binds in the name.
QByteArrayView treeName(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                        std::vector<QByteArray>& scratch) {
    if (!prefix || uri)
        return view(localName);
    scratch.push_back(view(prefix).toByteArray() + ':' + view(localName).toByteArray());
    return scratch.back();
}

// Without entity substitution libxml2 hands over an ampersand as the reference "&#38;", which the tree
// decodes when it builds the attribute; no other reference is left in a value of a well-formed document.
QByteArrayView treeValue(const xmlChar* begin, const xmlChar* end, std::vector<QByteArray>& scratch) {
    const QByteArrayView value(reinterpret_cast<const char*>(begin), end - begin);
    if (!value.contains('&'))
        return value;
    QByteArray decoded = value.toByteArray();
    decoded.replace("&#38;", "&");
    scratch.push_back(std::move(decoded));
    return scratch.back();
}

void onStartElementNs(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int,
                      const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    ElementRelay& relay = relayOf(ctx);
    if (relay.failure)
        return;
    try {
        relay.sawRoot = true;
        relay.scratch.clear();
        relay.attributes.clear();
        const QByteArrayView name = treeName(localName, prefix, uri, relay.scratch);
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar* const* a = attributes + 5 * i;
            // Local name, prefix, namespace, value and its end; one in a namespace is no plain attribute.
            if (a[2])
                continue;
            relay.attributes.push_back(
                {treeName(a[0], a[1], a[2], relay.scratch), treeValue(a[3], a[4], relay.scratch)});
        }
        relay.handler.startElement(name, relay.attributes);
    } catch (...) {
        relay.failure = std::current_exception();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
}

void onEndElementNs(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    ElementRelay& relay = relayOf(ctx);
    if (relay.failure)
        return;
    try {
        relay.handler.endElement();
    } catch (...) {
        relay.failure = std::current_exception();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
}

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, DocFree>;

struct Parsed {
    OwnedDoc doc;
    QString declared;
};

// Both roads: the text decoded and checked, then parsed into a tree, or into the relay's handler when there
// is a relay.
Parsed parse(const QByteArray& bytes, const QString& fileName, ElementRelay* relay) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });

    if (bytes.size() > std::numeric_limits<int>::max())
        throw XmlLoadError(XmlLoadError::TooLarge,
                           QStringLiteral("O ficheiro %1 é demasiado grande.").arg(fileName));

    ParseContext context;
    context.relay = relay;
    ParseState& state = context.state;
    ErrorCapture capture(state);
    Decoded decoded = decode(bytes, fileName);
    // What the checks counted must be what libxml2 reads: UTF-8, not another encoding it detects.
    const xmlCharEncoding seen =
        decoded.utf8.size() >= 4
            ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(decoded.utf8.constData()), 4)
            : XML_CHAR_ENCODING_NONE;
    if (seen != XML_CHAR_ENCODING_NONE && seen != XML_CHAR_ENCODING_UTF8)
        throw XmlLoadError(XmlLoadError::Malformed,
                           QStringLiteral("O ficheiro %1 não é um documento XML válido (linha 1): começa por "
                                          "caracteres nulos")
                               .arg(fileName));
    checkBounds(decoded.utf8, fileName);
    if (decoded.utf8.size() > std::numeric_limits<int>::max())
        throw XmlLoadError(XmlLoadError::TooLarge,
                           QStringLiteral("O ficheiro %1 é demasiado grande.").arg(fileName));
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(decoded.utf8.constData(), int(decoded.utf8.size()));
    if (!ctxt)
        throw XmlLoadError(XmlLoadError::Malformed,
                           QStringLiteral("O ficheiro %1 não pode ser lido como XML.").arg(fileName));
    ctxt->_private = &context;
    if (relay) {
        // No tree: only the elements, and the declarations that are refused.
        std::memset(ctxt->sax, 0, sizeof(xmlSAXHandler));
        ctxt->sax->initialized = XML_SAX2_MAGIC;
        ctxt->sax->startElementNs = onStartElementNs;
        ctxt->sax->endElementNs = onEndElementNs;
    }
    ctxt->sax->internalSubset = onDoctype;
    ctxt->sax->externalSubset = onDoctype;
    ctxt->sax->entityDecl = onEntityDecl;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                                XML_PARSE_IGNORE_ENC);
    xmlParseDocument(ctxt);

    OwnedDoc doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed != 0;
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->error == XML_IO_ENCODER)
        state.encodingError = true;
    if (state.firstMessage.isEmpty() && ctxt->lastError.message) {
        state.firstMessage = QString::fromUtf8(ctxt->lastError.message).trimmed();
        state.firstLine = ctxt->lastError.line;
    }
    xmlFreeParserCtxt(ctxt);

    if (relay && relay->failure)
        std::rethrow_exception(relay->failure);
    if (state.doctype)
        throw doctypeError(fileName);
    if (state.encodingError)
        throw XmlLoadError(
            XmlLoadError::Encoding,
            QStringLiteral("O ficheiro %1 tem caracteres que não pertencem à codificação declarada: %2")
                .arg(fileName, state.firstMessage));
    const bool hasRoot = relay ? relay->sawRoot : doc && xmlDocGetRootElement(doc.get());
    if (!wellFormed || !hasRoot)
        throw XmlLoadError(XmlLoadError::Malformed,
                           QStringLiteral("O ficheiro %1 não é um documento XML válido (linha %2): %3")
                               .arg(fileName)
                               .arg(state.firstLine)
                               .arg(state.firstMessage));
    return {std::move(doc), std::move(decoded.declared)};
}

// The file's bytes, read at its size: the size is checked before reading, and again on what was read, since
// the file may grow meanwhile.
QByteArray readLimited(const QString& path, qint64 maxBytes, QString& shown) {
    // A named pipe or a device would block the open or never end; only regular files are opened.
    if (FileFailure notFile; !isRegularFile(path, &notFile))
        throw XmlLoadError(
            XmlLoadError::Unreadable,
            QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(path, notFile.reason));
    shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw XmlLoadError(
            XmlLoadError::Unreadable,
            QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(path, file.errorString()));
    const auto tooLarge = [&] {
        return XmlLoadError(XmlLoadError::TooLarge,
                            QStringLiteral("O ficheiro %1 é demasiado grande (o máximo são %2 bytes).")
                                .arg(shown)
                                .arg(maxBytes));
    };
    const auto unreadable = [&] {
        return XmlLoadError(
            XmlLoadError::Unreadable,
            QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(path, file.errorString()));
    };
    const qint64 size = file.size();
    if (size > maxBytes)
        throw tooLarge();
    // One byte more than the size, so that a file that grew shows it on the first read.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw unreadable();
        if (n == 0)
            break;
        got += n;
        if (got > maxBytes)
            throw tooLarge();
        if (got == bytes.size())
            bytes.resize(qsizetype(qMin(maxBytes + 1, qint64(bytes.size()) * 2)));
    }
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace

XmlDocument::~XmlDocument() {
    if (m_doc)
        xmlFreeDoc(m_doc);
}

std::unique_ptr<XmlDocument> parseXml(const QByteArray& bytes, const QString& fileName) {
    Parsed parsed = parse(bytes, fileName, nullptr);
    return std::unique_ptr<XmlDocument>(new XmlDocument(parsed.doc.release(), std::move(parsed.declared)));
}

std::unique_ptr<XmlDocument> loadXmlFile(const QString& path, qint64 maxBytes) {
    QString shown;
    const QByteArray bytes = readLimited(path, maxBytes, shown);
    return parseXml(bytes, shown);
}

QString parseXmlElements(const QByteArray& bytes, const QString& fileName, XmlElementHandler& handler) {
    ElementRelay relay{handler, {}, {}, {}, false};
    return parse(bytes, fileName, &relay).declared;
}

QString loadXmlFileElements(const QString& path, XmlElementHandler& handler, qint64 maxBytes) {
    QString shown;
    const QByteArray bytes = readLimited(path, maxBytes, shown);
    return parseXmlElements(bytes, shown, handler);
}

} // namespace q4726
