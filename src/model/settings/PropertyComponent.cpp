/*
 * Keeps a table of named settings bound to fields of an object, and moves their values as text
 * between those fields and a store reached through handlers. A read refreshes the field from the
 * store first; a change sets the field, writes it and then validates it, with two counters keeping
 * these paths from triggering each other. Captions, hidden names, limits and other metadata sit
 * beside the table. Objects that declare the same settings share one shape, and objects whose
 * metadata went through the same steps share one node, until a change of their own gives them a
 * private copy. Settings have to be declared before metadata is set for them.
 */
#include "model/settings/PropertyComponent.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include "model/ProgramValues.h"
#include "model/settings/XmlQuotes.h"

namespace q4726 {

namespace {

// Restores a counter on every way out, so that nested and failing steps leave the guards as they found them.
class CounterScope {
public:
    explicit CounterScope(int& counter) : m_counter(counter), m_saved(counter) { ++m_counter; }
    ~CounterScope() { m_counter = m_saved; }
    CounterScope(const CounterScope&) = delete;
    CounterScope& operator=(const CounterScope&) = delete;

private:
    int& m_counter;
    int m_saved;
};

QString demangled(const char* name) {
    int status = 0;
    // The demangler allocates the text with malloc, hence the free below; on failure the raw name
    // is used instead, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

QString underscoresToSpaces(QString text) {
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Equal without regard to case; texts of different lengths never are, and most names differ in length.
bool sameName(const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Looked at when a ClassMetadataScope opens and at each shared step, so switching it off leaves
// objects on their present node until their next metadata change.
std::atomic<bool> g_classMetadataShared{true};

} // namespace

// Accepts an optional sign followed by decimal digits and nothing else: blanks, an empty text and
// a lone "-" throw. At most 11 digits are converted, which fits 64 bits, and the result is then
// checked against 32 bits: "2147483647" passes, "2147483648" throws.
qint32 settingTextToInt(const QString& text) {
    const int n = int(text.size());
    int i = 0;
    if (n > 0 && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')))
        i = 1;
    bool digits = i < n;
    for (int k = i; k < n && digits; ++k)
        digits = text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9');
    bool ok = false;
    const qlonglong value = digits && n - i <= 11 ? text.toLongLong(&ok, 10) : 0;
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return qint32(value);
}

// Metadata that objects share, and the shared steps taken from it by objects of each class.
struct TPropBase::MetaNode {
    explicit MetaNode(Metadata m) : meta(std::move(m)) {}
    // Constant once the node is made, so objects read it without the lock; the mutex guards the
    // list of taken steps, which can grow while the node is shared.
    const Metadata meta;

    struct Taken {
        // The step is kept per class because its effect depends on the settings the class
        // declares, and objects of different classes can stand on the same node.
        const std::type_info* type;
        Step step;
        QString name;
        QString value;
        QStringList values;
        std::shared_ptr<const MetaNode> to; // null: the step changed nothing
    };
    mutable std::mutex lock;
    mutable std::vector<Taken> taken;
};

namespace {

// Steps taken by objects in ways no other object repeats would otherwise be kept without end.
constexpr int kMaxSharedSteps = 4096;
// Counts the nodes made by shared steps and never goes down. Steps that changed nothing are not
// counted. Once the limit is reached, recorded steps are still followed, but a new one that
// changes something gives the object its own metadata.
std::atomic<int> g_sharedSteps{0};

} // namespace

TPropBase::TPropBase(QObject* owner) : QObject(owner) {
    // Where every object starts: no metadata, the same for all.
    static const auto none = std::make_shared<const MetaNode>(Metadata{});
    m_node = none;
    m_shape = emptyShape();
}

// --- metadata shared by a class ---------------------------------------------------------------------------

void TPropBase::SetClassMetadataShared(bool shared) {
    g_classMetadataShared = shared;
}

bool TPropBase::ClassMetadataShared() {
    return g_classMetadataShared;
}

// Wraps the metadata setup of a class. When the cache holds a result for the same starting node
// and variant, the object takes it and m_build turns false, so the setup need not run; otherwise
// the setup runs and the destructor records what it produced. The variant has to tell apart setups
// that give different metadata from the same start.
TPropBase::ClassMetadataScope::ClassMetadataScope(TPropBase& object, ClassMetadata& cache, QString variant)
    : m_object(object), m_cache(cache), m_variant(std::move(variant)) {
    // An object that changed its own metadata, or a block inside another, builds without recording.
    if (!g_classMetadataShared || object.m_buildingClassMetadata > 0 || !object.m_node)
        return;
    m_from = object.m_node;
    std::shared_ptr<const MetaNode> built;
    {
        const std::lock_guard lock(cache.m_lock);
        for (const ClassMetadata::Built& b : cache.m_built) {
            if (b.from == m_from && b.variant == m_variant) {
                built = b.to;
                break;
            }
        }
    }
    if (built) {
        object.m_node = std::move(built);
        object.m_metaOwn = false;
        // The node brings its own hidden names, so a visible list made earlier no longer holds.
        object.RebuildVisibleList();
        m_build = false;
        return;
    }
    m_record = true;
    // Compared in the destructor, so that a scope opened while another exception is already
    // unwinding does not take that one for its own failure.
    m_exceptions = std::uncaught_exceptions();
    // While this is above zero, metadataChanged keeps m_node and sharedStep applies changes
    // directly, so the whole block counts as one change from m_from.
    ++object.m_buildingClassMetadata;
}

TPropBase::ClassMetadataScope::~ClassMetadataScope() {
    if (!m_record)
        return;
    --m_object.m_buildingClassMetadata;
    if (std::uncaught_exceptions() > m_exceptions) {
        // A setup cut short by an exception stays with this object alone and is not put into the
        // cache.
        m_object.dropNode();
        return;
    }
    auto built = std::make_shared<const MetaNode>(m_object.meta());
    {
        const std::lock_guard lock(m_cache.m_lock);
        // The lock was released during the setup, so two threads can both add a result for the
        // same start; lookups take the first.
        m_cache.m_built.push_back({m_from, m_variant, built});
    }
    // The object may go on reading its own copy, which equals the new node. m_node now names the
    // state from which its later steps can be shared.
    m_object.m_node = std::move(built);
}

// Applies a metadata change once per class and starting node. The first object to hide "X" runs
// the change and records the node it leads to; the next object of that class on the same node
// finds the record and just switches nodes. The change may therefore depend only on the arguments,
// the class and the present metadata, and anything else that must happen for each object belongs
// after the call. Arguments are compared exactly, so another spelling or order makes a separate
// record.
template <typename Change>
void TPropBase::sharedStep(Step step, const QString& name, const QString& value, const QStringList& values,
                           Change&& change) {
    // Inside a build, off any node or with sharing switched off, the change goes straight into the
    // object's own metadata.
    if (m_buildingClassMetadata > 0 || !m_node || !g_classMetadataShared) {
        metadataChanged();
        change();
        return;
    }
    // The step depends on the settings, which the class declares: the same class, the same step.
    const std::type_info* type = &typeid(*this);
    const std::shared_ptr<const MetaNode> from = m_node;
    {
        const std::lock_guard lock(from->lock);
        for (const MetaNode::Taken& t : from->taken) {
            if (t.type == type && t.step == step && t.name == name && t.value == value &&
                t.values == values) {
                if (t.to) {
                    m_node = t.to;
                    m_metaOwn = false;
                    RebuildVisibleList();
                }
                return;
            }
        }
    }
    // Raised so that setters called by the change, such as HideEnumValue from HideAllEnumValues,
    // apply directly instead of recording steps of their own.
    ++m_buildingClassMetadata;
    try {
        change();
    } catch (...) {
        --m_buildingClassMetadata;
        // What the change did before it failed remains in this object's private copy; no record is
        // made, so the next object runs the change itself.
        dropNode();
        throw;
    }
    --m_buildingClassMetadata;
    const Metadata& now = meta();
    const Metadata& was = from->meta;
    // Compares shared storage, not contents. An untouched list still shares its entries with the
    // starting node, while a written one was detached first, so the test is cheap; a list changed
    // and then changed back counts as different. Refused names are only appended, so their number
    // is enough. A list added to Metadata must be added here too, or a step that changes nothing
    // else is recorded as empty and later objects miss it.
    const bool same = now.captions.sharesWith(was.captions) &&
                      now.valueCaptions.sharesWith(was.valueCaptions) &&
                      now.editorKinds.sharesWith(was.editorKinds) && now.readOnly.sharesWith(was.readOnly) &&
                      now.hidden.sharesWith(was.hidden) && now.hiddenValues.sharesWith(was.hiddenValues) &&
                      now.maxLengths.sharesWith(was.maxLengths) &&
                      now.minLengths.sharesWith(was.minLengths) && now.minValues.sharesWith(was.minValues) &&
                      now.maxValues.sharesWith(was.maxValues) && now.errorTexts.sharesWith(was.errorTexts) &&
                      now.marked.sharesWith(was.marked) && now.refusedNames.size() == was.refusedNames.size();
    std::shared_ptr<const MetaNode> to;
    if (!same) {
        if (g_sharedSteps.fetch_add(1) >= kMaxSharedSteps) {
            dropNode();
            return;
        }
        to = std::make_shared<const MetaNode>(meta());
        m_node = to;
    }
    // The lock is not held while the change runs, so two threads may record the same step; lookups
    // take the first. A null target records that nothing changed, which also spares later objects
    // the work.
    const std::lock_guard lock(from->lock);
    from->taken.push_back({type, step, name, value, values, std::move(to)});
}

TPropBase::~TPropBase() = default;

// The private copy wins over the node. Where both exist outside a build, they hold the same
// metadata.
const TPropBase::Metadata& TPropBase::meta() const {
    return m_metaOwn || !m_node ? m_meta : m_node->meta;
}

// Gives the object its private copy on the first write. The copy is cheap, because each list
// shares its entries with the node until that list is changed.
TPropBase::Metadata& TPropBase::writableMeta() {
    if (!m_metaOwn) {
        if (m_node)
            m_meta = m_node->meta;
        m_metaOwn = true;
    }
    return m_meta;
}

void TPropBase::dropNode() {
    // The copy has to come before the reset, or the metadata held by the node would be lost to
    // this object.
    writableMeta();
    m_node.reset();
}

// Comes before a change made outside a shared step: the object keeps its metadata but leaves the
// node, since its state is no longer one that others can be matched to. During a build the node
// stays, as the starting point to record from.
void TPropBase::metadataChanged() {
    writableMeta();
    if (m_buildingClassMetadata == 0)
        m_node.reset();
}

// --- settings table ---------------------------------------------------------------------------------------

// The settings an object has declared so far. Objects that declare the same settings in the same order share
// one shape: declaring a setting moves an object to the shape after it, made once.
struct TPropBase::Shape {
    // Entry i describes the setting whose field and callback index are in m_bindings[i] of the
    // object, so both must grow together and in the same order.
    std::vector<SettingInfo> settings;
    // Reached from the empty shape through `next`: lives as long as the program, so objects point at it
    // without holding it. A shape that is not kept is held by the one object that made it.
    bool kept = false;
    mutable std::mutex lock;
    mutable std::vector<std::shared_ptr<const Shape>> next;
    // Objects of one class are made one after another: the shape taken last is tried first, without the
    // lock, since every class's first setting leaves the empty shape.
    mutable std::atomic<const Shape*> lastTaken{nullptr};
};

namespace {

// Beyond this many shapes, settings declared in ways no other object repeats are kept per object.
constexpr int kMaxShapes = 20000;
// Counts shapes offered for keeping; settings declared from a shape that is not kept do not raise
// it.
std::atomic<int> g_shapes{0};

} // namespace

const TPropBase::Shape* TPropBase::emptyShape() {
    // Kept for the life of the program, with every shape made from it.
    static const Shape* const empty = [] {
        auto* root = new Shape;
        root->kept = true;
        return root;
    }();
    return empty;
}

// Moves the object one setting further along the tree of shapes. An object declaring A then B
// makes the shapes {A} and {A, B}; the next object that does the same follows them and allocates
// neither. The field address and the callback index differ per object, so they go into the
// bindings and not into the shape.
void TPropBase::addSetting(const SettingKey& key, void* field, int extra) {
    const auto same = [&key](const SettingInfo& s) {
        return s.access == key.access && s.kind == key.kind && s.enumInfo == key.enumInfo &&
               s.plain == key.plain && s.read == key.read && s.write == key.write && s.min == key.min &&
               s.max == key.max && s.name == key.name && s.accessor == key.accessor;
    };
    const Shape* const from = m_shape;
    const Shape* next = from->lastTaken.load(std::memory_order_acquire);
    // Comparing the last setting is enough, because the shapes reached from one shape have the
    // same settings before it.
    if (!next || !same(next->settings.back())) {
        next = nullptr;
        // A shape that is not kept has no recorded successors, so an object that has left the kept
        // shapes makes its own for each further setting.
        if (from->kept) {
            const std::lock_guard lock(from->lock);
            for (const auto& candidate : from->next) {
                if (same(candidate->settings.back())) {
                    next = candidate.get();
                    from->lastTaken.store(next, std::memory_order_release);
                    break;
                }
            }
        }
    }
    if (next) {
        m_ownShape.reset();
    } else {
        SettingInfo info;
        info.name = key.name;
        info.accessor = key.accessor;
        info.kind = key.kind;
        info.enumInfo = key.enumInfo;
        info.access = key.access;
        info.plain = key.plain;
        info.read = key.read;
        info.write = key.write;
        info.min = key.min;
        info.max = key.max;
        info.nameHash = foldedHash(info.name);
        info.accessorHash = foldedHash(info.accessor);
        auto made = std::make_shared<Shape>();
        // Room for one more is reserved first, so that the copy and the added setting need a
        // single allocation.
        made->settings.reserve(from->settings.size() + 1);
        made->settings = from->settings;
        made->settings.push_back(std::move(info));
        // Taken before the ownership moves below; the shape itself stays at this address.
        next = made.get();
        if (from->kept && g_shapes.fetch_add(1) < kMaxShapes) {
            made->kept = true;
            // Another thread may have added an equal shape since the search above. Both stay
            // valid, and the search takes the first one it meets.
            const std::lock_guard lock(from->lock);
            from->next.push_back(std::move(made));
            from->lastTaken.store(next, std::memory_order_release);
            m_ownShape.reset();
        } else {
            // This can free the shape that from points to, so from must not be used after it.
            m_ownShape = std::move(made);
        }
    }
    m_shape = next;
    if (m_bindings.capacity() == 0)
        m_bindings.reserve(16);
    // The meaning of extra follows from the access kind: an index into m_custom, m_effects or
    // m_afterStore, or -1 for no callback.
    m_bindings.push_back({field, extra});
    m_visibleDirty = true;
}

void TPropBase::AddSetting(SettingDesc desc) {
    // The callbacks belong to this object and stay out of the shape, which holds just their kind
    // of access; the index after the push is the one bound below.
    m_custom.push_back({std::move(desc.get), std::move(desc.set)});
    addSetting(
        {desc.name, desc.accessor, desc.kind, desc.enumInfo, Access::Custom, false, nullptr, nullptr, 0, 0},
        nullptr, int(m_custom.size()) - 1);
}

void TPropBase::addStandard(Access access, const QString& name, void* field, SettingOptions options,
                            const EnumInfo* enumInfo, EnumRead read, EnumWrite write) {
    const SettingKind kind = access == Access::Text      ? SettingKind::Text
                             : access == Access::Integer ? SettingKind::Integer
                                                         : SettingKind::Enumeration;
    int extra = -1;
    if (options.afterStore) {
        m_afterStore.push_back(std::move(options.afterStore));
        extra = int(m_afterStore.size()) - 1;
    }
    addSetting({name, options.accessor, kind, enumInfo, access, options.plain, read, write, 0, 0}, field,
               extra);
}

// The field is kept as an address and used at each later read and write, so it must stay in place
// as long as the object is used.
void TPropBase::AddText(const QString& name, QString* field, SettingOptions options) {
    addStandard(Access::Text, name, field, std::move(options));
}

void TPropBase::AddInteger(const QString& name, qint32* field, SettingOptions options) {
    addStandard(Access::Integer, name, field, std::move(options));
}

// The bounds are part of the shape, so the same name with another range leads to a different
// shape.
void TPropBase::AddRangedInteger(const QString& name, qint32* field, qint32 min, qint32 max, bool plain) {
    addSetting({name, QString(), SettingKind::Integer, nullptr, Access::RangedInteger, plain, nullptr,
                nullptr, min, max},
               field, -1);
}

// The effects get the stored ordinal after a change. Such a setting is never plain: its reads
// refresh and its changes are written.
void TPropBase::addEnumWithEffects(const QString& name, const EnumInfo& enumInfo, void* field, EnumRead read,
                                   EnumWrite write, std::function<void(int)> effects) {
    m_effects.push_back(std::move(effects));
    addSetting({name, QString(), SettingKind::Enumeration, &enumInfo, Access::EnumWithEffects, false, read,
                write, 0, 0},
               field, int(m_effects.size()) - 1);
}

// Names are searched before accessors, so a name wins even over an equal accessor declared
// earlier. The hash rules out most entries cheaply, and the text comparison settles collisions.
// The first match counts; -1 means there is none.
int TPropBase::findSetting(const QString& name) const {
    const std::vector<SettingInfo>& settings = m_shape->settings;
    const uint32_t hash = foldedHash(name);
    for (size_t i = 0; i < settings.size(); ++i) {
        if (settings[i].nameHash == hash && sameName(settings[i].name, name))
            return int(i);
    }
    // A store step names the setting the way its accessor spells it.
    for (size_t i = 0; i < settings.size(); ++i) {
        const SettingInfo& s = settings[i];
        if (!s.accessor.isEmpty() && s.accessorHash == hash && sameName(s.accessor, name))
            return int(i);
    }
    return -1;
}

const TPropBase::SettingInfo& TPropBase::settingAt(int index) const {
    return m_shape->settings[size_t(index)];
}

// Unless the setting is plain, the field is refreshed from the store before it is read, so a read
// can call handlers. When the store yields no usable value, the caller gets what the field already
// holds. The index must come from findSetting.
QString TPropBase::getSetting(int index) {
    // Held, so that the description outlives anything the read does.
    const std::shared_ptr<const Shape> held = m_ownShape;
    const Shape* const shape = m_shape;
    const SettingInfo& info = shape->settings[size_t(index)];
    // Copied, because a setting declared during the read could move the elements of m_bindings.
    const Binding binding = m_bindings[size_t(index)];
    const QString& accessor = info.accessor.isEmpty() ? info.name : info.accessor;
    switch (info.access) {
    case Access::Custom:
        return m_custom[size_t(binding.extra)].get();
    case Access::Text:
        if (!info.plain)
            Refresh(accessor);
        return *static_cast<const QString*>(binding.field);
    case Access::Integer:
        if (!info.plain)
            Refresh(accessor);
        return QString::number(*static_cast<const qint32*>(binding.field));
    case Access::Enum:
        if (!info.plain)
            Refresh(accessor);
        return info.enumInfo->nameOf(info.read(binding.field));
    case Access::RangedInteger:
        if (!info.plain)
            Refresh(info.name);
        return QString::number(*static_cast<const qint32*>(binding.field));
    case Access::EnumWithEffects:
        Refresh(info.name);
        return info.enumInfo->nameOf(info.read(binding.field));
    }
    return QString();
}

// Text that does not parse throws before the field is touched. Otherwise the field is set first,
// since the write takes its text from the field, and the result is that of Changed, or true for a
// plain setting.
bool TPropBase::setSetting(int index, const QString& text) {
    const std::shared_ptr<const Shape> held = m_ownShape;
    const Shape* const shape = m_shape;
    const SettingInfo& info = shape->settings[size_t(index)];
    const Binding binding = m_bindings[size_t(index)];
    const auto stored = [&] { return storedField(info, binding); };
    switch (info.access) {
    case Access::Custom:
        return m_custom[size_t(binding.extra)].set(text);
    case Access::Text:
        *static_cast<QString*>(binding.field) = text;
        return stored();
    case Access::Integer:
    case Access::RangedInteger:
        return setIntSetting(index, settingTextToInt(text));
    case Access::Enum:
        info.write(binding.field, info.enumInfo->valueOf(text));
        return stored();
    case Access::EnumWithEffects: {
        info.write(binding.field, info.enumInfo->valueOf(text));
        const bool written = Changed(info.name);
        // A value that could not be written must not move anything else on its behalf.
        if (!written && !LastError().isEmpty())
            return false;
        // Reached also when validation returned false, because the value is stored by then. The
        // field is read again, as a handler may have changed it in the meantime.
        m_effects[size_t(binding.extra)](info.read(binding.field));
        return written;
    }
    }
    return false;
}

// The caller has to make sure the setting is an integer one, since the field is written as a
// qint32 without a further check.
bool TPropBase::setIntSetting(int index, qint32 value) {
    const std::shared_ptr<const Shape> held = m_ownShape;
    const Shape* const shape = m_shape;
    const SettingInfo& info = shape->settings[size_t(index)];
    const Binding binding = m_bindings[size_t(index)];
    if (info.access == Access::RangedInteger) {
        // Refused before anything is stored.
        if (value < info.min || value > info.max)
            throw Error(QStringLiteral("%1 %2 is outside %3..%4")
                            .arg(info.name)
                            .arg(value)
                            .arg(info.min)
                            .arg(info.max));
        *static_cast<qint32*>(binding.field) = value;
        // A plain setting ends here: it is neither written to the store nor validated.
        return info.plain ? true : Changed(info.name);
    }
    *static_cast<qint32*>(binding.field) = value;
    return storedField(info, binding);
}

// The callback runs before Changed, so adjustments it makes to the field are what gets written. It
// also runs when a value is loaded from the store. The store is addressed by the accessor where
// there is one.
bool TPropBase::storedField(const SettingInfo& info, const Binding& binding) {
    if (binding.extra >= 0)
        m_afterStore[size_t(binding.extra)]();
    return info.plain ? true : Changed(info.accessor.isEmpty() ? info.name : info.accessor);
}

// Integer settings skip the detour through text. Other kinds get the number as decimal text and
// apply their own parsing, so an enumeration refuses it unless a value has that name.
bool TPropBase::SetPropInt(const QString& name, qint32 value) {
    const int i = findSetting(name);
    if (i < 0)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    const Access access = settingAt(i).access;
    return access == Access::Integer || access == Access::RangedInteger
               ? setIntSetting(i, value)
               : setSetting(i, QString::number(value));
}

// "Name" and "Tag" are left out here, and so from the visible list and from AssignFrom, but they
// can still be read and set by name when declared.
QStringList TPropBase::GetPublishedNames() const {
    const std::vector<SettingInfo>& settings = m_shape->settings;
    QStringList names;
    names.reserve(qsizetype(settings.size()));
    for (const SettingInfo& d : settings) {
        const QString upper = d.name.toUpper();
        if (upper != QLatin1String("NAME") && upper != QLatin1String("TAG"))
            names.append(d.name);
    }
    return names;
}

bool TPropBase::HasSetting(const QString& name) const {
    return findSetting(name) >= 0;
}

SettingKind TPropBase::KindOf(const QString& name) const {
    const int i = findSetting(name);
    if (i < 0)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return settingAt(i).kind;
}

// Null stands both for an unknown name and for a setting without value names, whereas KindOf
// throws for an unknown name.
const EnumInfo* TPropBase::EnumInfoOf(const QString& name) const {
    const int i = findSetting(name);
    return i < 0 ? nullptr : settingAt(i).enumInfo;
}

QString TPropBase::GetPropText(const QString& name) {
    const int i = findSetting(name);
    if (i < 0)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return getSetting(i);
}

bool TPropBase::SetPropText(const QString& name, const QString& text) {
    const int i = findSetting(name);
    if (i < 0)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return setSetting(i, text);
}

// --- change and refresh -----------------------------------------------------------------------------------

bool TPropBase::Changed(const QString& propName) {
    m_lastChanged = propName;
    if (m_loading > 0)
        return true;
    // While this counter is above zero, Refresh returns at once. WriteValue reads the new value
    // back through GetPropText, and a refresh there would put the old stored value over it.
    const int saved = m_inChange;
    ++m_inChange;
    // Writing and validating form one step that OnChangeScope can run inside something of its own.
    // An exception from the write leaves the step and becomes a failed change.
    const auto change = [this, &propName] {
        WriteValue(propName);
        try {
            return Validate(propName);
        } catch (...) {
            // A failing validation handler does not undo a stored value.
            return true;
        }
    };
    bool result = true;
    try {
        result = OnChangeScope ? OnChangeScope(this, propName, change) : change();
    } catch (const Error& e) {
        // Put back before failChange, whose refresh would otherwise be skipped.
        m_inChange = saved;
        return failChange(propName, e.message());
    } catch (const std::exception& e) {
        m_inChange = saved;
        return failChange(propName, QString::fromUtf8(e.what()));
    } catch (...) {
        m_inChange = saved;
        return failChange(propName, QString());
    }
    m_inChange = saved;
    // Cleared even when validation refused the value. So false with an empty LastError means
    // stored but refused, and false with a text means not stored; setSetting relies on the
    // difference.
    m_lastError.clear();
    return result;
}

bool TPropBase::failChange(const QString& propName, const QString& message) {
    m_lastError =
        message.isEmpty() ? QStringLiteral("%1: the value could not be stored").arg(propName) : message;
    // Show what the store holds, not the value that could not be written.
    Refresh(propName);
    // Told last, with LastError already set and the refresh already attempted.
    if (OnError)
        OnError(this, propName, m_lastError);
    return false;
}

// Loads one setting from the store into its field. Errors from the store, and stored text that
// does not parse, end in ReadFailed, which does nothing here, so the caller sees no exception and
// the field keeps its former value.
void TPropBase::Refresh(const QString& propName) {
    if (m_inChange > 0)
        return;
    try {
        QString text;
        if (ReadValue(propName, text)) {
            // While loading, Changed returns before writing, so the value just read is not sent
            // back to the store or validated.
            CounterScope loading(m_loading);
            SetPropText(propName, text);
        }
    } catch (...) {
        ReadFailed(propName);
    }
}

void TPropBase::ReadFailed(const QString&) {}

void TPropBase::WriteValue(const QString& propName) {
    if (!OnWrite)
        return;
    const QString text = GetPropText(propName);
    // The maximum is checked here just for a text whose length escaping changed. With a maximum of
    // 10, a typed text of 10 characters passes even if its escaped form has 15, and one of 11 is
    // refused.
    const QString escaped = XmlEscapeQuotes(text);
    // The maximum counts what the user typed, so escaping must not make a text that fits look too long; the
    // store refuses an escaped form wider than its field.
    if (escaped.size() != text.size() && HasMaxLength(propName) && GetMaxLength(propName, 0) > 0 &&
        text.size() > GetMaxLength(propName, 0)) {
        QString message;
        GetErrorText(propName, ecLength, message);
        // Thrown before OnWrite is called, so the store is untouched; Changed turns the message
        // into LastError.
        throw Error(message.isEmpty() ? QStringLiteral("%1: text too long").arg(propName) : message);
    }
    OnWrite(this, propName, escaped);
}

// False means that no read handler is set, and the field is then left alone. A handler that does
// not fill in the text counts as having read an empty one.
bool TPropBase::ReadValue(const QString& propName, QString& text) {
    if (!OnRead)
        return false;
    QString stored;
    OnRead(this, propName, stored);
    text = XmlUnescapeQuotes(stored);
    return true;
}

// If the handler for A sets B, B is written through its own Changed, but its validation finds no
// handler and returns true, which also keeps two settings that adjust each other from looping.
bool TPropBase::Validate(const QString& propName) {
    if (m_loading > 0 || !OnValidate)
        return true;
    // Changes the handler makes to this object are written but not validated again.
    struct Reattach {
        TPropBase* self;
        ValidateHandler handler;
        // Runs on an exception too, so a failing handler is not lost. It replaces any handler set
        // in the meantime.
        ~Reattach() { self->OnValidate = std::move(handler); }
    } detached{this, std::move(OnValidate)};
    // A moved-from handler is not guaranteed to be empty, so it is emptied explicitly.
    OnValidate = nullptr;
    return detached.handler(this, propName);
}

// Copies values by name in this object's order of declaration. A setting that the source lacks, or
// whose value is refused, is skipped and the rest go on. Values pass through SetPropText, so they
// are written and validated like any other change. Editor kinds, lengths, ranges and error texts
// stay those of this object.
void TPropBase::AssignFrom(TPropBase& source) {
    try {
        for (const QString& name : GetPublishedNames()) {
            try {
                SetPropText(name, source.GetPropText(name));
            } catch (...) {
            }
        }
        // The lists below can come from any source, so the result is not a step that other objects
        // could share.
        metadataChanged();
        writableMeta().captions = source.meta().captions;
        writableMeta().valueCaptions = source.meta().valueCaptions;
        writableMeta().readOnly = source.meta().readOnly;
        writableMeta().hidden = source.meta().hidden;
        writableMeta().hiddenValues = source.meta().hiddenValues;
        writableMeta().marked = source.meta().marked;
        RebuildVisibleList();
    } catch (...) {
    }
}

bool TPropBase::HasCustomCheck(const QString&) {
    return false;
}

bool TPropBase::IsValueInvalid(const QString&, const QString&) {
    return false;
}

void TPropBase::GetHelpTopic(const QString& propName, QString& url) {
    const ProgramValues& pv = programValues();
    QString name = propName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // The parts are joined as they are, so path separators must already be in them. A setting
    // "Baud rate" ends in "Baud_rate.HTM".
    url = QStringLiteral("its:") + pv.programFolder + pv.languagePrefix + pv.helpTopicPrefix + HelpFolder +
          HelpPrefix + name + QStringLiteral(".HTM");
}

void TPropBase::GetErrorText(const QString& propName, uint8_t code, QString& text) {
    text.clear();
    // Scanned by hand because one name can have an entry per code, and a lookup by key would stop
    // at the first. Without a match the text stays empty, which WriteValue takes as the sign to
    // use its own message.
    for (const auto& [name, obj] : meta().errorTexts.entries()) {
        if (obj.code == code && name.compare(propName, Qt::CaseInsensitive) == 0) {
            text = obj.text;
            return;
        }
    }
}

// Allows codes 32 to 255 except the double quote (34) and the apostrophe (39), and everything
// beyond Latin-1. Control characters below 32 stay out.
void TPropBase::GetAllowedChars(const QString&, TCharSet& chars) {
    chars.latin1.reset();
    for (int c = 32; c <= 255; ++c)
        chars.latin1.set(size_t(c));
    chars.latin1.reset(34);
    chars.latin1.reset(39);
    chars.beyondLatin1 = true;
}

// --- metadata ---------------------------------------------------------------------------------------------

bool TPropBase::acceptsMetadata(const char* setter, const QString& name) {
    // Compares with setting names and not with accessors, unlike findSetting, because metadata is
    // looked up under the name. A name declared later is still refused now.
    const uint32_t hash = foldedHash(name);
    for (const SettingInfo& d : m_shape->settings) {
        if (d.nameHash == hash && sameName(d.name, name))
            return true;
    }
    // Called from a constructor, typeid names the class being constructed: the one with the typo.
    const QString where = demangled(typeid(*this).name());
    // Kept with the metadata, so that sharedStep sees the longer list as a change and objects
    // taking the same step get the refusal as well.
    writableMeta().refusedNames.append(name);
    const QByteArray message = QStringLiteral("%1: no setting \"%2\" declared").arg(where, name).toUtf8();
    // Stops a debug build at the misspelt name. With assertions off the macro drops its arguments,
    // hence the unused markers, and the setter simply ignores the name.
    Q_ASSERT_X(false, setter, message.constData());
    Q_UNUSED(setter);
    Q_UNUSED(message);
    return false;
}

// Not a shared step: outside a class metadata build this moves the object to its own copy, even
// when the name is then refused.
void TPropBase::SetCaption(const QString& name, const QString& caption) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetCaption", name))
        return;
    writableMeta().captions.set(name, caption);
}

// Without a registered caption, underscores are shown as spaces and the result is kept. That first
// call changes the metadata, so it can take the object off its shared node; a name without
// underscores is returned without storing anything.
QString TPropBase::GetCaption(const QString& name) {
    if (const QString* caption = meta().captions.find(name))
        return *caption;
    const QString caption = underscoresToSpaces(name);
    if (caption != name) {
        metadataChanged();
        writableMeta().captions.set(name, caption);
    }
    return caption;
}

void TPropBase::SetEnumCaption(const QString& name, const QString& value, const QString& caption) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetEnumCaption", name))
        return;
    // The key is "Name-Value". EnumValueFromCaption splits it at the first hyphen, so the value
    // may contain hyphens but the setting name may not.
    writableMeta().valueCaptions.set(name + QLatin1Char('-') + value, caption);
}

QString TPropBase::GetEnumCaption(const QString& name, const QString& value) {
    const QString key = name + QLatin1Char('-') + value;
    const QString* registered = meta().valueCaptions.find(key);
    const QString result = underscoresToSpaces(registered ? *registered : value);
    // A derived caption is kept so that EnumValueFromCaption can turn it back: once "Key_Switch"
    // has been shown as "Key Switch", that text leads to the value again. HasEnumCaption is true
    // for it from then on.
    if (!registered && result != value) {
        metadataChanged();
        writableMeta().valueCaptions.set(key, result);
    }
    return result;
}

bool TPropBase::HasEnumCaption(const QString& name, const QString& value) const {
    return meta().valueCaptions.contains(name + QLatin1Char('-') + value);
}

// Matches name and caption exactly, case included. A caption that is not registered comes back
// unchanged, so a value shown under its own name passes straight through.
QString TPropBase::EnumValueFromCaption(const QString& name, const QString& caption) const {
    for (const auto& [key, text] : meta().valueCaptions.entries()) {
        const qsizetype dash = key.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        if (key.left(dash) == name && text == caption)
            return key.mid(dash + 1);
    }
    return caption;
}

void TPropBase::SetEditorKind(const QString& name, uint8_t kind) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetEditorKind", name))
        return;
    writableMeta().editorKinds.set(name, kind);
}

uint8_t TPropBase::GetEditorKind(const QString& name) const {
    const uint8_t* kind = meta().editorKinds.find(name);
    // Zero also stands for a setting without a registered kind.
    return kind ? *kind : uint8_t(0);
}

// Marking a name a second time adds nothing, so that step is recorded as one without effect and
// the object stays on its node.
void TPropBase::SetReadOnly(const QString& name) {
    sharedStep(Step::ReadOnly, name, QString(), QStringList(), [&] {
        if (acceptsMetadata("TPropBase::SetReadOnly", name))
            writableMeta().readOnly.add(name);
    });
}

bool TPropBase::IsReadOnly(const QString& name) const {
    return meta().readOnly.contains(name);
}

// The key is "Name|Value". Just the name is checked, so a value outside the enumeration is kept
// too.
void TPropBase::HideEnumValue(const QString& name, const QString& value) {
    sharedStep(Step::HideValue, name, value, QStringList(), [&] {
        if (acceptsMetadata("TPropBase::HideEnumValue", name))
            writableMeta().hiddenValues.add(name + QLatin1Char('|') + value);
    });
}

void TPropBase::ShowEnumValue(const QString& name, const QString& value) {
    sharedStep(Step::ShowValue, name, value, QStringList(), [&] {
        if (acceptsMetadata("TPropBase::ShowEnumValue", name))
            writableMeta().hiddenValues.remove(name + QLatin1Char('|') + value);
    });
}

// The calls in the loop apply directly, so the whole loop is recorded as a single step. A setting
// without value names is left as it is.
void TPropBase::HideAllEnumValues(const QString& name) {
    sharedStep(Step::HideValues, name, QString(), QStringList(), [&] {
        if (!acceptsMetadata("TPropBase::HideAllEnumValues", name))
            return;
        const EnumInfo* info = EnumInfoOf(name);
        if (!info)
            return;
        for (const QString& value : info->names())
            HideEnumValue(name, value);
    });
}

void TPropBase::RestrictEnumValues(const QString& name, const QStringList& allowed) {
    sharedStep(Step::Restrict, name, QString(), allowed, [&] {
        if (!acceptsMetadata("TPropBase::HideAllEnumValues", name)) {
            for (qsizetype i = 0; i < allowed.size(); ++i)
                acceptsMetadata("TPropBase::ShowEnumValue", name);
            return;
        }
        // As hiding all and showing the allowed ones leaves it, touched only where that differs from now:
        // the allowed values gone, and the others there, the missing ones after the rest in their order.
        const QString prefix = name + QLatin1Char('|');
        for (const QString& value : allowed)
            writableMeta().hiddenValues.remove(prefix + value);
        const EnumInfo* info = EnumInfoOf(name);
        if (!info)
            return;
        // For the values None, Key_Switch and Scandinavian with None allowed, None has been taken
        // off the hidden values above, and the other two are added here unless already hidden. If
        // nothing differs, no list is written and the object keeps its node. An empty allowed list
        // hides them all.
        for (const QString& value : info->names()) {
            const bool isAllowed = std::any_of(allowed.begin(), allowed.end(),
                                               [&value](const QString& a) { return sameName(a, value); });
            if (!isAllowed)
                writableMeta().hiddenValues.add(prefix + value);
        }
    });
}

bool TPropBase::IsEnumValueHidden(const QString& name, const QString& value) const {
    return meta().hiddenValues.contains(name + QLatin1Char('|') + value);
}

QStringList TPropBase::HiddenEnumValues(const QString& name) const {
    QStringList values;
    for (const auto& entry : meta().hiddenValues.entries()) {
        const QString& key = entry.first;
        // The separator must stand right after the name, so asking for "Mode" does not pick up the
        // key "Mode2|A". Values come back in the order in which they were hidden.
        if (key.size() > name.size() && key.at(name.size()) == QLatin1Char('|') &&
            QStringView(key).left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            values.append(key.mid(name.size() + 1));
    }
    return values;
}

// A name that is no setting is kept among the hidden names too: hiding is how an owner says a name it may
// declare later must not show.
void TPropBase::HideProperty(const QString& name) {
    sharedStep(Step::HideProperty, name, QString(), QStringList(), [&] {
        if (writableMeta().hidden.add(name))
            RebuildVisibleList();
    });
    // Outside the shared step, because a recorded step skips the change but the listener of this
    // object still has to hear of it. It is called even when the name was already hidden.
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

void TPropBase::ShowProperty(const QString& name, bool show) {
    if (!show) {
        HideProperty(name);
        return;
    }
    // Takes the name off the hidden ones; for a name that is not hidden nothing changes, though
    // the listener is still called.
    sharedStep(Step::ShowProperty, name, QString(), QStringList(), [&] {
        if (writableMeta().hidden.remove(name))
            RebuildVisibleList();
    });
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

// Hides what is visible now, so a setting declared later will show. The list is marked stale after
// the loop and stays steady while it is walked. OnLayoutChanged is not called here.
void TPropBase::HideAll() {
    metadataChanged();
    const int n = VisibleCount();
    for (int i = 0; i < n; ++i)
        writableMeta().hidden.add(m_visible.at(i));
    RebuildVisibleList();
}

void TPropBase::RebuildVisibleList() {
    // Built on first use, so that the settings of the actual class are all declared by then.
    m_visibleDirty = true;
}

// Rebuilds the list when it is stale, so code that indexes m_visible has to call this first, as
// HideAll and VisibleName do.
int TPropBase::VisibleCount() {
    if (m_visibleDirty) {
        m_visible.clear();
        for (const QString& name : GetPublishedNames()) {
            if (!meta().hidden.contains(name))
                m_visible.append(name);
        }
        m_visibleDirty = false;
    }
    return int(m_visible.size());
}

QString TPropBase::VisibleName(int index) {
    if (index < 0 || index >= VisibleCount())
        return QString();
    return m_visible.at(index);
}

void TPropBase::SetMaxLength(const QString& name, qint32 n) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetMaxLength", name))
        return;
    writableMeta().maxLengths.set(name, n);
}

bool TPropBase::HasMaxLength(const QString& name) const {
    return meta().maxLengths.contains(name);
}

// The caller chooses the answer for a missing maximum; WriteValue passes 0 and reads that as no
// limit.
qint32 TPropBase::GetMaxLength(const QString& name, qint32 defaultLength) const {
    const qint32* n = meta().maxLengths.find(name);
    return n ? *n : defaultLength;
}

void TPropBase::SetMinLength(const QString& name, qint32 n) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetMinLength", name))
        return;
    writableMeta().minLengths.set(name, n);
}

qint32 TPropBase::GetMinLength(const QString& name) const {
    const qint32* n = meta().minLengths.find(name);
    // Without a minimum the result lies below any possible length, so a comparison with it passes.
    return n ? *n : -2147483647;
}

void TPropBase::SetMinValue(const QString& name, qint32 n) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetMinValue", name))
        return;
    writableMeta().minValues.set(name, n);
}

// Zero is returned for a missing bound as well as for a bound of zero; HasRange tells whether a
// bound was registered at all.
qint32 TPropBase::GetMinValue(const QString& name) const {
    const qint32* n = meta().minValues.find(name);
    return n ? *n : 0;
}

void TPropBase::SetMaxValue(const QString& name, qint32 n) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetMaxValue", name))
        return;
    writableMeta().maxValues.set(name, n);
}

qint32 TPropBase::GetMaxValue(const QString& name) const {
    const qint32* n = meta().maxValues.find(name);
    return n ? *n : 0;
}

// One bound is enough for true, and the getter of the other then still returns 0.
bool TPropBase::HasRange(const QString& name) const {
    return meta().minValues.contains(name) || meta().maxValues.contains(name);
}

// Entries are told apart by name and code together: a known pair gets the new text in place, and
// another code for the same name is appended beside it.
void TPropBase::SetErrorText(const QString& name, uint8_t code, const QString& text) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetErrorText", name))
        return;
    for (int i = 0; i < meta().errorTexts.count(); ++i) {
        const auto& entry = meta().errorTexts.at(i);
        if (entry.first == name && entry.second.code == code) {
            writableMeta().errorTexts.valueAt(i).text = text;
            return;
        }
    }
    writableMeta().errorTexts.append(name, TErrorObj{code, text});
}

// Marking twice or unmarking an unmarked name leaves the list as it is, but outside a build the
// object still leaves its shared node.
void TPropBase::SetMarked(const QString& name, bool on) {
    metadataChanged();
    if (!acceptsMetadata("TPropBase::SetMarked", name))
        return;
    if (on)
        writableMeta().marked.add(name);
    else
        writableMeta().marked.remove(name);
}

bool TPropBase::IsMarked(const QString& name) const {
    return meta().marked.contains(name);
}

} // namespace q4726
