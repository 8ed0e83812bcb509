/*
 * Defines the settings of the panel object and the links between them. The loop count moves the
 * upper limit of the initial zone, and the key switch and the networking mode each show or hide a
 * dependent row; these settings go through accessor pairs so that a change runs the extra step.
 * The constructor registers the settings, runs setters for the starting values, and then sets
 * limits, captions and error texts as class metadata. The password is restricted to digits on
 * input and checked again before it is written.
 */
#include "model/groups/PropPanel4726_2.h"

#include "model/project/DefaultPasswords.h"
#include "model/settings/SettingAccessors.h"

namespace q4726 {

namespace {

const QString kPassword = QStringLiteral("Password");
const QString kInitialZone = QStringLiteral("Initial_Zone");

// Takes UTF-16 because the messages can hold accented letters. %1 becomes the low bound and %2 the
// high one, so 1 and 32 give "entre 1 e 32".
QString rangeText(const char16_t* pattern, qint32 low, qint32 high) {
    return QString::fromUtf16(pattern).arg(low).arg(high);
}

} // namespace

TPropPanel4726_2::TPropPanel4726_2(QObject* owner) : TPropBase(owner) {
    const SettingOptions plain{QString(), {}, true};
    AddSetting(integerSetting(
        QStringLiteral("Panel_ID"), [this] { return panelId(); },
        [this](qint32 v) { return setPanelId(v); }));
    AddSetting(textSetting(
        QStringLiteral("Panel_Name"), [this] { return panelName(); },
        [this](const QString& v) { return setPanelName(v); }));
    AddSetting(enumSetting<TPanelType>(
        QStringLiteral("Panel_Type"), [this] { return panelType(); },
        [this](TPanelType v) { return setPanelType(v); }));
    AddText(QStringLiteral("Revision"), &m_revision);
    AddSetting(enumSetting<TCurrentLanguage>(
        QStringLiteral("Language"), [this] { return language(); },
        [this](TCurrentLanguage v) { return setLanguage(v); }));
    AddSetting(textSetting(
        kPassword, [this] { return password(); }, [this](const QString& v) { return setPassword(v); }));
    AddSetting(integerSetting(
        kInitialZone, [this] { return initialZone(); }, [this](qint32 v) { return setInitialZone(v); }));
    AddEnum(QStringLiteral("Resound_Sounder"), &m_resoundSounder);
    AddEnum(QStringLiteral("Device_LED"), &m_deviceLed);
    AddEnum(QStringLiteral("Network_Class"), &m_networkClass);
    AddSetting(enumSetting<TNumLoop>(
        QStringLiteral("Number_Of_Loops"), [this] { return numberOfLoops(); },
        [this](TNumLoop v) { return setNumberOfLoops(v); }));
    AddSetting(enumSetting<TKeySwitch>(
        QStringLiteral("Key_Switch"), [this] { return keySwitch(); },
        [this](TKeySwitch v) { return setKeySwitch(v); }));
    AddEnum(QStringLiteral("___Key_Switch_Configuration"), &m_keySwitchConfiguration);
    AddSetting(enumSetting<TNetworking>(
        QStringLiteral("Loomvex"), [this] { return loomvex(); },
        [this](TNetworking v) { return setLoomvex(v); }));
    AddSetting(enumSetting<TNoYes>(
        QStringLiteral("___Allow_Control"), [this] { return allowControl(); },
        [this](TNoYes v) { return setAllowControl(v); }));
    // This text, like Fault_Mask and Buzzer below, is cleared and made read-only further down, so
    // it starts empty and cannot be edited.
    AddText(QStringLiteral("Auxiliary"), &m_auxiliary, plain);
    AddEnum(QStringLiteral("___Resettable"), &m_resettable);
    AddEnum(QStringLiteral("___Deactivate_On_Battery"), &m_deactivateOnBattery);
    AddText(QStringLiteral("Fault_Mask"), &m_faultMask, plain);
    AddEnum(QStringLiteral("___Earth_Fault"), &m_earthFault);
    AddEnum(QStringLiteral("___Battery_Fault"), &m_batteryFault,
            {QStringLiteral("___Battery_FAULT"), {}, false});
    AddText(QStringLiteral("Buzzer"), &m_buzzer, plain);
    AddEnum(QStringLiteral("___Fire"), &m_fire);
    AddEnum(QStringLiteral("___Fault"), &m_fault);
    AddEnum(QStringLiteral("___Conditions"), &m_conditions);
    AddEnum(QStringLiteral("Connection_Type"), &m_connectionType, plain);
    AddText(QStringLiteral("Old_Password"), &m_oldPassword);
    AddText(QStringLiteral("Revision_Date"), &m_revisionDate);
    AddText(QStringLiteral("Revision_Time"), &m_revisionTime);

    HelpFolder = QStringLiteral("Panel\\");
    // The setters run here as on every later change, so the visibility they manage starts consistent.
    setPanelId(1);
    setLoomvex(TNetworking::Standalone);
    // Stores the value the setting already has, for the side effect: the configuration row is
    // shown or hidden to match it.
    setKeySwitch(keySwitch());
    setPassword(defaultPasswords().panel);
    m_auxiliary.clear();
    m_faultMask.clear();
    m_buzzer.clear();
    setAllowControl(TNoYes::Yes);

    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetReadOnly(QStringLiteral("Panel_Type"));
        SetReadOnly(QStringLiteral("Revision"));
        SetReadOnly(QStringLiteral("Number_Of_Loops"));
        SetReadOnly(QStringLiteral("Auxiliary"));
        SetReadOnly(QStringLiteral("Fault_Mask"));
        SetReadOnly(QStringLiteral("Buzzer"));
        SetEditorKind(QStringLiteral("Panel_Name"), ekName);
        SetMaxLength(QStringLiteral("Panel_Name"), 30);
        // Has to precede registerInitialZoneErrorTexts(), which reads this limit back for its
        // message.
        SetMinValue(kInitialZone, 1);
        HideProperty(QStringLiteral("Key_Switch"));
        HideProperty(QStringLiteral("___Key_Switch_Configuration"));
        HideProperty(QStringLiteral("Connection_Type"));
        HideProperty(QStringLiteral("Old_Password"));
        HideProperty(QStringLiteral("Revision_Date"));
        HideProperty(QStringLiteral("Revision_Time"));
        const EnumInfo& languages = enumInfo<TCurrentLanguage>();
        // The index picks the name and, by a cast, the enum value, so the enumerators must run
        // from 0 without gaps.
        for (int i = 0; i < languages.count(); ++i)
            SetEnumCaption(QStringLiteral("Language"), languages.nameOf(i),
                           currentLanguageCaption(static_cast<TCurrentLanguage>(i)));
        const EnumInfo& types = enumInfo<TPanelType>();
        for (int i = 0; i < types.count(); ++i)
            SetEnumCaption(QStringLiteral("Panel_Type"), types.nameOf(i),
                           panelTypeCaption(static_cast<TPanelType>(i)));
        SetEnumCaption(QStringLiteral("Loomvex"), QStringLiteral("Standalone"),
                       QStringLiteral("Stand Alone"));
        SetEnumCaption(QStringLiteral("Loomvex"), QStringLiteral("Networked"), QStringLiteral("Em rede"));
        SetEnumCaption(QStringLiteral("Loomvex"), QStringLiteral("LocalRepeater"),
                       QStringLiteral("Repetidor local"));
        const EnumInfo& loops = enumInfo<TNumLoop>();
        // The caption is the ordinal itself, so the enumerator at position 2 must stand for two
        // loops.
        for (int i = 0; i < loops.count(); ++i)
            SetEnumCaption(QStringLiteral("Number_Of_Loops"), loops.nameOf(i), QString::number(i));
        // The range 1 to 32 appears in these limits and again in the message, and the length of 2
        // fits its largest number; change them together.
        SetMinValue(QStringLiteral("Panel_ID"), 1);
        SetMaxValue(QStringLiteral("Panel_ID"), 32);
        SetMaxLength(QStringLiteral("Panel_ID"), 2);
        const QString panelIdText = rangeText(u"Número de painel deve situar-se entre %1 e %2", 1, 32);
        SetErrorText(QStringLiteral("Panel_ID"), ecAboveMax, panelIdText);
        SetErrorText(QStringLiteral("Panel_ID"), ecBelowMin, panelIdText);
        // Equal bounds mean exactly four characters. Length alone does not ensure digits;
        // GetAllowedChars() and WriteValue() see to that.
        SetMinLength(kPassword, 4);
        SetMaxLength(kPassword, 4);
        // A control-unit password that is not four digits makes every later login fail without a word.
        SetErrorText(kPassword, ecLength, QStringLiteral("A password deve ter 4 dígitos"));
        registerInitialZoneErrorTexts();
    }
}

// Writes the current limits into the message. The text is a snapshot, so this has to run again
// whenever a limit of the initial zone changes.
void TPropPanel4726_2::registerInitialZoneErrorTexts() {
    const QString text = rangeText(u"Zona inicial deve situar-se entre %1 e %2", GetMinValue(kInitialZone),
                                   GetMaxValue(kInitialZone));
    SetErrorText(kInitialZone, ecAboveMax, text);
    SetErrorText(kInitialZone, ecBelowMin, text);
}

// The getters from here on hand ReadField the setting's name and its backing field; the setters do
// the same with StoreField and return its result. Where a setter has a side effect, it comes after
// the store.
qint32 TPropPanel4726_2::panelId() {
    return ReadField(QStringLiteral("Panel_ID"), m_panelId);
}

bool TPropPanel4726_2::setPanelId(qint32 value) {
    return StoreField(QStringLiteral("Panel_ID"), m_panelId, value);
}

QString TPropPanel4726_2::panelName() {
    return ReadField(QStringLiteral("Panel_Name"), m_panelName);
}

bool TPropPanel4726_2::setPanelName(const QString& value) {
    return StoreField(QStringLiteral("Panel_Name"), m_panelName, value);
}

TPanelType TPropPanel4726_2::panelType() {
    return ReadField(QStringLiteral("Panel_Type"), m_panelType);
}

bool TPropPanel4726_2::setPanelType(TPanelType value) {
    return StoreField(QStringLiteral("Panel_Type"), m_panelType, value);
}

TCurrentLanguage TPropPanel4726_2::language() {
    return ReadField(QStringLiteral("Language"), m_language);
}

bool TPropPanel4726_2::setLanguage(TCurrentLanguage value) {
    return StoreField(QStringLiteral("Language"), m_language, value);
}

QString TPropPanel4726_2::password() {
    return ReadField(kPassword, m_password);
}

bool TPropPanel4726_2::setPassword(const QString& value) {
    return StoreField(kPassword, m_password, value);
}

qint32 TPropPanel4726_2::initialZone() {
    return ReadField(kInitialZone, m_initialZone);
}

bool TPropPanel4726_2::setInitialZone(qint32 value) {
    return StoreField(kInitialZone, m_initialZone, value);
}

TNumLoop TPropPanel4726_2::numberOfLoops() {
    return ReadField(QStringLiteral("Number_of_Loops"), m_numberOfLoops);
}

// Each loop lowers the highest initial zone by 64: a value of 0 allows 10000, 1 allows 9936 and 2
// allows 9872.
bool TPropPanel4726_2::setNumberOfLoops(TNumLoop value) {
    const bool result = StoreField(QStringLiteral("Number_of_Loops"), m_numberOfLoops, value);
    // After the change: its validation still sees the previous limit.
    SetMaxValue(kInitialZone, 10000 - 64 * int(static_cast<std::underlying_type_t<TNumLoop>>(value)));
    // The message quotes the maximum, so it is rebuilt once the limit has moved; any earlier it
    // would name the old one.
    registerInitialZoneErrorTexts();
    return result;
}

TKeySwitch TPropPanel4726_2::keySwitch() {
    return ReadField(QStringLiteral("Key_Switch"), m_keySwitch);
}

bool TPropPanel4726_2::setKeySwitch(TKeySwitch value) {
    const bool result = StoreField(QStringLiteral("Key_Switch"), m_keySwitch, value);
    // Only None hides the configuration row; with any other key switch there is something to
    // configure.
    ShowProperty(QStringLiteral("___Key_Switch_Configuration"), value != TKeySwitch::None);
    return result;
}

TNetworking TPropPanel4726_2::loomvex() {
    return ReadField(QStringLiteral("Loomvex"), m_loomvex);
}

bool TPropPanel4726_2::setLoomvex(TNetworking value) {
    const bool result = StoreField(QStringLiteral("Loomvex"), m_loomvex, value);
    // Networked and LocalRepeater show the row and Standalone hides it. The value of
    // ___Allow_Control itself is left as it was.
    ShowProperty(QStringLiteral("___Allow_Control"), value != TNetworking::Standalone);
    return result;
}

TNoYes TPropPanel4726_2::allowControl() {
    return ReadField(QStringLiteral("___Allow_Control"), m_allowControl);
}

bool TPropPanel4726_2::setAllowControl(TNoYes value) {
    return StoreField(QStringLiteral("___Allow_Control"), m_allowControl, value);
}

// The check looks at the field m_password, not at an argument, so the new text must already be
// there when this runs. A refusal throws before the base class writes anything; other settings go
// straight to the base class.
void TPropPanel4726_2::WriteValue(const QString& propName) {
    // The login sends the password as a number: refuse what could never log in, before it is stored.
    if (propName == kPassword && !isFourDigitPassword(m_password)) {
        // Reuses the registered length message, so a wrong length and a character that is not a
        // digit are reported in the same words.
        QString message;
        GetErrorText(kPassword, ecLength, message);
        throw Error(message);
    }
    TPropBase::WriteValue(propName);
}

// The password accepts just the characters 0 to 9; other settings keep the answer of the base
// class. The name is compared without regard to case.
void TPropPanel4726_2::GetAllowedChars(const QString& propName, TCharSet& chars) {
    if (propName.compare(kPassword, Qt::CaseInsensitive) != 0) {
        TPropBase::GetAllowedChars(propName, chars);
        return;
    }
    // Cleared first because the set passed in may already hold characters, which adding the digits
    // would not remove.
    chars.latin1.reset();
    for (char16_t c = u'0'; c <= u'9'; ++c)
        chars.latin1.set(c);
    // The bits above cover Latin-1 alone; this flag shuts out everything else, such as the digits
    // of other scripts.
    chars.beyondLatin1 = false;
}

} // namespace q4726
