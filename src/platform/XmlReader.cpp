#include "platform/XmlReader.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace q4726 {

namespace {

struct ParseState {
    bool doctype = false;
    bool encodingError = false;
    QString firstMessage;
    int firstLine = 0;
};

void onDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<ParseState*>(ctxt->_private)->doctype = true;
    xmlStopParser(ctxt);
}

void onEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<ParseState*>(ctxt->_private)->doctype = true;
    xmlStopParser(ctxt);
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

} // namespace

XmlDocument::~XmlDocument() {
    if (m_doc)
        xmlFreeDoc(m_doc);
}

std::unique_ptr<XmlDocument> parseXml(const QByteArray& bytes, const QString& fileName) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });

    if (bytes.size() > std::numeric_limits<int>::max())
        throw XmlLoadError(XmlLoadError::TooLarge,
                           QStringLiteral("O ficheiro %1 é demasiado grande.").arg(fileName));

    ParseState state;
    ErrorCapture capture(state);
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!ctxt)
        throw XmlLoadError(XmlLoadError::Malformed,
                           QStringLiteral("O ficheiro %1 não pode ser lido como XML.").arg(fileName));
    ctxt->_private = &state;
    ctxt->sax->internalSubset = onDoctype;
    ctxt->sax->externalSubset = onDoctype;
    ctxt->sax->entityDecl = onEntityDecl;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    xmlParseDocument(ctxt);

    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed != 0;
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->error == XML_IO_ENCODER)
        state.encodingError = true;
    if (state.firstMessage.isEmpty() && ctxt->lastError.message) {
        state.firstMessage = QString::fromUtf8(ctxt->lastError.message).trimmed();
        state.firstLine = ctxt->lastError.line;
    }
    xmlFreeParserCtxt(ctxt);

    std::unique_ptr<XmlDocument> result(new XmlDocument(doc, QString()));
    if (state.doctype)
        throw XmlLoadError(
            XmlLoadError::Doctype,
            QStringLiteral("O ficheiro %1 contém uma declaração DOCTYPE ou de entidades, que não é aceite.")
                .arg(fileName));
    if (state.encodingError)
        throw XmlLoadError(
            XmlLoadError::Encoding,
            QStringLiteral("O ficheiro %1 tem caracteres que não pertencem à codificação declarada: %2")
                .arg(fileName, state.firstMessage));
    if (!wellFormed || !doc || !xmlDocGetRootElement(doc))
        throw XmlLoadError(XmlLoadError::Malformed,
                           QStringLiteral("O ficheiro %1 não é um documento XML válido (linha %2): %3")
                               .arg(fileName)
                               .arg(state.firstLine)
                               .arg(state.firstMessage));
    if (doc->encoding)
        result->m_encoding = QString::fromUtf8(reinterpret_cast<const char*>(doc->encoding));
    return result;
}

std::unique_ptr<XmlDocument> loadXmlFile(const QString& path, qint64 maxBytes) {
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XmlLoadError(
            XmlLoadError::Unreadable,
            QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(path, file.errorString()));
    const auto tooLarge = [&] {
        return XmlLoadError(XmlLoadError::TooLarge,
                            QStringLiteral("O ficheiro %1 é demasiado grande (o máximo são %2 bytes).")
                                .arg(shown)
                                .arg(maxBytes));
    };
    if (file.size() > maxBytes)
        throw tooLarge();
    // The size is checked again on what was read, since the file may grow meanwhile. The buffer follows the
    // file's size, not the cap's: one of the cap's size on every load is costly under the sanitizers.
    QByteArray bytes = file.read(qMin(file.size(), maxBytes) + 1);
    if (bytes.size() <= maxBytes && (file.isSequential() || !file.atEnd()))
        bytes += file.read(maxBytes + 1 - bytes.size());
    if (bytes.size() > maxBytes)
        throw tooLarge();
    if (file.error() != QFileDevice::NoError)
        throw XmlLoadError(
            XmlLoadError::Unreadable,
            QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(path, file.errorString()));
    return parseXml(bytes, shown);
}

} // namespace q4726
