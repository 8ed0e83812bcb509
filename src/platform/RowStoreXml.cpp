// Reading a dataset tree from its XML file and writing it back, through the compiled mapping.

#include <QFileInfo>
#include <libxml/tree.h>

#include "platform/Files.h"
#include "platform/RowStore.h"
#include "platform/RowStoreTree.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace q4726 {

namespace {

bool isElement(const xmlNode* node, const QByteArray& name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name.constData()));
}

} // namespace

void RowStore::fill(const CompiledElement& element, _xmlNode* xmlElement, RowNode& owner) const {
    for (const CompiledElement::Attr& a : element.attrs) {
        xmlChar* value = xmlGetNoNsProp(xmlElement, reinterpret_cast<const xmlChar*>(a.nameUtf8.constData()));
        owner.values[size_t(a.field)] =
            value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
        xmlFree(value);
    }
    for (const CompiledElement& child : element.children) {
        if (child.dataset >= 0) {
            RowList& list = owner.lists[size_t(m_datasets[size_t(child.dataset)]->m_slot)];
            for (xmlNode* c = xmlElement->children; c; c = c->next) {
                if (!isElement(c, child.nameUtf8))
                    continue;
                std::unique_ptr<RowNode> row = newNode(child.dataset);
                fill(child, c, *row);
                updateKey(child.dataset, *row);
                list.rows.push_back(std::move(row));
            }
        } else {
            // A group element read once; when it is missing its fields stay empty.
            for (xmlNode* c = xmlElement->children; c; c = c->next) {
                if (isElement(c, child.nameUtf8)) {
                    fill(child, c, owner);
                    break;
                }
            }
        }
    }
}

void RowStore::open(const QString& path) {
    // Whatever happens below, the tree open before is gone: a failed open never leaves an older file showing.
    close();
    // A name that exists only under another letter case is opened, and later written, under the name found.
    const QFileInfo given(path);
    const QString real = pathIgnoringCase(given.path(), given.fileName());
    std::unique_ptr<XmlDocument> doc = loadXmlFile(real, m_maxBytes);
    xmlNode* root = xmlDocGetRootElement(doc->doc());
    if (!isElement(root, m_root->nameUtf8))
        throw Error(QStringLiteral("O ficheiro %1 não é um %2: o seu elemento principal é %3 e não %4.")
                        .arg(QFileInfo(real).fileName(), m_mapping.fileTitle,
                             QString::fromUtf8(reinterpret_cast<const char*>(root->name)), m_root->name));

    auto tree = std::make_unique<RowNode>();
    tree->lists.resize(m_topDatasets.size());
    if (m_root->dataset >= 0) {
        std::unique_ptr<RowNode> row = newNode(m_root->dataset);
        fill(*m_root, root, *row);
        updateKey(m_root->dataset, *row);
        tree->lists[size_t(m_datasets[size_t(m_root->dataset)]->m_slot)].rows.push_back(std::move(row));
    } else {
        fill(*m_root, root, *tree);
    }

    // A declared encoding that cannot be written back byte for byte is replaced by UTF-8.
    QString declared = doc->declaredEncoding();
    std::shared_ptr<const XmlEncoding> encoding;
    try {
        encoding = XmlEncoding::forName(declared.isEmpty() ? QStringLiteral("UTF-8") : declared);
    } catch (const Error&) {
        declared = QStringLiteral("UTF-8");
        encoding = XmlEncoding::forName(declared);
    }

    m_tree = std::move(tree);
    m_path = real;
    m_lastWriteSize = QFileInfo(real).size();
    m_declared = declared;
    m_encoding = std::move(encoding);
    m_open = true;
    resetCursors();
}

void RowStore::serialize(XmlWriter& writer, const CompiledElement& element, const RowNode& owner) const {
    writer.startElement(element.nameUtf8);
    for (const CompiledElement::Attr& a : element.attrs)
        writer.attribute(a.nameUtf8, owner.values[size_t(a.field)]);
    for (const CompiledElement& child : element.children) {
        if (child.dataset >= 0) {
            const RowList& list = owner.lists[size_t(m_datasets[size_t(child.dataset)]->m_slot)];
            for (const auto& row : list.rows)
                serialize(writer, child, *row);
        } else {
            serialize(writer, child, owner);
        }
    }
    writer.endElement();
}

QByteArray RowStore::toXml() const {
    if (!m_open)
        throw RowStoreError(QStringLiteral("O %1 está fechado.").arg(m_mapping.fileTitle));
    XmlWriter writer(m_encoding, m_declared, m_lastWriteSize + m_lastWriteSize / 8);
    if (m_root->dataset >= 0) {
        const RowList& list = m_tree->lists[size_t(m_datasets[size_t(m_root->dataset)]->m_slot)];
        if (list.rows.empty())
            serialize(writer, *m_root, *newNode(m_root->dataset));
        else
            serialize(writer, *m_root, *list.rows.front());
    } else {
        serialize(writer, *m_root, *m_tree);
    }
    QByteArray bytes = writer.finish();
    m_lastWriteSize = bytes.size();
    return bytes;
}

} // namespace q4726
