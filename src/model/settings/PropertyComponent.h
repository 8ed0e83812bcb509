#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "model/settings/EnumInfo.h"
#include "model/settings/MetaList.h"

namespace q4726 {

class TPropBase;

enum class SettingKind : uint8_t { Text, Integer, Enumeration };

// One setting of a property class. `get` runs the class's getter and gives the value as text; `set` converts
// the text (throwing q4726::Error on junk) and runs the setter, giving the setter's change result.
struct SettingDesc {
    QString name;
    // The name the accessors pass to Refresh and Changed; empty when it is the setting's name.
    QString accessor;
    SettingKind kind = SettingKind::Text;
    const EnumInfo* enumInfo = nullptr;
    std::function<QString()> get;
    std::function<bool(const QString&)> set;
};

// How the standard accessors of a stored field behave.
struct SettingOptions {
    // The name the accessors pass to Refresh and Changed, when it is spelled differently from the setting.
    QString accessor;
    // Runs after the field was stored and before the change is written, also when a value is loaded.
    std::function<void()> afterStore;
    // A plain field: its accessors neither read nor write the store.
    bool plain = false;
};

// Characters a text setting may hold. Codes up to 255 are listed one by one; every character above
// follows `beyondLatin1`, since the file writer keeps those as character references.
struct TCharSet {
    std::bitset<256> latin1;
    bool beyondLatin1 = false;
    bool allows(QChar c) const { return c.unicode() < 256 ? latin1.test(c.unicode()) : beyondLatin1; }
};

// Error codes of the setting checks.
enum TErrorCode : uint8_t { ecLength = 0, ecBelowMin = 1, ecAboveMax = 2, ecCustom = 3 };

struct TErrorObj {
    uint8_t code = 0;
    QString text;
};

// Editor kinds the model gives; 0 means an editor chosen by the setting's type.
enum TEditorKind : uint8_t {
    ekDefault = 0,
    ekMemo = 1,
    ekTimeOfDay = 6,
    ekFourOctets = 8,
    ekName = 16,
    ekPassword = 18,
};

// Base of every configurable element: settings read and written by name as text through the owner's
// handlers, with the metadata the inspector and its editors read.
class TPropBase : public QObject {
    struct Metadata;
    struct MetaNode;
    struct Shape;

public:
    using ReadHandler = std::function<void(TPropBase* sender, const QString& propName, QString& text)>;
    using WriteHandler = std::function<bool(TPropBase* sender, const QString& propName, const QString& text)>;
    using ValidateHandler = std::function<bool(TPropBase* sender, const QString& propName)>;
    using EditingHandler =
        std::function<void(TPropBase* sender, const QString& propName, const QString& text)>;
    using LayoutHandler = std::function<void(TPropBase* sender)>;
    using EditDoneHandler = std::function<void(TPropBase* sender, const QString& propName)>;
    using ErrorHandler =
        std::function<void(TPropBase* sender, const QString& propName, const QString& message)>;
    using ChangeScopeHandler =
        std::function<bool(TPropBase* sender, const QString& propName, const std::function<bool()>& change)>;

    explicit TPropBase(QObject* owner = nullptr);
    ~TPropBase() override;
    TPropBase(const TPropBase&) = delete;
    TPropBase& operator=(const TPropBase&) = delete;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // The owner's handlers.
    WriteHandler OnWrite;
    ReadHandler OnRead;
    ValidateHandler OnValidate;
    EditingHandler OnEditing;
    LayoutHandler OnLayoutChanged;
    // Raised by an editor after its commit passed its checks.
    EditDoneHandler OnEditDone;
    // Raised when a change could not be stored; the setting shows the stored value again.
    ErrorHandler OnError;
    // Runs one change, its write and its validation, and gives its result: an owner whose validation writes
    // the same file again gathers both into one write here. What it throws fails the change as a failed
    // write does.
    ChangeScopeHandler OnChangeScope;

    QString HelpFolder;
    QString HelpPrefix;

    // --- settings by name ---------------------------------------------------------------------------
    // Settings in declaration order, base class first.
    QStringList GetPublishedNames() const;
    bool HasSetting(const QString& name) const;
    SettingKind KindOf(const QString& name) const;         // throws for an unknown name
    const EnumInfo* EnumInfoOf(const QString& name) const; // null unless an enumeration
    QString GetPropText(const QString& name);              // runs the getter; throws for an unknown name
    // Runs the setter; throws for an unknown name or a text that does not convert. False when the change
    // was not stored.
    bool SetPropText(const QString& name, const QString& text);
    // SetPropText with the number's text, without the text for an integer setting.
    bool SetPropInt(const QString& name, qint32 value);

    // --- the change and refresh steps ---------------------------------------------------------------
    virtual void WriteValue(const QString& propName);
    virtual bool ReadValue(const QString& propName, QString& text);
    virtual bool Changed(const QString& propName);
    virtual void Refresh(const QString& propName);
    virtual bool Validate(const QString& propName);
    virtual void AssignFrom(TPropBase& source);
    virtual bool HasCustomCheck(const QString& propName);
    virtual bool IsValueInvalid(const QString& propName, const QString& text);
    virtual void GetHelpTopic(const QString& propName, QString& url);
    virtual void GetErrorText(const QString& propName, uint8_t code, QString& text);
    virtual void GetAllowedChars(const QString& propName, TCharSet& chars);

    QString LastChanged() const { return m_lastChanged; }
    // The message of the latest change that could not be stored; empty after a stored one.
    QString LastError() const { return m_lastError; }
    bool IsChanging() const { return m_inChange > 0; }
    bool IsLoading() const { return m_loading > 0; }

    // --- metadata -----------------------------------------------------------------------------------
    // What one constructor gives every object of its class: the first object builds it, and the next ones
    // take what the first built when they start from the same metadata (and name the same variant).
    class ClassMetadata {
    public:
        ClassMetadata() = default;
        ClassMetadata(const ClassMetadata&) = delete;
        ClassMetadata& operator=(const ClassMetadata&) = delete;

    private:
        friend class TPropBase;
        struct Built {
            std::shared_ptr<const MetaNode> from;
            QString variant;
            std::shared_ptr<const MetaNode> to;
        };
        std::mutex m_lock;
        std::vector<Built> m_built;
    };
    // Whether objects take their class's metadata (the default) or every object builds its own, as a
    // reference for comparing answers; objects made before a change keep what they have.
    static void SetClassMetadataShared(bool shared);
    static bool ClassMetadataShared();

    // The setters below take only the names of declared settings (compared without regard to case): any
    // other name is a typo that would leave the metadata unused. It fails an assertion in debug builds and
    // is otherwise ignored, and recorded either way. Hiding and showing take any name (a name that is no
    // setting is kept among the hidden names).
    const QStringList& RefusedNames() const { return meta().refusedNames; }
    void SetCaption(const QString& name, const QString& caption);
    QString GetCaption(const QString& name);
    void SetEnumCaption(const QString& name, const QString& value, const QString& caption);
    QString GetEnumCaption(const QString& name, const QString& value);
    // Whether a caption is registered for the value; registers nothing.
    bool HasEnumCaption(const QString& name, const QString& value) const;
    QString EnumValueFromCaption(const QString& name, const QString& caption) const;
    void SetEditorKind(const QString& name, uint8_t kind);
    uint8_t GetEditorKind(const QString& name) const;
    void SetReadOnly(const QString& name);
    bool IsReadOnly(const QString& name) const;
    void HideEnumValue(const QString& name, const QString& value);
    void ShowEnumValue(const QString& name, const QString& value);
    void HideAllEnumValues(const QString& name);
    // Hides every value of the setting but the allowed ones: the same as HideAllEnumValues and then
    // ShowEnumValue for each allowed one, in one step.
    void RestrictEnumValues(const QString& name, const QStringList& allowed);
    bool IsEnumValueHidden(const QString& name, const QString& value) const;
    // The values of the setting that are hidden, in the order they were hidden.
    QStringList HiddenEnumValues(const QString& name) const;
    void HideProperty(const QString& name);
    void ShowProperty(const QString& name, bool show);
    void HideAll();
    bool IsHidden(const QString& name) const { return meta().hidden.contains(name); }
    int VisibleCount();
    QString VisibleName(int index);
    int HiddenCount() const { return meta().hidden.count(); }
    QString HiddenName(int index) const { return meta().hidden.at(index).first; }
    void SetMaxLength(const QString& name, qint32 n);
    bool HasMaxLength(const QString& name) const;
    qint32 GetMaxLength(const QString& name, qint32 defaultLength) const;
    void SetMinLength(const QString& name, qint32 n);
    qint32 GetMinLength(const QString& name) const;
    void SetMinValue(const QString& name, qint32 n);
    qint32 GetMinValue(const QString& name) const;
    void SetMaxValue(const QString& name, qint32 n);
    qint32 GetMaxValue(const QString& name) const;
    bool HasRange(const QString& name) const;
    void SetErrorText(const QString& name, uint8_t code, const QString& text);
    void SetMarked(const QString& name, bool on);
    bool IsMarked(const QString& name) const;

protected:
    // Declares settings; derived constructors call these after the base's, in display order.
    void AddSetting(SettingDesc desc);
    void AddText(const QString& name, QString* field, SettingOptions options = {});
    void AddInteger(const QString& name, qint32* field, SettingOptions options = {});
    template <typename E>
    void AddEnum(const QString& name, E* field, SettingOptions options = {});
    // An integer setting kept within the limits: a value outside them is refused with q4726::Error. A
    // plain one is neither read from nor written to the store.
    void AddRangedInteger(const QString& name, qint32* field, qint32 min, qint32 max, bool plain);
    // An enumeration setting whose setter has further effects (a callable taking the value), run after the
    // value was stored and written, and also when a value is loaded; they are skipped when the value could
    // not be written.
    template <typename E, typename Effects>
    void AddEnumWithEffects(const QString& name, E* field, Effects effects);

    // The accessors' steps, for classes that write their own getters and setters.
    template <typename T>
    const T& ReadField(const QString& accessor, const T& field) {
        Refresh(accessor);
        return field;
    }
    template <typename T>
    bool StoreField(const QString& accessor, T& field, T value) {
        field = std::move(value);
        return Changed(accessor);
    }

    // In a constructor, around the metadata that is the same for every object of the class:
    //     static ClassMetadata s_metadata;
    //     if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) { ...the setters... }
    // The block must depend on nothing but the settings the constructor declared and the variant.
    class ClassMetadataScope {
    public:
        ClassMetadataScope(TPropBase& object, ClassMetadata& cache, QString variant = QString());
        ~ClassMetadataScope();
        ClassMetadataScope(const ClassMetadataScope&) = delete;
        ClassMetadataScope& operator=(const ClassMetadataScope&) = delete;
        bool mustBuild() const { return m_build; }

    private:
        TPropBase& m_object;
        ClassMetadata& m_cache;
        QString m_variant;
        std::shared_ptr<const MetaNode> m_from;
        bool m_build = true;
        bool m_record = false;
        int m_exceptions = 0;
    };

    // A read from the store failed (no such value, a conversion error); the base keeps the previous
    // value. Objects shared between rows override this so as not to show another row's value.
    virtual void ReadFailed(const QString& propName);

    void RebuildVisibleList();

private:
    // How a setting reaches its value: through the object's own accessors, or the standard steps over a
    // field of the object.
    enum class Access : uint8_t { Custom, Text, Integer, Enum, RangedInteger, EnumWithEffects };
    using EnumRead = int (*)(const void* field);
    using EnumWrite = void (*)(void* field, int value);
    // What a setting is, the same for every object of a class; the settings of a class are shared.
    struct SettingInfo {
        QString name;
        QString accessor;
        SettingKind kind = SettingKind::Text;
        const EnumInfo* enumInfo = nullptr;
        Access access = Access::Custom;
        bool plain = false;
        EnumRead read = nullptr;
        EnumWrite write = nullptr;
        qint32 min = 0;
        qint32 max = 0;
        uint32_t nameHash = 0;
        uint32_t accessorHash = 0;
    };
    // Where one setting of this object keeps its value: the field, and the index of its own accessors,
    // after-store step or effects.
    struct Binding {
        void* field = nullptr;
        int extra = -1;
    };
    struct CustomAccess {
        std::function<QString()> get;
        std::function<bool(const QString&)> set;
    };

    template <typename E>
    static int readEnum(const void* field) {
        return int(static_cast<std::underlying_type_t<E>>(*static_cast<const E*>(field)));
    }
    template <typename E>
    static void writeEnum(void* field, int value) {
        *static_cast<E*>(field) = static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
    }

    static const Shape* emptyShape();
    // A setting as declared, before it is found among the shapes (or a new shape is made for it).
    struct SettingKey {
        const QString& name;
        const QString& accessor;
        SettingKind kind;
        const EnumInfo* enumInfo;
        Access access;
        bool plain;
        EnumRead read;
        EnumWrite write;
        qint32 min;
        qint32 max;
    };
    void addSetting(const SettingKey& key, void* field, int extra);
    void addStandard(Access access, const QString& name, void* field, SettingOptions options,
                     const EnumInfo* info = nullptr, EnumRead read = nullptr, EnumWrite write = nullptr);
    void addEnumWithEffects(const QString& name, const EnumInfo& info, void* field, EnumRead read,
                            EnumWrite write, std::function<void(int)> effects);
    // The index of the setting, -1 for none.
    int findSetting(const QString& name) const;
    const SettingInfo& settingAt(int index) const;
    QString getSetting(int index);
    bool setSetting(int index, const QString& text);
    bool setIntSetting(int index, qint32 value);
    // After a standard field was stored: its after-store step, then the change written unless plain.
    bool storedField(const SettingInfo& info, const Binding& binding);
    // False, with the name recorded, for a name no setting was declared under.
    bool acceptsMetadata(const char* setter, const QString& name);
    bool failChange(const QString& propName, const QString& message);

    const Shape* m_shape;
    std::shared_ptr<const Shape> m_ownShape; // the shape, when it is not kept
    std::vector<Binding> m_bindings;
    std::vector<CustomAccess> m_custom;
    std::vector<std::function<void()>> m_afterStore;
    std::vector<std::function<void(int)>> m_effects;

    QStringList m_visible;
    bool m_visibleDirty = true;
    // The lists share their entries with every copy until changed: an object starts with its class's.
    struct Metadata {
        MetaList<QString> captions;
        MetaList<QString> valueCaptions;
        MetaList<uint8_t> editorKinds;
        MetaList<char> readOnly;
        MetaList<char> hidden;
        MetaList<char> hiddenValues;
        MetaList<qint32> maxLengths;
        MetaList<qint32> minLengths;
        MetaList<qint32> minValues;
        MetaList<qint32> maxValues;
        MetaList<TErrorObj> errorTexts;
        MetaList<char> marked;
        QStringList refusedNames;
    };
    // Called by every step that may change the metadata: from then on the object's metadata is its own.
    void metadataChanged();
    // The object's metadata: its own once changed, else its node's, which it then does not copy.
    const Metadata& meta() const;
    Metadata& writableMeta();
    // The node dropped, the metadata kept as the object's own.
    void dropNode();
    // A change that objects of a class make alike (hiding, showing, restricting): from metadata shared with
    // other objects, the same change by an object of the same class gives metadata shared with them too.
    // `change` changes the metadata; what it gave is remembered for the next object.
    enum class Step : uint8_t {
        HideProperty,
        ShowProperty,
        ReadOnly,
        HideValue,
        ShowValue,
        HideValues,
        Restrict
    };
    template <typename Change>
    void sharedStep(Step step, const QString& name, const QString& value, const QStringList& values,
                    Change&& change);

    Metadata m_meta;
    // The shared metadata the object holds unchanged; null once the object changed its own otherwise.
    std::shared_ptr<const MetaNode> m_node;
    bool m_metaOwn = false; // m_meta holds the metadata; else m_node does
    int m_buildingClassMetadata = 0;

    int m_inChange = 0;
    int m_loading = 0;
    QString m_lastChanged;
    QString m_lastError;
};

// Strict decimal 32-bit integer; throws q4726::Error on anything else.
qint32 settingTextToInt(const QString& text);

template <typename E>
void TPropBase::AddEnum(const QString& name, E* field, SettingOptions options) {
    addStandard(Access::Enum, name, field, std::move(options), &enumInfo<E>(), &readEnum<E>, &writeEnum<E>);
}

template <typename E, typename Effects>
void TPropBase::AddEnumWithEffects(const QString& name, E* field, Effects effects) {
    addEnumWithEffects(name, enumInfo<E>(), field, &readEnum<E>, &writeEnum<E>,
                       [effects = std::move(effects)](int value) {
                           effects(static_cast<E>(static_cast<std::underlying_type_t<E>>(value)));
                       });
}

} // namespace q4726
