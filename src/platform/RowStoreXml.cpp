// Reading a dataset tree from its XML file and writing it back, through the compiled mapping.

#include <QFileInfo>
#include <span>

#include "platform/Files.h"
#include "platform/RowStore.h"
#include "platform/RowStoreTree.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace q4726 {

// Element by element, what the mapping takes of the file: a start tag matching a child of an element being
// filled is a new row of the child's dataset or, the first time, the child's group; every other element is
// passed over with all it holds. A row is keyed once its element has ended.
class RowStore::Filler final : public XmlElementHandler {
public:
    explicit Filler(const RowStore& store) : m_store(store) {
        m_tree = std::make_unique<RowNode>();
        m_tree->lists.resize(store.m_topDatasets.size());
    }

    std::unique_ptr<RowNode> takeTree() { return std::move(m_tree); }
    // The root element's name when it is not the mapping's; empty otherwise.
    const QByteArray& wrongRoot() const { return m_wrongRoot; }

    void startElement(QByteArrayView name, std::span<const XmlAttributeView> attributes) override {
        const size_t begin = m_targets.size();
        if (m_frames.empty()) {
            const CompiledElement& root = *m_store.m_root;
            if (name != QByteArrayView(root.nameUtf8)) {
                m_wrongRoot = name.toByteArray();
            } else if (root.dataset >= 0) {
                addRow(root, *m_tree, attributes);
            } else {
                addTarget(root, m_tree.get(), false, attributes);
            }
        } else {
            const Frame parent = m_frames.back();
            for (size_t t = parent.begin; t < parent.end; ++t) {
                // Copied: adding targets may move the vector.
                const Target target = m_targets[t];
                const std::vector<CompiledElement>& children = target.element->children;
                for (size_t c = 0; c < children.size(); ++c) {
                    const CompiledElement& child = children[c];
                    if (name != QByteArrayView(child.nameUtf8))
                        continue;
                    if (child.dataset >= 0) {
                        addRow(child, *target.owner, attributes);
                    } else if (!m_groupsRead[target.groupsRead + c]) {
                        // A group element is read once; a later one of the same name is passed over.
                        m_groupsRead[target.groupsRead + c] = true;
                        addTarget(child, target.owner, false, attributes);
                    }
                }
            }
        }
        m_frames.push_back({begin, m_targets.size()});
    }

    void endElement() override {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        for (size_t t = frame.begin; t < frame.end; ++t) {
            const Target& target = m_targets[t];
            if (target.row)
                m_store.updateKey(target.element->dataset, *target.owner);
        }
        if (frame.begin < m_targets.size()) {
            m_groupsRead.resize(m_targets[frame.begin].groupsRead);
            m_targets.resize(frame.begin);
        }
    }

private:
    // An element being filled and the row its fields go to.
    struct Target {
        const CompiledElement* element;
        RowNode* owner;
        bool row;          // the element is the owner's own row element
        size_t groupsRead; // where its children's read flags start in m_groupsRead
    };
    // The targets an open element fills, [begin, end) of m_targets.
    struct Frame {
        size_t begin;
        size_t end;
    };

    void addRow(const CompiledElement& element, RowNode& owner,
                std::span<const XmlAttributeView> attributes) {
        const Dataset& dataset = *m_store.m_datasets[size_t(element.dataset)];
        RowList& list = owner.lists[size_t(dataset.m_slot)];
        list.rows.push_back(m_store.newNode(element.dataset));
        addTarget(element, list.rows.back().get(), true, attributes);
    }

    void addTarget(const CompiledElement& element, RowNode* owner, bool row,
                   std::span<const XmlAttributeView> attributes) {
        for (const CompiledElement::Attr& a : element.attrs) {
            QString value;
            for (const XmlAttributeView& given : attributes) {
                if (given.name == QByteArrayView(a.nameUtf8)) {
                    // Never null when present, as the tree's reading gave it.
                    value = given.value.isEmpty() ? QString::fromUtf8("")
                                                  : QString::fromUtf8(given.value.data(), given.value.size());
                    break;
                }
            }
            owner->values[size_t(a.field)] = std::move(value);
        }
        m_targets.push_back({&element, owner, row, m_groupsRead.size()});
        m_groupsRead.resize(m_groupsRead.size() + element.children.size(), false);
    }

    const RowStore& m_store;
    std::unique_ptr<RowNode> m_tree;
    std::vector<Target> m_targets;
    std::vector<Frame> m_frames;
    std::vector<bool> m_groupsRead;
    QByteArray m_wrongRoot;
};

void RowStore::open(const QString& path) {
    // Whatever happens below, the tree open before is gone: a failed open never leaves an older file showing.
    close();
    // A name that exists only under another letter case is opened, and later written, under the name found.
    const QFileInfo given(path);
    const QString real = pathIgnoringCase(given.path(), given.fileName());
    Filler filler(*this);
    QString declared = loadXmlFileElements(real, filler, m_maxBytes);
    if (!filler.wrongRoot().isEmpty())
        throw Error(QStringLiteral("O ficheiro %1 não é um %2: o seu elemento principal é %3 e não %4.")
                        .arg(QFileInfo(real).fileName(), m_mapping.fileTitle,
                             QString::fromUtf8(filler.wrongRoot()), m_root->name));
    std::unique_ptr<RowNode> tree = filler.takeTree();

    // A declared encoding that cannot be written back byte for byte is replaced by UTF-8.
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
