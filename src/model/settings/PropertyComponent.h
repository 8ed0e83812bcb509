#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <functional>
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
    // The setters below take only the names of declared settings (compared without regard to case): any
    // other name is a typo that would leave the metadata unused. It fails an assertion in debug builds and
    // is otherwise ignored, and recorded either way. Hiding and showing take any name (a name that is no
    // setting is kept among the hidden names).
    const QStringList& RefusedNames() const { return m_refusedNames; }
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
    bool IsEnumValueHidden(const QString& name, const QString& value) const;
    // The values of the setting that are hidden, in the order they were hidden.
    QStringList HiddenEnumValues(const QString& name) const;
    void HideProperty(const QString& name);
    void ShowProperty(const QString& name, bool show);
    void HideAll();
    bool IsHidden(const QString& name) const { return m_hidden.contains(name); }
    int VisibleCount();
    QString VisibleName(int index);
    int HiddenCount() const { return m_hidden.count(); }
    QString HiddenName(int index) const { return m_hidden.at(index).first; }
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

    // A read from the store failed (no such value, a conversion error); the base keeps the previous
    // value. Objects shared between rows override this so as not to show another row's value.
    virtual void ReadFailed(const QString& propName);

    void RebuildVisibleList();

private:
    const SettingDesc* findSetting(const QString& name) const;
    // False, with the name recorded, for a name no setting was declared under.
    bool acceptsMetadata(const char* setter, const QString& name);
    void addEnumSetting(const QString& name, const EnumInfo& info, std::function<int()> read,
                        std::function<void(int)> write, SettingOptions options);
    bool failChange(const QString& propName, const QString& message);

    std::vector<SettingDesc> m_settings;

    QStringList m_visible;
    bool m_visibleDirty = true;
    MetaList<QString> m_captions;
    MetaList<QString> m_valueCaptions;
    MetaList<uint8_t> m_editorKinds;
    MetaList<char> m_readOnly;
    MetaList<char> m_hidden;
    MetaList<char> m_hiddenValues;
    MetaList<qint32> m_maxLengths;
    MetaList<qint32> m_minLengths;
    MetaList<qint32> m_minValues;
    MetaList<qint32> m_maxValues;
    MetaList<TErrorObj> m_errorTexts;
    MetaList<char> m_marked;
    QStringList m_refusedNames;

    int m_inChange = 0;
    int m_loading = 0;
    QString m_lastChanged;
    QString m_lastError;
};

// Strict decimal 32-bit integer; throws q4726::Error on anything else.
qint32 settingTextToInt(const QString& text);

template <typename E>
void TPropBase::AddEnum(const QString& name, E* field, SettingOptions options) {
    using U = std::underlying_type_t<E>;
    addEnumSetting(
        name, enumInfo<E>(), [field] { return int(static_cast<U>(*field)); },
        [field](int v) { *field = static_cast<E>(static_cast<U>(v)); }, std::move(options));
}

} // namespace q4726
