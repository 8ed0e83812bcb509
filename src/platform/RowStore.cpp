/*
 * Keeps the rows of an XML file as a tree of nodes and lets callers walk and change them through
 * one cursor per dataset. compile() turns the mapping into schemas and links each dataset to its
 * master, so a nested dataset shows the rows held by its master's current row. Edits gather in a
 * dataset's buffer and reach the tree in post(), which checks them and raises the store's change
 * count; cursor moves post whatever is pending first. applyUpdates() posts too, then writes the
 * whole document if anything changed.
 */
#include "platform/RowStore.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/RowStoreTree.h"
#include "platform/XmlEncoding.h"
#include "platform/XmlWriter.h"

namespace q4726 {

// Spaces around the number are ignored, so " 12 " gives 12. Empty text, "1.5" and numbers beyond
// 64 bits fail, and value then keeps what it held, so the result must be looked at before value is
// used.
bool parseWholeNumber(const QString& text, qint64& value) {
    bool ok = false;
    const qint64 v = QStringView(text).trimmed().toLongLong(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

namespace {

// A surrogate pair counts as one character, so a letter followed by an emoji has size 3 but counts
// 2. Field widths are measured this way, in post() and in fitted() alike.
qsizetype characterCount(const QString& text) {
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

// With integer order, rows whose key is no number come last and are equal among themselves: keys
// 10, x, 2 show as 2, 10, x. Otherwise keys compare as text, where "10" comes before "2".
bool shownBefore(RowOrder order, int key, const RowNode* a, const RowNode* b) {
    if (order == RowOrder::Integer) {
        if (a->numeric != b->numeric)
            return a->numeric;
        return a->numeric && a->number < b->number;
    }
    return a->values[size_t(key)] < b->values[size_t(key)];
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Dataset

Dataset::Dataset(RowStore* store, int index) : m_store(store), m_index(index) {}

const QString& Dataset::name() const {
    return m_store->m_schema[size_t(m_index)].name;
}

bool Dataset::isOpen() const {
    return m_store->m_open;
}

Dataset::State Dataset::state() const {
    return m_store->m_open ? m_state : State::Inactive;
}

void Dataset::requireOpen() const {
    if (!m_store->m_open)
        throw RowStoreError(QStringLiteral("O conjunto de dados %1 está fechado.").arg(name()));
}

// The rows this dataset shows now: a list of the tree's top node, or one of the master's current
// row. Null when the store is closed, when the master is inserting or when it has no current row,
// so callers must test it unless they already hold a current row.
RowList* Dataset::list() const {
    if (!m_store->m_open)
        return nullptr;
    if (!m_master)
        return &m_store->m_tree->lists[size_t(m_slot)];
    // A master row being inserted has no nested rows yet.
    if (m_master->m_state == State::Insert)
        return nullptr;
    RowNode* master = m_master->currentNode();
    return master ? &master->lists[size_t(m_slot)] : nullptr;
}

namespace {

// The rows in display order, cached in the list. The pointers do not own the nodes, so whoever
// adds, removes or reorders rows must clear shownValid before the next call, or the cache would
// keep a deleted row. The sort is stable: rows with equal keys keep their file order.
const std::vector<RowNode*>& shownRows(RowList& list, RowOrder order, int key) {
    if (!list.shownValid) {
        list.shown.clear();
        list.shown.reserve(list.rows.size());
        for (const auto& row : list.rows)
            list.shown.push_back(row.get());
        if (order != RowOrder::File) {
            std::stable_sort(list.shown.begin(), list.shown.end(), [&](const RowNode* a, const RowNode* b) {
                return shownBefore(order, key, a, b);
            });
        }
        list.shownValid = true;
    }
    return list.shown;
}

} // namespace

// m_pos counts in display order, not in the order of the stored rows. A position outside the list,
// as in an empty one, gives null.
RowNode* Dataset::currentNode() const {
    RowList* l = list();
    if (!l)
        return nullptr;
    const auto& schema = m_store->m_schema[size_t(m_index)];
    const auto& rows = shownRows(*l, schema.order, schema.key);
    return m_pos >= 0 && size_t(m_pos) < rows.size() ? rows[size_t(m_pos)] : nullptr;
}

int Dataset::recordCount() const {
    RowList* l = list();
    return l ? int(l->rows.size()) : 0;
}

int Dataset::recNo() const {
    return currentNode() ? m_pos + 1 : 0;
}

bool Dataset::eof() const {
    return !m_store->m_open || m_eof || recordCount() == 0;
}

bool Dataset::bof() const {
    return !m_store->m_open || m_bof || recordCount() == 0;
}

// Puts every dataset below this one at the start of its rows, deepest levels included. Pending
// edits there are dropped, not posted, so callers post or discard them beforehand. Each child is
// placed before its own children, whose rows depend on its position.
void Dataset::resetNested() {
    for (Dataset* child : m_nested) {
        child->m_state = State::Browse;
        child->m_buffer.clear();
        child->m_pos = 0;
        child->m_eof = child->recordCount() == 0;
        child->m_bof = true;
        child->resetNested();
    }
}

void Dataset::discardEdits() {
    for (Dataset* child : m_nested)
        child->discardEdits();
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

// Nested datasets are reset only when another row becomes current. Calling first() while already
// on the first row therefore leaves their cursors where they were.
void Dataset::setPosition(int pos, bool eof, bool bof) {
    RowNode* before = currentNode();
    m_pos = pos;
    m_eof = eof;
    m_bof = bof;
    if (currentNode() != before)
        resetNested();
}

// Works from the deepest level up, while each master still stands on the row the edits belong to;
// moving the master first would send them to another row's list.
void Dataset::postDescendants() {
    for (Dataset* child : m_nested) {
        child->postDescendants();
        if (child->m_state == State::Edit || child->m_state == State::Insert)
            child->post();
    }
}

// Runs before a cursor move. If post() refuses a value it throws here, so the cursor has not moved
// and the edit is still pending for the caller to correct or cancel.
void Dataset::checkBrowseMode() {
    requireOpen();
    postDescendants();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Dataset::first() {
    checkBrowseMode();
    setPosition(0, recordCount() == 0, true);
}

// The end flag is set although the cursor stands on the last row, so a loop that runs until eof()
// does not enter after last(); it is for walking backwards with prior().
void Dataset::last() {
    checkBrowseMode();
    const int n = recordCount();
    setPosition(std::max(0, n - 1), true, n == 0);
}

// On the last row only the flag changes: the position stays and field() still reads that row. A
// loop from first() until eof() thus visits each row once.
void Dataset::next() {
    checkBrowseMode();
    if (m_pos + 1 < recordCount())
        setPosition(m_pos + 1, false, false);
    else
        m_eof = true;
}

void Dataset::prior() {
    checkBrowseMode();
    if (m_pos > 0 && recordCount() > 0)
        setPosition(m_pos - 1, false, false);
    else
        m_bof = true;
}

void Dataset::moveTo(int recNo) {
    // Posting comes before the range check because a pending insert adds a row and can shift the
    // numbers.
    checkBrowseMode();
    if (recNo < 1 || recNo > recordCount())
        throw RowStoreError(QStringLiteral("O registo %1 não existe em %2.").arg(recNo).arg(name()));
    setPosition(recNo - 1, false, false);
}

QStringList Dataset::fieldNames() const {
    QStringList names;
    for (const XmlFieldDef& f : m_store->m_schema[size_t(m_index)].fields)
        names << f.name;
    return names;
}

int Dataset::fieldIndex(const QString& fieldName) const {
    const auto& schema = m_store->m_schema[size_t(m_index)];
    // Callers name fields with the same few spellings over and over: each is lowered once.
    if (const auto it = schema.fieldBySpelling.constFind(fieldName); it != schema.fieldBySpelling.constEnd())
        return *it;
    const int index = schema.fieldByName.value(fieldName.toLower(), -1);
    // Unknown names are remembered too, as -1. Once 256 spellings are stored, new ones still
    // resolve, only by being lowered at each call.
    if (schema.fieldBySpelling.size() < 256)
        schema.fieldBySpelling.insert(fieldName, index);
    return index;
}

int Dataset::requireField(const QString& fieldName) const {
    const int i = fieldIndex(fieldName);
    if (i < 0)
        throw RowStoreError(QStringLiteral("O campo %1 não existe em %2.").arg(fieldName, name()));
    return i;
}

// The calculated field has the index just past the stored fields and no width of its own, so it
// gives 0.
int Dataset::fieldWidth(const QString& fieldName) const {
    const auto& schema = m_store->m_schema[size_t(m_index)];
    const int i = requireField(fieldName);
    return size_t(i) < schema.fields.size() ? schema.fields[size_t(i)].width : 0;
}

QString Dataset::field(const QString& fieldName) const {
    return field(requireField(fieldName));
}

QString Dataset::field(int index) const {
    requireOpen();
    const auto& schema = m_store->m_schema[size_t(m_index)];
    const size_t count = schema.fields.size();
    // The index equal to the number of stored fields stands for the calculated field, which shows
    // the key as a plain number: a key "007" reads "7", and one that is no number reads as empty.
    const bool calc = size_t(index) == count && !schema.calc.isEmpty();
    if (index < 0 || (size_t(index) >= count && !calc))
        throw RowStoreError(QStringLiteral("O campo %1 não existe em %2.").arg(index).arg(name()));
    const std::vector<QString>* values = nullptr;
    // During an edit or insert the pending values are read, so a caller sees what it has just set.
    // The calculated field is then parsed from the buffer's key, as the node's number is renewed
    // only by post().
    if (m_state == State::Edit || m_state == State::Insert) {
        values = &m_buffer;
    } else {
        RowNode* node = currentNode();
        if (!node)
            throw RowStoreError(QStringLiteral("Não há registo actual em %1.").arg(name()));
        if (calc)
            return node->numeric ? QString::number(node->number) : QString();
        values = &node->values;
    }
    if (calc) {
        qint64 v = 0;
        return parseWholeNumber((*values)[size_t(schema.key)], v) ? QString::number(v) : QString();
    }
    return (*values)[size_t(index)];
}

// Tries the rows in display order and stops at the first match. The field is resolved before
// anything is posted, so an unknown name throws with the edits still pending. Without a match the
// cursor and its flags stay as they were.
template <typename Match>
bool Dataset::locateFirst(const QString& fieldName, Match matches) {
    const int index = requireField(fieldName);
    checkBrowseMode();
    RowList* l = list();
    if (!l)
        return false;
    const auto& schema = m_store->m_schema[size_t(m_index)];
    const auto& rows = shownRows(*l, schema.order, schema.key);
    const bool calc = size_t(index) == schema.fields.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (matches(*rows[i], size_t(index), calc)) {
            setPosition(int(i), false, false);
            return true;
        }
    }
    return false;
}

bool Dataset::locate(const QString& fieldName, const QString& value) {
    return locateFirst(fieldName, [&value](const RowNode& row, size_t index, bool calc) {
        return calc ? (row.numeric ? QString::number(row.number) : QString())
                              .compare(value, Qt::CaseInsensitive) == 0
                    : row.values[index].compare(value, Qt::CaseInsensitive) == 0;
    });
}

// Compares by value, so 7 finds a key stored as "007", which locate() with "7" would miss unless
// it is given the calculated field.
bool Dataset::locateNumber(const QString& fieldName, qint64 value) {
    const auto& schema = m_store->m_schema[size_t(m_index)];
    const int field = requireField(fieldName);
    if (schema.order == RowOrder::Integer && (field == schema.key || size_t(field) == schema.fields.size())) {
        // Rows show in the order of their key's number, those without one after: the first with the number
        // is found by halving.
        checkBrowseMode();
        RowList* l = list();
        if (!l)
            return false;
        const auto& rows = shownRows(*l, schema.order, schema.key);
        const auto holds = [&rows, value](size_t i) {
            return i < rows.size() && rows[i]->numeric && rows[i]->number == value;
        };
        const auto before = [&rows, value](size_t i) { return rows[i]->numeric && rows[i]->number < value; };
        // Readers fetch one row's settings one after another, and walks go row after row: the current row or
        // the next one is most often the first with the number.
        const size_t pos = size_t(std::max(m_pos, 0));
        // At the end flag the cursor still stands on the last row, so the shortcuts are skipped
        // and setPosition() below clears the flag. The test of the row before makes sure that,
        // among equal numbers, the first is the one found. holds() comes first because it also
        // checks the bounds that before() relies on.
        if (!m_eof && holds(pos) && (pos == 0 || before(pos - 1))) {
            m_bof = false;
            return true;
        }
        if (!m_eof && holds(pos + 1) && before(pos)) {
            setPosition(int(pos + 1), false, false);
            return true;
        }
        // Rows without a number count as not before the value, which fits their place at the end.
        // With keys 2, 5, 5, x the search for 5 stops at index 1; the search for 9 stops at x,
        // which the next test rejects.
        const auto it = std::lower_bound(rows.begin(), rows.end(), value, [](const RowNode* row, qint64 v) {
            return row->numeric && row->number < v;
        });
        if (it == rows.end() || !(*it)->numeric || (*it)->number != value)
            return false;
        setPosition(int(it - rows.begin()), false, false);
        return true;
    }
    return locateFirst(fieldName, [value](const RowNode& row, size_t index, bool calc) {
        qint64 v = 0;
        const bool numeric = calc ? (v = row.number, row.numeric) : parseWholeNumber(row.values[index], v);
        return numeric && v == value;
    });
}

// Works on a copy of the row's values, so the tree is untouched until post() and cancel() need
// only drop the copy. When an edit or insert is already running, its pending values are kept.
void Dataset::edit() {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    RowNode* node = currentNode();
    if (!node)
        throw RowStoreError(QStringLiteral("Não há registo actual em %1 para alterar.").arg(name()));
    m_buffer = node->values;
    m_state = State::Edit;
}

void Dataset::setField(const QString& fieldName, const QString& value) {
    setField(requireField(fieldName), value);
}

// The calculated field is refused, as its index lies past the stored ones. Width and characters
// are not checked here but in post(), so a value too long is accepted until then.
void Dataset::setField(int index, const QString& value) {
    requireOpen();
    const auto& schema = m_store->m_schema[size_t(m_index)];
    if (index < 0 || size_t(index) >= schema.fields.size())
        throw RowStoreError(QStringLiteral("O campo %1 de %2 não pode ser alterado.").arg(index).arg(name()));
    if (m_state != State::Edit && m_state != State::Insert)
        throw RowStoreError(QStringLiteral("O conjunto de dados %1 não está em edição.").arg(name()));
    m_buffer[size_t(index)] = value;
}

// Every check on the values runs before the state or the tree is touched, so a refused value
// leaves the edit pending with its buffer whole. Without an edit or insert it does nothing.
void Dataset::post() {
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    RowStore& store = *m_store;
    const auto& schema = store.m_schema[size_t(m_index)];
    RowNode* node = m_state == State::Edit ? currentNode() : nullptr;
    bool changed = false;
    bool keyChanged = false;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const QString& value = m_buffer[i];
        // Only values that differ are checked, so a row read with an overlong value can still have
        // its other fields changed. A new row has nothing to compare with, and its non-empty
        // values count as different.
        const bool differs = node ? value != node->values[i] : !value.isEmpty();
        if (!differs)
            continue;
        changed = true;
        keyChanged = keyChanged || int(i) == schema.key;
        const XmlFieldDef& f = schema.fields[i];
        if (characterCount(value) > f.width)
            throw RowStoreError(
                QStringLiteral("O valor do campo %1 de %2 tem %3 caracteres; o máximo são %4.")
                    .arg(f.name, schema.name)
                    .arg(characterCount(value))
                    .arg(f.width));
        if (!isXmlText(value))
            throw RowStoreError(
                QStringLiteral(
                    "O valor do campo %1 de %2 tem caracteres que um ficheiro XML não pode guardar.")
                    .arg(f.name, schema.name));
    }

    if (m_state == State::Edit) {
        m_state = State::Browse;
        std::vector<QString> values = std::move(m_buffer);
        m_buffer.clear();
        // An edit that changed nothing leaves the change count alone, so applyUpdates() does not
        // rewrite the file for it.
        if (!node || !changed)
            return;
        node->values = std::move(values);
        // Must follow the new values and precede the reordering, which compares the node's parsed
        // number and not its text.
        store.updateKey(m_index, *node);
        ++store.m_changes;
        if (keyChanged && schema.order != RowOrder::File) {
            // The row keeps its place among rows written in order; a file kept sorted stays sorted.
            RowList& l = *list();
            auto it =
                std::find_if(l.rows.begin(), l.rows.end(), [&](const auto& r) { return r.get() == node; });
            // Ownership is taken out before the erase, so the node survives the move and node
            // stays valid. With keys 1, 5, 9 and the last changed to 2, the row goes in before 5,
            // and m_pos falls from 2 to 1 to stay on it.
            std::unique_ptr<RowNode> owned = std::move(*it);
            l.rows.erase(it);
            auto at = std::find_if(l.rows.begin(), l.rows.end(), [&](const auto& r) {
                return shownBefore(schema.order, schema.key, node, r.get());
            });
            l.rows.insert(at, std::move(owned));
            l.shownValid = false;
            const auto& rows = shownRows(l, schema.order, schema.key);
            m_pos = int(std::find(rows.begin(), rows.end(), node) - rows.begin());
        }
        return;
    }

    // Insert.
    RowList* l = list();
    if (!l)
        throw RowStoreError(QStringLiteral("Não há registo mestre para o novo registo de %1.").arg(name()));
    if (schema.isRoot && !l->rows.empty())
        throw RowStoreError(QStringLiteral("O conjunto de dados %1 só tem um registo.").arg(name()));
    // The new node gets an empty list for each nested dataset, so rows can be added below it as
    // soon as it is posted.
    std::unique_ptr<RowNode> fresh = store.newNode(m_index);
    fresh->values = std::move(m_buffer);
    m_buffer.clear();
    store.updateKey(m_index, *fresh);
    RowNode* added = fresh.get();
    auto at = l->rows.end();
    if (schema.order != RowOrder::File) {
        // The row goes before the first one that should show after it, hence behind rows with an
        // equal key, and at the end when there is no such row.
        at = std::find_if(l->rows.begin(), l->rows.end(), [&](const auto& r) {
            return shownBefore(schema.order, schema.key, added, r.get());
        });
    }
    l->rows.insert(at, std::move(fresh));
    l->shownValid = false;
    ++store.m_changes;
    // The state has to change before resetNested(): while this dataset counts as inserting, list()
    // gives its nested datasets no rows.
    m_state = State::Browse;
    const auto& rows = shownRows(*l, schema.order, schema.key);
    m_pos = int(std::find(rows.begin(), rows.end(), added) - rows.begin());
    m_eof = false;
    m_bof = false;
    resetNested();
}

void Dataset::cancel() {
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

// A new row needs a master row to live in, so a master still being inserted is posted first. That
// post resets this dataset's state and buffer, which is why both are set up only at the end.
// Nothing is added to the tree before post().
void Dataset::startInsert() {
    checkBrowseMode();
    if (m_master && m_master->m_state == State::Insert)
        m_master->post();
    if (m_master && !m_master->currentNode())
        throw RowStoreError(QStringLiteral("Não há registo mestre para o novo registo de %1.").arg(name()));
    const auto& schema = m_store->m_schema[size_t(m_index)];
    if (schema.isRoot && recordCount() > 0)
        throw RowStoreError(QStringLiteral("O conjunto de dados %1 só tem um registo.").arg(name()));
    m_buffer.assign(schema.fields.size(), QString());
    m_state = State::Insert;
}

void Dataset::append() {
    startInsert();
}

void Dataset::insert() {
    // Rows of file-order datasets are always added at the end, so rows copied one by one keep their order.
    startInsert();
}

// Deleting during an insert only abandons the new row. Otherwise pending edits here and below are
// dropped, not posted, since their rows go with this one: a node owns its nested lists.
void Dataset::deleteRow() {
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    discardEdits();
    RowNode* node = currentNode();
    if (!node)
        throw RowStoreError(QStringLiteral("Não há registo actual em %1 para apagar.").arg(name()));
    RowList& l = *list();
    // The row is looked up by address, since m_pos is a place in display order and the stored rows
    // may be in another.
    auto it = std::find_if(l.rows.begin(), l.rows.end(), [&](const auto& r) { return r.get() == node; });
    l.rows.erase(it);
    l.shownValid = false;
    ++m_store->m_changes;
    const int n = int(l.rows.size());
    // The cursor keeps its place, so the row after the deleted one becomes current; after deleting
    // the last of three, m_pos goes from 2 to 1. Nested datasets then start afresh on that row.
    m_pos = std::max(0, std::min(m_pos, n - 1));
    m_eof = n == 0;
    m_bof = n == 0;
    resetNested();
}

int Dataset::changeCount() const {
    return m_store->m_changes;
}

// Shortens a value so that post() will accept its width; a value that fits comes back unchanged.
// Surrogate pairs are stepped over as one character, so the cut never falls inside one.
QString Dataset::fitted(const QString& fieldName, const QString& value) const {
    const int width = fieldWidth(fieldName);
    if (characterCount(value) <= width)
        return value;
    qsizetype cut = 0;
    int chars = 0;
    while (cut < value.size() && chars < width) {
        cut += (value[cut].isHighSurrogate() && cut + 1 < value.size() && value[cut + 1].isLowSurrogate())
                   ? 2
                   : 1;
        ++chars;
    }
    // A reference ("&#39;", "&amp;") that the cut would split is left out whole.
    const qsizetype amp = value.lastIndexOf(QLatin1Char('&'), cut - 1);
    // With width 8, "Tom &amp; Ana" is first cut after the "p". The "&" is at 4 and the ";" at 8,
    // not before the cut, so the cut moves back to 4 and "Tom " remains. An "&" whose ";" is more
    // than 10 places on, or missing, is plain text and may be cut anywhere.
    if (amp >= 0) {
        const qsizetype semi = value.indexOf(QLatin1Char(';'), amp);
        const bool reference = semi > amp + 1 && semi - amp <= 10;
        if (reference && semi >= cut)
            cut = amp;
    }
    return value.left(cut);
}

// ---------------------------------------------------------------------------------------------------------
// RowStore

RowStore::RowStore(XmlMapping mapping) : m_mapping(std::move(mapping)), m_maxBytes(16 * 1024 * 1024) {
    compile();
}

RowStore::~RowStore() = default;

// Works in an order the steps depend on: the schemas must exist before compileElement() looks
// datasets up by name, and only that walk tells which dataset is nested in which. Slots are handed
// out last.
void RowStore::compile() {
    // Comes before the lookups below, which do not test whether a name was found: an unknown key
    // field would quietly become field 0.
    validateMapping(m_mapping);
    m_schema.resize(m_mapping.datasets.size());
    for (size_t i = 0; i < m_mapping.datasets.size(); ++i) {
        const XmlDatasetDef& def = m_mapping.datasets[i];
        Schema& s = m_schema[i];
        s.name = def.name;
        s.fields = def.fields;
        s.order = def.order;
        for (size_t f = 0; f < def.fields.size(); ++f)
            s.fieldByName.insert(def.fields[f].name.toLower(), int(f));
        if (def.order != RowOrder::File)
            s.key = s.fieldByName.value(def.keyField.toLower());
        s.calc = def.calcField;
        // Registering the calculated field under the index after the last stored one lets it be
        // found by name like the others; field() recognises it by that index.
        if (!s.calc.isEmpty())
            s.fieldByName.insert(s.calc.toLower(), int(def.fields.size()));
        m_datasets.push_back(std::unique_ptr<Dataset>(new Dataset(this, int(i))));
    }
    m_root = std::make_unique<CompiledElement>();
    compileElement(m_mapping.root, -1, *m_root);
    if (m_root->dataset >= 0)
        m_schema[size_t(m_root->dataset)].isRoot = true;
    for (size_t i = 0; i < m_schema.size(); ++i) {
        Dataset& ds = *m_datasets[i];
        const int master = m_schema[i].master;
        // A slot is the dataset's place among the lists of the node that holds its rows: the
        // tree's top node here, the master's row below. It must agree with the sizes openEmpty()
        // and newNode() give those lists.
        if (master < 0) {
            ds.m_slot = int(m_topDatasets.size());
            m_topDatasets.push_back(int(i));
        } else {
            ds.m_master = m_datasets[size_t(master)].get();
            ds.m_slot = int(m_schema[size_t(master)].nested.size());
            m_schema[size_t(master)].nested.push_back(int(i));
            ds.m_master->m_nested.push_back(&ds);
        }
    }
}

// rowDataset is the dataset of the nearest enclosing row element, -1 at the root. An element with
// its own dataset records that one as master and takes over for its attributes and children; one
// without passes the enclosing dataset on.
void RowStore::compileElement(const XmlElementDef& def, int rowDataset, CompiledElement& out) {
    out.name = def.name;
    out.nameUtf8 = def.name.toUtf8();
    int current = rowDataset;
    if (!def.dataset.isEmpty()) {
        for (size_t i = 0; i < m_schema.size(); ++i) {
            if (m_schema[i].name.compare(def.dataset, Qt::CaseInsensitive) == 0)
                out.dataset = int(i);
        }
        m_schema[size_t(out.dataset)].master = rowDataset;
        current = out.dataset;
    }
    for (const XmlAttrDef& a : def.attributes) {
        const int field = m_schema[size_t(current)].fieldByName.value(a.field.toLower());
        out.attrs.push_back({a.attribute, a.attribute.toUtf8(), field});
    }
    out.children.resize(def.children.size());
    for (size_t i = 0; i < def.children.size(); ++i)
        compileElement(def.children[i], current, out.children[i]);
}

std::unique_ptr<RowNode> RowStore::newNode(int dataset) const {
    auto node = std::make_unique<RowNode>();
    const Schema& s = m_schema[size_t(dataset)];
    node->values.resize(s.fields.size());
    node->lists.resize(s.nested.size());
    return node;
}

// Has to run whenever a node's values are replaced, as sorting and locateNumber() use the parsed
// number. For a key that is no number, numeric turns false and number keeps its old content, so
// numeric is always tested first.
void RowStore::updateKey(int dataset, RowNode& node) const {
    const Schema& s = m_schema[size_t(dataset)];
    if (s.order == RowOrder::Integer)
        node.numeric = parseWholeNumber(node.values[size_t(s.key)], node.number);
}

void RowStore::resetCursors() {
    for (auto& ds : m_datasets) {
        ds->m_state = m_open ? Dataset::State::Browse : Dataset::State::Inactive;
        ds->m_buffer.clear();
        ds->m_pos = 0;
    }
    // Needs a loop of its own: recordCount() of a nested dataset looks at its master's state and
    // position, so all cursors must be reset before the first count.
    for (auto& ds : m_datasets) {
        ds->m_eof = ds->recordCount() == 0;
        ds->m_bof = true;
    }
}

Dataset& RowStore::dataset(const QString& name) {
    // Callers fetch the same few datasets by the same spellings at every read of a setting.
    if (const auto it = m_datasetBySpelling.constFind(name); it != m_datasetBySpelling.constEnd())
        return **it;
    for (auto& ds : m_datasets) {
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0) {
            // Only names that were found are remembered. The pointers outlast close(), which
            // resets the datasets but does not destroy them, so a reference obtained here can be
            // kept while files are closed and opened.
            if (m_datasetBySpelling.size() < 256)
                m_datasetBySpelling.insert(name, ds.get());
            return *ds;
        }
    }
    throw RowStoreError(QStringLiteral("O conjunto de dados %1 não existe.").arg(name));
}

// Changes not yet written are lost without a word. The flag is cleared before the cursors are
// reset, so they become inactive and count no rows instead of reaching into the released tree.
void RowStore::close() {
    m_open = false;
    m_tree.reset();
    m_changes = 0;
    m_applyRequested = false;
    resetCursors();
}

void RowStore::openEmpty(const QString& encoding) {
    // Resolved before close(), so if it throws, the store keeps its present content. The same
    // holds in setEncoding(), where neither member has changed by then.
    auto enc = XmlEncoding::forName(encoding);
    close();
    m_tree = std::make_unique<RowNode>();
    m_tree->lists.resize(m_topDatasets.size());
    m_path.clear();
    m_declared = encoding;
    m_encoding = std::move(enc);
    m_open = true;
    resetCursors();
}

void RowStore::setEncoding(const QString& name) {
    if (!m_open)
        throw RowStoreError(QStringLiteral("O %1 está fechado.").arg(m_mapping.fileTitle));
    m_encoding = XmlEncoding::forName(name);
    m_declared = name;
    // Counts as a change, so the next applyUpdates() writes the file in the new encoding even if
    // no row was touched.
    ++m_changes;
}

void RowStore::applyUpdates() {
    if (!m_open)
        throw RowStoreError(QStringLiteral("O %1 está fechado.").arg(m_mapping.fileTitle));
    // Each top dataset also posts those below it. This comes before the change count is tested,
    // because posting is what raises it. Inside a batch the edits are posted all the same and only
    // the writing is put off.
    for (int top : m_topDatasets)
        m_datasets[size_t(top)]->checkBrowseMode();
    if (m_batchDepth > 0) {
        m_applyRequested = true;
        return;
    }
    if (m_changes == 0)
        return;
    writeNow();
}

// Without a path, as after openEmpty(), this throws. The count of changes is cleared only once the
// write has succeeded, so after a failure applyUpdates() can be called again and still finds
// something to write.
void RowStore::writeNow() {
    if (m_path.isEmpty())
        throw Error(QStringLiteral("O %1 não tem ficheiro onde ser gravado.").arg(m_mapping.fileTitle));
    const QByteArray bytes = toXml();
    try {
        if (m_writer)
            m_writer(m_path, bytes);
        else
            writeAtomically(m_path, bytes);
    } catch (const Error& e) {
        throw Error(QStringLiteral("As alterações não foram gravadas: %1").arg(e.message()));
    }
    m_changes = 0;
}

// Goes through WriteTextFile() so that the old file stays whole until the new bytes are complete.
// The message names the entry the operation stopped at, not necessarily the path given.
void RowStore::writeAtomically(const QString& path, const QByteArray& bytes) {
    FileFailure failure;
    if (!WriteTextFile(path, bytes, &failure))
        throw Error(
            QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(failure.path, failure.reason));
}

} // namespace q4726
