#include "model/settings/PropertyComponent.h"

#include <cstdlib>
#include <cxxabi.h>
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
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

QString underscoresToSpaces(QString text) {
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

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

TPropBase::TPropBase(QObject* owner) : QObject(owner) {}

TPropBase::~TPropBase() = default;

// --- settings table ---------------------------------------------------------------------------------------

void TPropBase::AddSetting(SettingDesc desc) {
    m_settings.push_back(std::move(desc));
    m_visibleDirty = true;
}

void TPropBase::AddText(const QString& name, QString* field, SettingOptions options) {
    const QString accessor = options.accessor.isEmpty() ? name : options.accessor;
    SettingDesc d;
    d.name = name;
    d.accessor = options.accessor;
    d.kind = SettingKind::Text;
    d.get = [this, field, accessor, plain = options.plain] {
        if (!plain)
            Refresh(accessor);
        return *field;
    };
    d.set = [this, field, accessor, options](const QString& text) {
        *field = text;
        if (options.afterStore)
            options.afterStore();
        return options.plain ? true : Changed(accessor);
    };
    AddSetting(std::move(d));
}

void TPropBase::AddInteger(const QString& name, qint32* field, SettingOptions options) {
    const QString accessor = options.accessor.isEmpty() ? name : options.accessor;
    SettingDesc d;
    d.name = name;
    d.accessor = options.accessor;
    d.kind = SettingKind::Integer;
    d.get = [this, field, accessor, plain = options.plain] {
        if (!plain)
            Refresh(accessor);
        return QString::number(*field);
    };
    d.set = [this, field, accessor, options](const QString& text) {
        *field = settingTextToInt(text);
        if (options.afterStore)
            options.afterStore();
        return options.plain ? true : Changed(accessor);
    };
    AddSetting(std::move(d));
}

void TPropBase::addEnumSetting(const QString& name, const EnumInfo& info, std::function<int()> read,
                               std::function<void(int)> write, SettingOptions options) {
    const QString accessor = options.accessor.isEmpty() ? name : options.accessor;
    SettingDesc d;
    d.name = name;
    d.accessor = options.accessor;
    d.kind = SettingKind::Enumeration;
    d.enumInfo = &info;
    d.get = [this, read, accessor, &info, plain = options.plain] {
        if (!plain)
            Refresh(accessor);
        return info.nameOf(read());
    };
    d.set = [this, write, accessor, &info, options](const QString& text) {
        write(info.valueOf(text));
        if (options.afterStore)
            options.afterStore();
        return options.plain ? true : Changed(accessor);
    };
    AddSetting(std::move(d));
}

const SettingDesc* TPropBase::findSetting(const QString& name) const {
    for (const SettingDesc& d : m_settings) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    }
    // A store step names the setting the way its accessor spells it.
    for (const SettingDesc& d : m_settings) {
        if (!d.accessor.isEmpty() && d.accessor.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

QStringList TPropBase::GetPublishedNames() const {
    QStringList names;
    names.reserve(qsizetype(m_settings.size()));
    for (const SettingDesc& d : m_settings) {
        const QString upper = d.name.toUpper();
        if (upper != QLatin1String("NAME") && upper != QLatin1String("TAG"))
            names.append(d.name);
    }
    return names;
}

bool TPropBase::HasSetting(const QString& name) const {
    return findSetting(name) != nullptr;
}

SettingKind TPropBase::KindOf(const QString& name) const {
    const SettingDesc* d = findSetting(name);
    if (!d)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return d->kind;
}

const EnumInfo* TPropBase::EnumInfoOf(const QString& name) const {
    const SettingDesc* d = findSetting(name);
    return d ? d->enumInfo : nullptr;
}

QString TPropBase::GetPropText(const QString& name) {
    const SettingDesc* d = findSetting(name);
    if (!d)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return d->get();
}

bool TPropBase::SetPropText(const QString& name, const QString& text) {
    const SettingDesc* d = findSetting(name);
    if (!d)
        throw Error(QStringLiteral("Unknown property %1").arg(name));
    return d->set(text);
}

// --- change and refresh -----------------------------------------------------------------------------------

bool TPropBase::Changed(const QString& propName) {
    m_lastChanged = propName;
    if (m_loading > 0)
        return true;
    const int saved = m_inChange;
    ++m_inChange;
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
    m_lastError.clear();
    return result;
}

bool TPropBase::failChange(const QString& propName, const QString& message) {
    m_lastError =
        message.isEmpty() ? QStringLiteral("%1: the value could not be stored").arg(propName) : message;
    // Show what the store holds, not the value that could not be written.
    Refresh(propName);
    if (OnError)
        OnError(this, propName, m_lastError);
    return false;
}

void TPropBase::Refresh(const QString& propName) {
    if (m_inChange > 0)
        return;
    try {
        QString text;
        if (ReadValue(propName, text)) {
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
    const QString escaped = XmlEscapeQuotes(text);
    // The maximum counts what the user typed, so escaping must not make a text that fits look too long; the
    // store refuses an escaped form wider than its field.
    if (escaped.size() != text.size() && HasMaxLength(propName) && GetMaxLength(propName, 0) > 0 &&
        text.size() > GetMaxLength(propName, 0)) {
        QString message;
        GetErrorText(propName, ecLength, message);
        throw Error(message.isEmpty() ? QStringLiteral("%1: text too long").arg(propName) : message);
    }
    OnWrite(this, propName, escaped);
}

bool TPropBase::ReadValue(const QString& propName, QString& text) {
    if (!OnRead)
        return false;
    QString stored;
    OnRead(this, propName, stored);
    text = XmlUnescapeQuotes(stored);
    return true;
}

bool TPropBase::Validate(const QString& propName) {
    if (m_loading > 0 || !OnValidate)
        return true;
    // Changes the handler makes to this object are written but not validated again.
    struct Reattach {
        TPropBase* self;
        ValidateHandler handler;
        ~Reattach() { self->OnValidate = std::move(handler); }
    } detached{this, std::move(OnValidate)};
    OnValidate = nullptr;
    return detached.handler(this, propName);
}

void TPropBase::AssignFrom(TPropBase& source) {
    try {
        for (const QString& name : GetPublishedNames()) {
            try {
                SetPropText(name, source.GetPropText(name));
            } catch (...) {
            }
        }
        m_captions = source.m_captions;
        m_valueCaptions = source.m_valueCaptions;
        m_readOnly = source.m_readOnly;
        m_hidden = source.m_hidden;
        m_hiddenValues = source.m_hiddenValues;
        m_marked = source.m_marked;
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
    url = QStringLiteral("its:") + pv.programFolder + pv.languagePrefix + pv.helpTopicPrefix + HelpFolder +
          HelpPrefix + name + QStringLiteral(".HTM");
}

void TPropBase::GetErrorText(const QString& propName, uint8_t code, QString& text) {
    text.clear();
    for (const auto& [name, obj] : m_errorTexts.entries()) {
        if (obj.code == code && name.compare(propName, Qt::CaseInsensitive) == 0) {
            text = obj.text;
            return;
        }
    }
}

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
    for (const SettingDesc& d : m_settings) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    // Called from a constructor, typeid names the class being constructed: the one with the typo.
    const QString where = demangled(typeid(*this).name());
    m_refusedNames.append(name);
    const QByteArray message = QStringLiteral("%1: no setting \"%2\" declared").arg(where, name).toUtf8();
    Q_ASSERT_X(false, setter, message.constData());
    Q_UNUSED(setter);
    Q_UNUSED(message);
    return false;
}

void TPropBase::SetCaption(const QString& name, const QString& caption) {
    if (!acceptsMetadata("TPropBase::SetCaption", name))
        return;
    m_captions.set(name, caption);
}

QString TPropBase::GetCaption(const QString& name) {
    if (const QString* caption = m_captions.find(name))
        return *caption;
    const QString caption = underscoresToSpaces(name);
    if (caption != name)
        m_captions.set(name, caption);
    return caption;
}

void TPropBase::SetEnumCaption(const QString& name, const QString& value, const QString& caption) {
    if (!acceptsMetadata("TPropBase::SetEnumCaption", name))
        return;
    m_valueCaptions.set(name + QLatin1Char('-') + value, caption);
}

QString TPropBase::GetEnumCaption(const QString& name, const QString& value) {
    const QString key = name + QLatin1Char('-') + value;
    const QString* registered = m_valueCaptions.find(key);
    const QString result = underscoresToSpaces(registered ? *registered : value);
    if (!registered && result != value)
        m_valueCaptions.set(key, result);
    return result;
}

bool TPropBase::HasEnumCaption(const QString& name, const QString& value) const {
    return m_valueCaptions.contains(name + QLatin1Char('-') + value);
}

QString TPropBase::EnumValueFromCaption(const QString& name, const QString& caption) const {
    for (const auto& [key, text] : m_valueCaptions.entries()) {
        const qsizetype dash = key.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        if (key.left(dash) == name && text == caption)
            return key.mid(dash + 1);
    }
    return caption;
}

void TPropBase::SetEditorKind(const QString& name, uint8_t kind) {
    if (!acceptsMetadata("TPropBase::SetEditorKind", name))
        return;
    m_editorKinds.set(name, kind);
}

uint8_t TPropBase::GetEditorKind(const QString& name) const {
    const uint8_t* kind = m_editorKinds.find(name);
    return kind ? *kind : uint8_t(0);
}

void TPropBase::SetReadOnly(const QString& name) {
    if (!acceptsMetadata("TPropBase::SetReadOnly", name))
        return;
    m_readOnly.add(name);
}

bool TPropBase::IsReadOnly(const QString& name) const {
    return m_readOnly.contains(name);
}

void TPropBase::HideEnumValue(const QString& name, const QString& value) {
    if (!acceptsMetadata("TPropBase::HideEnumValue", name))
        return;
    m_hiddenValues.add(name + QLatin1Char('|') + value);
}

void TPropBase::ShowEnumValue(const QString& name, const QString& value) {
    if (!acceptsMetadata("TPropBase::ShowEnumValue", name))
        return;
    m_hiddenValues.remove(name + QLatin1Char('|') + value);
}

void TPropBase::HideAllEnumValues(const QString& name) {
    if (!acceptsMetadata("TPropBase::HideAllEnumValues", name))
        return;
    const EnumInfo* info = EnumInfoOf(name);
    if (!info)
        return;
    for (const QString& value : info->names())
        HideEnumValue(name, value);
}

bool TPropBase::IsEnumValueHidden(const QString& name, const QString& value) const {
    return m_hiddenValues.contains(name + QLatin1Char('|') + value);
}

QStringList TPropBase::HiddenEnumValues(const QString& name) const {
    QStringList values;
    for (const auto& entry : m_hiddenValues.entries()) {
        const QString& key = entry.first;
        if (key.size() > name.size() && key.at(name.size()) == QLatin1Char('|') &&
            QStringView(key).left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            values.append(key.mid(name.size() + 1));
    }
    return values;
}

// A name that is no setting is kept among the hidden names too: hiding is how an owner says a name it may
// declare later must not show.
void TPropBase::HideProperty(const QString& name) {
    if (m_hidden.add(name))
        RebuildVisibleList();
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

void TPropBase::ShowProperty(const QString& name, bool show) {
    if (!show) {
        HideProperty(name);
        return;
    }
    if (m_hidden.remove(name))
        RebuildVisibleList();
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

void TPropBase::HideAll() {
    const int n = VisibleCount();
    for (int i = 0; i < n; ++i)
        m_hidden.add(m_visible.at(i));
    RebuildVisibleList();
}

void TPropBase::RebuildVisibleList() {
    // Built on first use, so that the settings of the actual class are all declared by then.
    m_visibleDirty = true;
}

int TPropBase::VisibleCount() {
    if (m_visibleDirty) {
        m_visible.clear();
        for (const QString& name : GetPublishedNames()) {
            if (!m_hidden.contains(name))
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
    if (!acceptsMetadata("TPropBase::SetMaxLength", name))
        return;
    m_maxLengths.set(name, n);
}

bool TPropBase::HasMaxLength(const QString& name) const {
    return m_maxLengths.contains(name);
}

qint32 TPropBase::GetMaxLength(const QString& name, qint32 defaultLength) const {
    const qint32* n = m_maxLengths.find(name);
    return n ? *n : defaultLength;
}

void TPropBase::SetMinLength(const QString& name, qint32 n) {
    if (!acceptsMetadata("TPropBase::SetMinLength", name))
        return;
    m_minLengths.set(name, n);
}

qint32 TPropBase::GetMinLength(const QString& name) const {
    const qint32* n = m_minLengths.find(name);
    return n ? *n : -2147483647;
}

void TPropBase::SetMinValue(const QString& name, qint32 n) {
    if (!acceptsMetadata("TPropBase::SetMinValue", name))
        return;
    m_minValues.set(name, n);
}

qint32 TPropBase::GetMinValue(const QString& name) const {
    const qint32* n = m_minValues.find(name);
    return n ? *n : 0;
}

void TPropBase::SetMaxValue(const QString& name, qint32 n) {
    if (!acceptsMetadata("TPropBase::SetMaxValue", name))
        return;
    m_maxValues.set(name, n);
}

qint32 TPropBase::GetMaxValue(const QString& name) const {
    const qint32* n = m_maxValues.find(name);
    return n ? *n : 0;
}

bool TPropBase::HasRange(const QString& name) const {
    return m_minValues.contains(name) || m_maxValues.contains(name);
}

void TPropBase::SetErrorText(const QString& name, uint8_t code, const QString& text) {
    if (!acceptsMetadata("TPropBase::SetErrorText", name))
        return;
    for (int i = 0; i < m_errorTexts.count(); ++i) {
        auto& entry = m_errorTexts.at(i);
        if (entry.first == name && entry.second.code == code) {
            entry.second.text = text;
            return;
        }
    }
    m_errorTexts.append(name, TErrorObj{code, text});
}

void TPropBase::SetMarked(const QString& name, bool on) {
    if (!acceptsMetadata("TPropBase::SetMarked", name))
        return;
    if (on)
        m_marked.add(name);
    else
        m_marked.remove(name);
}

bool TPropBase::IsMarked(const QString& name) const {
    return m_marked.contains(name);
}

} // namespace q4726
