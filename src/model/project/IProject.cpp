/*
 * Keeps a project index as a small tree of its own, between the XML file and the callers that read
 * and change it. The parse functions copy the libxml2 document into ProjectXmlNode objects, so
 * nothing of libxml2 is held after loading. TXMLProjectType owns that tree and has one
 * TXMLPanelType wrapper per Panel element; a wrapper only points into the tree, so inserting or
 * deleting a panel must end in resync(). ToXml() settles the encoding and has Serializer write the
 * whole tree, and SaveToFile() passes those bytes to the disk.
 */
#include "model/project/IProject.h"

#include <QFileInfo>
#include <algorithm>
#include <libxml/tree.h>

#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace q4726 {

// A node of the tree. Elements use name, attributes and children; texts and comments are leaves
// that use text alone. Children are held by pointer, so a node keeps its address when siblings
// come and go: TXMLPanelType and resync() rely on that.
struct ProjectXmlNode {
    enum Kind { Element, Text, Comment };
    Kind kind = Element;
    QString name; // an element's name
    // A vector, not a map, so that document order survives loading and saving. Namespace
    // declarations are in here too.
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // a text's or comment's content
    std::vector<std::unique_ptr<ProjectXmlNode>> children;
};

namespace {

const QString kPanel = QStringLiteral("Panel");

// libxml2 holds its strings in UTF-8 whatever the file's encoding was, so one conversion serves
// every document.
QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString qualifiedName(const xmlChar* prefix, const xmlChar* name) {
    return prefix ? fromXml(prefix) + QLatin1Char(':') + fromXml(name) : fromXml(name);
}

// Copies an element and, by recursion, all below it. The result shares no memory with the libxml2
// tree, which may be freed afterwards.
std::unique_ptr<ProjectXmlNode> convert(xmlNodePtr element) {
    auto node = std::make_unique<ProjectXmlNode>();
    node->name = qualifiedName(element->ns ? element->ns->prefix : nullptr, element->name);
    // libxml2 keeps namespace declarations apart from the attributes. Without this loop a prefix
    // used in a name would be undeclared in the saved file.
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        const QString name =
            ns->prefix ? QStringLiteral("xmlns:") + fromXml(ns->prefix) : QStringLiteral("xmlns");
        node->attributes.emplace_back(name, fromXml(ns->href));
    }
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        // The returned string is a new allocation with references already resolved; it must be
        // released with xmlFree().
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        node->attributes.emplace_back(qualifiedName(a->ns ? a->ns->prefix : nullptr, a->name),
                                      fromXml(value));
        xmlFree(value);
    }
    for (xmlNodePtr c = element->children; c; c = c->next) {
        switch (c->type) {
        case XML_ELEMENT_NODE:
            node->children.push_back(convert(c));
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE: {
            auto leaf = std::make_unique<ProjectXmlNode>();
            // A CDATA section becomes ordinary text: its content is escaped on writing instead of
            // being wrapped again.
            leaf->kind = c->type == XML_COMMENT_NODE ? ProjectXmlNode::Comment : ProjectXmlNode::Text;
            leaf->text = fromXml(c->content);
            node->children.push_back(std::move(leaf));
            break;
        }
        // Other kinds of node, such as processing instructions, are not taken into the tree and so
        // do not reach the saved file.
        default:
            break;
        }
    }
    return node;
}

// Tests for XML's four white-space characters only, so a no-break space counts as text. An empty
// text is blank.
bool isBlank(const QString& text) {
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
            c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

// Names match exactly, case included. The pointer leads into the node's vector, so it must not be
// kept across setAttribute(), which may move the entries.
const std::pair<QString, QString>* findAttribute(const ProjectXmlNode& node, const QString& name) {
    for (const auto& a : node.attributes) {
        if (a.first == name)
            return &a;
    }
    return nullptr;
}

// Both checks come before any change, so a throw leaves the node as it was.
void setAttribute(ProjectXmlNode& node, const QString& name, const QString& value) {
    const QByteArray utf8 = name.toUtf8();
    // xmlValidateName() returns 0 for a valid name; its second argument, 0, forbids spaces around
    // the name. A prefixed name with a colon passes.
    if (name.isEmpty() || xmlValidateName(reinterpret_cast<const xmlChar*>(utf8.constData()), 0) != 0)
        throw Error(QStringLiteral("'%1' is not a valid attribute name").arg(name));
    if (!isXmlText(value))
        throw Error(Translate(
            QStringLiteral("O texto tem caracteres que não podem ser guardados num ficheiro XML.")));
    for (auto& a : node.attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    node.attributes.emplace_back(name, value);
}

QStringList attributeNames(const ProjectXmlNode& node) {
    QStringList names;
    for (const auto& a : node.attributes)
        names.append(a.first);
    return names;
}

// A name holding a character the declared encoding lacks: a character reference is no part of a name.
struct NameNotEncodable {};

// The writer of the bound document: elements one per line, text and comments kept.
class Serializer {
public:
    Serializer(std::shared_ptr<const XmlEncoding> encoding, QByteArray& out)
        : m_encoding(std::move(encoding)), m_out(out) {}

    // Writes one element with its content. With inLine set, the element stands inside text that
    // matters, where an added line break or indent would become part of that text. Otherwise it
    // starts a new line: the root at depth 0 without indent, a Panel at depth 1 after two spaces.
    void element(const ProjectXmlNode& node, int depth, bool inLine) {
        if (!inLine) {
            m_out.append("\r\n");
            m_out.append(2 * depth, ' ');
        }
        m_out.append('<');
        appendName(node.name);
        for (const auto& [name, value] : node.attributes) {
            m_out.append(' ');
            appendName(name);
            m_out.append("=\"");
            appendEscaped(value, true);
            m_out.append('"');
        }
        // An element is empty if it has no child but blank text, and is then written as a single
        // tag. One text that is not blank makes it mixed.
        bool empty = true;
        bool mixed = false;
        for (const auto& child : node.children) {
            if (child->kind != ProjectXmlNode::Text || !isBlank(child->text))
                empty = false;
            if (child->kind == ProjectXmlNode::Text && !isBlank(child->text))
                mixed = true;
        }
        if (empty) {
            m_out.append("/>");
            return;
        }
        m_out.append('>');
        // Where text matters, children are written as they came, without added line breaks.
        const bool childrenInLine = inLine || mixed;
        for (const auto& child : node.children) {
            switch (child->kind) {
            case ProjectXmlNode::Element:
                element(*child, depth + 1, childrenInLine);
                break;
            // Blank text between elements is the old indentation. It is dropped because element()
            // writes its own; keeping both would add blank lines with every save.
            case ProjectXmlNode::Text:
                if (childrenInLine)
                    appendEscaped(child->text, false);
                break;
            case ProjectXmlNode::Comment:
                if (!childrenInLine) {
                    m_out.append("\r\n");
                    m_out.append(2 * (depth + 1), ' ');
                }
                m_out.append("<!--");
                // Not escaped: an ampersand or a less-than sign has no special meaning inside a
                // comment.
                m_encoding->append(m_out, child->text);
                m_out.append("-->");
                break;
            }
        }
        if (!childrenInLine) {
            m_out.append("\r\n");
            m_out.append(2 * depth, ' ');
        }
        m_out.append("</");
        appendName(node.name);
        m_out.append('>');
    }

private:
    void appendName(const QString& name) {
        // Remembers where this name begins, so that the search below does not stumble on the
        // ampersands of attribute values written earlier.
        const qsizetype start = m_out.size();
        m_encoding->append(m_out, name);
        // No name has an ampersand of its own: one here begins a character reference.
        if (m_out.indexOf('&', start) >= 0)
            throw NameNotEncodable{};
    }

    // Escapes first and encodes afterwards. The other way round, the ampersand of a character
    // reference made by the encoder would be escaped as well and the character would be lost.
    void appendEscaped(const QString& value, bool attribute) {
        QString escaped;
        escaped.reserve(value.size());
        for (QChar c : value) {
            switch (c.unicode()) {
            case '&':
                escaped += QStringLiteral("&amp;");
                break;
            case '<':
                escaped += QStringLiteral("&lt;");
                break;
            case '>':
                escaped += QStringLiteral("&gt;");
                break;
            case '"':
                escaped += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
                break;
            // A parser turns a literal tab or line break in an attribute value into a space, so
            // there both go out as character references.
            case '\t':
                escaped += attribute ? QStringLiteral("&#9;") : QStringLiteral("\t");
                break;
            case '\n':
                escaped += attribute ? QStringLiteral("&#10;") : QStringLiteral("\n");
                break;
            // A reference in text too, because a parser reads a literal CR, alone or before LF, as
            // LF.
            case '\r':
                escaped += QStringLiteral("&#13;");
                break;
            default:
                escaped += c;
            }
        }
        m_encoding->append(m_out, escaped);
    }

    std::shared_ptr<const XmlEncoding> m_encoding;
    // The caller's buffer, which must outlive the serializer.
    QByteArray& m_out;
};

} // namespace

// --- TXMLPanelType ----------------------------------------------------------------------------------------

QString TXMLPanelType::NodeName() const {
    return m_node->name;
}

bool TXMLPanelType::HasAttribute(const QString& name) const {
    return findAttribute(*m_node, name) != nullptr;
}

QString TXMLPanelType::GetAttribute(const QString& name) const {
    const auto* a = findAttribute(*m_node, name);
    return a ? a->second : QString();
}

void TXMLPanelType::SetAttribute(const QString& name, const QString& value) {
    setAttribute(*m_node, name, value);
}

QStringList TXMLPanelType::AttributeNames() const {
    return attributeNames(*m_node);
}

// --- TXMLProjectType --------------------------------------------------------------------------------------

TXMLProjectType::TXMLProjectType(std::unique_ptr<ProjectXmlNode> root, QString declaredEncoding,
                                 QString fileName)
    : m_root(std::move(root)), m_declaredEncoding(std::move(declaredEncoding)),
      m_fileName(std::move(fileName)) {
    resync();
}

// Defined here because ProjectXmlNode is complete only in this file, and the unique_ptr to it
// needs the full type to delete it.
TXMLProjectType::~TXMLProjectType() = default;

QString TXMLProjectType::NodeName() const {
    return m_root->name;
}

bool TXMLProjectType::HasAttribute(const QString& name) const {
    return findAttribute(*m_root, name) != nullptr;
}

QString TXMLProjectType::GetAttribute(const QString& name) const {
    const auto* a = findAttribute(*m_root, name);
    return a ? a->second : QString();
}

void TXMLProjectType::SetAttribute(const QString& name, const QString& value) {
    setAttribute(*m_root, name, value);
}

QStringList TXMLProjectType::AttributeNames() const {
    return attributeNames(*m_root);
}

// Rebuilds m_items to match the Panel children, in their order. A wrapper whose node is still
// there is moved over, so references handed out earlier stay valid. With panels A and C and a new
// B between them, only B gets a new wrapper.
void TXMLProjectType::resync() {
    std::vector<std::unique_ptr<TXMLPanelType>> items;
    for (const auto& child : m_root->children) {
        if (child->kind != ProjectXmlNode::Element || child->name != kPanel)
            continue;
        std::unique_ptr<TXMLPanelType> item;
        for (auto& old : m_items) {
            // Slots are null once their wrapper was moved out, or after Delete() reset them.
            if (old && old->node() == child.get()) {
                item = std::move(old);
                break;
            }
        }
        items.push_back(item ? std::move(item) : std::make_unique<TXMLPanelType>(child.get()));
    }
    m_items = std::move(items);
}

void TXMLProjectType::checkIndex(int index) const {
    if (index < 0 || index >= Count())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TXMLProjectType::Count() const {
    return int(m_items.size());
}

IXMLPanel& TXMLProjectType::Panel(int index) {
    checkIndex(index);
    return *m_items[size_t(index)];
}

IXMLPanel& TXMLProjectType::Add() {
    return Insert(Count());
}

// The index counts panels, while the child list also holds text, comments and other elements. The
// place is therefore found through the neighbouring panel's node and not by using index as an
// offset.
IXMLPanel& TXMLProjectType::Insert(int index) {
    if (index < 0 || index > Count())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    auto node = std::make_unique<ProjectXmlNode>();
    node->name = kPanel;
    auto& children = m_root->children;
    auto where = children.end();
    if (index < Count()) {
        ProjectXmlNode* before = m_items[size_t(index)]->node();
        where =
            std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == before; });
    } else if (Count() > 0) {
        // Appending goes right behind the last panel, so whatever follows it stays behind the
        // panels. Only a project without panels gets the new one at the very end.
        ProjectXmlNode* last = m_items.back()->node();
        where = std::next(
            std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == last; }));
    }
    children.insert(where, std::move(node));
    // Gives the new node its wrapper; m_items[index] is the new panel only after this.
    resync();
    return *m_items[size_t(index)];
}

void TXMLProjectType::Delete(int index) {
    checkIndex(index);
    ProjectXmlNode* gone = m_items[size_t(index)]->node();
    auto& children = m_root->children;
    children.erase(
        std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == gone; }));
    // The wrapper points to a node that was just freed. Resetting it keeps resync() from comparing
    // that address.
    m_items[size_t(index)].reset();
    resync();
}

// Falls back to UTF-8 in two cases: when the declared encoding cannot be produced, and when an
// element or attribute name does not fit in it. The declaration then says UTF-8 as well. A
// document without a declared encoding is written in UTF-8 and gets no encoding in its
// declaration.
QByteArray TXMLProjectType::ToXml() const {
    std::shared_ptr<const XmlEncoding> encoding;
    QString declared = m_declaredEncoding;
    try {
        encoding = XmlEncoding::forName(declared.isEmpty() ? QStringLiteral("UTF-8") : declared);
    } catch (const Error&) {
        // A declared encoding the writer cannot produce (a multi-byte one): the text goes out in UTF-8.
        declared = QStringLiteral("UTF-8");
        encoding = XmlEncoding::forName(declared);
    }
    // Each call starts a buffer of its own, so output cut short by NameNotEncodable is thrown away
    // whole.
    const auto write = [this](const std::shared_ptr<const XmlEncoding>& encoding, const QString& declared) {
        QByteArray out = "<?xml version=\"1.0\"";
        if (!declared.isEmpty())
            out += " encoding=\"" + declared.toLatin1() + '"';
        out += "?>";
        Serializer(encoding, out).element(*m_root, 0, false);
        return out;
    };
    try {
        return write(encoding, declared);
    } catch (const NameNotEncodable&) {
        // UTF-8 holds every character a name can have.
        const QString utf8 = QStringLiteral("UTF-8");
        return write(XmlEncoding::forName(utf8), utf8);
    }
}

void TXMLProjectType::SaveToFile(const QString& path) const {
    FileFailure failure;
    // ToXml() finishes before WriteTextFile() begins, so a failure while serializing does not
    // touch the file.
    if (!WriteTextFile(path, ToXml(), &failure))
        throw Error(Translate(QStringLiteral("Não foi possível escrever o ficheiro %1: %2"))
                        .arg(failure.path, failure.reason));
}

namespace {

// Accepts only a root named exactly Project and in no namespace.
std::unique_ptr<IXMLProject> bind(const XmlDocument& doc, const QString& fileName) {
    xmlNodePtr root = xmlDocGetRootElement(doc.doc());
    if (!root || root->ns || fromXml(root->name) != QLatin1String("Project"))
        throw Error(Translate(QStringLiteral("O ficheiro %1 não é um índice de projecto.")).arg(fileName));
    return std::make_unique<TXMLProjectType>(convert(root), doc.declaredEncoding(), fileName);
}

} // namespace

std::unique_ptr<IXMLProject> ParseProject(const QByteArray& bytes, const QString& fileName) {
    // The parser gets just the last part of the path, while FileName() will return fileName in
    // full. The parsed document is a temporary that lives until bind() has made its copy.
    return bind(*parseXml(bytes, QFileInfo(fileName).fileName()), fileName);
}

std::unique_ptr<IXMLProject> LoadProject(const QString& fileName) {
    return bind(*loadXmlFile(fileName), fileName);
}

} // namespace q4726
