#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <span>

#include "platform/Error.h"

struct _xmlDoc;

namespace q4726 {

// A file that could not be loaded as XML; the message names the file and the reason.
class XmlLoadError : public Error {
public:
    enum Kind { Unreadable, TooLarge, Doctype, Encoding, Malformed };
    XmlLoadError(Kind kind, QString message) : Error(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A parsed document and the encoding its declaration names (empty when it names none).
class XmlDocument {
public:
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    _xmlDoc* doc() const { return m_doc; }
    const QString& declaredEncoding() const { return m_encoding; }

private:
    friend std::unique_ptr<XmlDocument> parseXml(const QByteArray&, const QString&);
    XmlDocument(_xmlDoc* doc, QString encoding) : m_doc(doc), m_encoding(std::move(encoding)) {}
    _xmlDoc* m_doc;
    QString m_encoding;
};

// The size above which a file is refused before it is parsed.
constexpr qint64 kDefaultMaxXmlBytes = 16 * 1024 * 1024;

// What one file may hold, counted on its characters before libxml2 builds anything: libxml2's work on one
// element grows with the square of its attributes, its namespace lookups with the declarations in scope, and
// its tree with every node; with the bounds, the time to open a file grows no faster than its size. A full
// panel file has under 30,000 elements, the repeated ones with at most 10 attributes and none with 80, and no
// namespace. Every piece of markup but an end tag counts as an element.
constexpr int kMaxXmlAttributesPerElement = 256;
constexpr qint64 kMaxXmlAttributesPerFile = 400'000;
constexpr qint64 kMaxXmlElements = 400'000;
constexpr int kMaxXmlNamespaceDeclarations = 100;

// Parses without network access, DTD loading or entity substitution; a document type declaration (and with it
// any entity declaration) is refused, and so is a file over any of the bounds above (as malformed). The
// characters are decoded before libxml2 sees them: single-byte code pages through XmlEncoding's tables,
// others through libxml2's converters. Throws XmlLoadError; `fileName` names the file in messages.
std::unique_ptr<XmlDocument> parseXml(const QByteArray& bytes, const QString& fileName);

// Reads the file, refusing one larger than maxBytes, and parses it as parseXml does.
std::unique_ptr<XmlDocument> loadXmlFile(const QString& path, qint64 maxBytes = kDefaultMaxXmlBytes);

// An attribute outside any namespace and its value as the parsed tree would give it, in UTF-8.
struct XmlAttributeView {
    QByteArrayView name;
    QByteArrayView value;
};

// Takes the elements of a document in document order, for readers that keep no tree of their own. An element
// is named as the tree would name it: by its local name, with the prefix kept when no declaration binds it.
// The views last until the call returns.
class XmlElementHandler {
public:
    virtual ~XmlElementHandler() = default;
    virtual void startElement(QByteArrayView name, std::span<const XmlAttributeView> attributes) = 0;
    virtual void endElement() = 0;
};

// Parses as parseXml does, with the same refusals and messages, handing every element to the handler
// instead of building a tree; what the handler took of a refused document is the caller's to drop. Gives
// the encoding the declaration names (empty when it names none).
QString parseXmlElements(const QByteArray& bytes, const QString& fileName, XmlElementHandler& handler);

// Reads the file as loadXmlFile does and parses it as parseXmlElements does.
QString loadXmlFileElements(const QString& path, XmlElementHandler& handler,
                            qint64 maxBytes = kDefaultMaxXmlBytes);

} // namespace q4726
