#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Error.h"
#include "platform/XmlMapping.h"

namespace q4726 {

class RowStore;
class XmlEncoding;
struct RowNode;
struct RowList;
struct CompiledElement;
class XmlWriter;

// A dataset operation that cannot be done: no current row, an unknown field, a closed tree, a value the
// field cannot keep.
class RowStoreError : public Error {
public:
    using Error::Error;
};

// One dataset of a tree: its rows under the master's current row, a cursor over them, and an edit buffer.
class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    const QString& name() const;
    bool isOpen() const;
    State state() const;
    Dataset* master() const { return m_master; }
    RowStore& store() const { return *m_store; }

    // Walking. Moving the cursor first posts a pending edit of this dataset and of the datasets nested in it;
    // when the current row changes, every nested dataset goes to its first row.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const; // 1-based; 0 without a current row
    void moveTo(int recNo);

    // Finds the first shown row whose field equals the value, both compared without regard to case; the row
    // becomes current. Not found leaves the cursor where it was.
    bool locate(const QString& field, const QString& value);
    // The same, for the row whose field holds the whole number.
    bool locateNumber(const QString& field, qint64 value);

    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 for an unknown name; names ignore case
    int fieldWidth(const QString& name) const;

    // The current row's value (the edit buffer while editing). Throws RowStoreError for an unknown field or
    // when there is no current row. The calculated key reads as its number, empty when the key is no number.
    QString field(const QString& name) const;
    QString field(int index) const;

    void edit();
    void setField(const QString& name, const QString& value);
    void setField(int index, const QString& value);
    // Stores the edit. A changed value longer than its field's width, or holding a character no XML file can
    // carry, fails with RowStoreError and the dataset stays in edit. A post that changes no value is no
    // change.
    void post();
    void cancel();
    // A new row under the master's current row, stored by post: at the end in file order, else at its place.
    void append();
    void insert();
    // Removes the current row with every row nested in it; the next row becomes current.
    void deleteRow();

    // The pending changes of the whole tree.
    int changeCount() const;

    // The value cut to the field's width where that splits no character reference and no surrogate pair, for
    // callers that are meant to keep only the first characters of a value.
    QString fitted(const QString& field, const QString& value) const;

private:
    friend class RowStore;
    Dataset(RowStore* store, int index);

    RowList* list() const;
    RowNode* currentNode() const;
    int requireField(const QString& name) const;
    void requireOpen() const;
    void checkBrowseMode();
    // Makes the first shown row that matches(row, field index, whether the field is the calculated one)
    // accepts the current one.
    template <typename Match>
    bool locateFirst(const QString& fieldName, Match matches);
    void postDescendants();
    void discardEdits();
    void setPosition(int pos, bool eof, bool bof);
    void resetNested();
    void startInsert();

    RowStore* m_store;
    int m_index;
    Dataset* m_master = nullptr;
    std::vector<Dataset*> m_nested;
    int m_slot = 0; // this dataset's row list among the lists of a master row
    State m_state = State::Inactive;
    int m_pos = 0;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<QString> m_buffer;
};

// An in-memory tree of datasets filled from one XML file through its mapping and written back to it whole.
// Rows are written in file order: as they were read, a new row (or one whose key changed) before the first
// row of its list that is shown after it, so a sorted file stays sorted and an unsorted one keeps its order.
class RowStore {
public:
    // Writes the bytes to the path or throws q4726::Error; the default replaces the file atomically.
    using Writer = std::function<void(const QString& path, const QByteArray& bytes)>;

    explicit RowStore(XmlMapping mapping);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    const XmlMapping& mapping() const { return m_mapping; }

    // Reads the whole file; on any failure throws q4726::Error and the store is left closed. A path whose
    // file name exists only under another letter case opens, and is later written, under the name found.
    void open(const QString& path);
    // An open tree without rows and without a file, declaring the given encoding (for new files).
    void openEmpty(const QString& encoding);
    // Closes the tree; pending changes are dropped.
    void close();
    bool isOpen() const { return m_open; }
    const QString& filePath() const { return m_path; }

    // The encoding the declaration names; empty when the file's declaration names none (UTF-8).
    const QString& encoding() const { return m_declared; }
    // The next apply writes the tree in this encoding and declares it; counts as a change.
    void setEncoding(const QString& name);

    Dataset& dataset(const QString& name);
    const std::vector<std::unique_ptr<Dataset>>& datasets() const { return m_datasets; }

    int changeCount() const { return m_changes; }
    // Posts pending edits and writes the whole tree to its file before returning; throws q4726::Error on
    // failure with every change still pending. Nothing pending leaves the file alone. Inside a batch scope
    // the write waits for the scope's commit.
    void applyUpdates();

    // The file's bytes for the tree as posted.
    QByteArray toXml() const;

    void setWriter(Writer writer) { m_writer = std::move(writer); }
    // The default writer: an atomic replace that keeps the file's permissions.
    static void writeAtomically(const QString& path, const QByteArray& bytes);
    void setMaxFileSize(qint64 bytes) { m_maxBytes = bytes; }

private:
    friend class Dataset;
    friend class BatchScope;

    struct Schema {
        QString name;
        std::vector<XmlFieldDef> fields;
        QHash<QString, int> fieldByName;             // lower case
        mutable QHash<QString, int> fieldBySpelling; // names as callers spell them, -1 for none
        RowOrder order = RowOrder::File;
        int key = -1;
        QString calc;
        int master = -1;
        std::vector<int> nested;
        bool isRoot = false; // its element is the document root: one row at most
    };

    void compile();
    void compileElement(const XmlElementDef& def, int rowDataset, CompiledElement& out);
    void resetCursors();
    void writeNow();
    std::unique_ptr<RowNode> newNode(int dataset) const;
    void updateKey(int dataset, RowNode& node) const;
    // Fills a tree from the elements of a parse.
    class Filler;
    void serialize(XmlWriter& writer, const CompiledElement& element, const RowNode& owner) const;

    XmlMapping m_mapping;
    std::vector<Schema> m_schema;
    std::vector<int> m_topDatasets;
    std::unique_ptr<CompiledElement> m_root;
    std::vector<std::unique_ptr<Dataset>> m_datasets;
    QHash<QString, Dataset*> m_datasetBySpelling; // names as callers spell them
    std::unique_ptr<RowNode> m_tree;              // holds the top datasets' row lists
    bool m_open = false;
    QString m_path;
    QString m_declared;
    std::shared_ptr<const XmlEncoding> m_encoding;
    int m_changes = 0;
    int m_batchDepth = 0;
    bool m_applyRequested = false;
    Writer m_writer;
    qint64 m_maxBytes;
    mutable qsizetype m_lastWriteSize = 0;
};

} // namespace q4726
