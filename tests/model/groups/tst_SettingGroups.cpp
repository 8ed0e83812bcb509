// What every setting group must hold of its own metadata, checked over every group and every panel variant,
// and the settings whose metadata matters most, written out from their tables.
#include <QRegularExpression>
#include <QtTest>

#include "GroupFactory.h"
#include "PanelFixture.h"
#include "model/ProgramValues.h"
#include "model/panel/PanelFactory.h"

using namespace q4726;

namespace {

// Checks the metadata of the setting groups: names, captions, limits, lengths, enumerations and
// help topics. The general tests take their rows from everyGroup, build each group by name with
// makeGroup and test rules that must hold for all its published settings, with a few named
// exceptions. Another test builds whole panels, one per panel type, and checks the names their
// objects use. The table tests then compare chosen settings with values written out here, using
// Expect to describe what a new object should say. GetMinLength returns the constant below when a
// setting has no minimum length.
constexpr qint32 kNoMinLength = -2147483647;

// A new object's value that is a placeholder until the store is read, below the lower limit on purpose.
bool isPlaceholderValue(const QString& group, const QString& setting) {
    // Both start at 0 while their lower limit is 1, so the check of a value against its limits has
    // to pass over them.
    return (group == QLatin1String("TPropPanel4726_2") && setting == QLatin1String("Initial_Zone")) ||
           (group == QLatin1String("TPropPanelOutput") && setting == QLatin1String("Activation_Group"));
}

// A limit that another setting moves: the upper limit of the initial zone is 0 until the loops are known.
bool limitFollowsAnotherSetting(const QString& group, const QString& setting) {
    return group == QLatin1String("TPropPanel4726_2") && setting == QLatin1String("Initial_Zone");
}

// How deep a sub-item is shown: one level per leading "___".
int subItemLevel(const QString& name) {
    int level = 0;
    // With ___Allow_Control the first three characters count as level 1, and the view from
    // position 3 starts with Allow, so the loop ends. Underscores further inside a name are not
    // counted. Past the end of the name the view is empty, which also stops the loop.
    while (QStringView(name).mid(3 * level).startsWith(QLatin1String("___")))
        ++level;
    return level;
}

// The text starts out empty, so a code for which the object supplies nothing comes back as an
// empty string. The tests rely on that to tell that a setting has no message.
QString errorText(TPropBase& object, const QString& name, uint8_t code) {
    QString text;
    object.GetErrorText(name, code, text);
    return text;
}

QStringList visibleNames(TPropBase& object) {
    QStringList shown;
    for (int i = 0; i < object.VisibleCount(); ++i)
        shown.append(object.VisibleName(i));
    return shown;
}

QStringList hiddenNames(const TPropBase& object) {
    QStringList hidden;
    for (int i = 0; i < object.HiddenCount(); ++i)
        hidden.append(object.HiddenName(i));
    return hidden;
}

// Compares without regard to case, so metadata may spell a name differently from its declaration
// and still count as declared.
bool declared(const TPropBase& object, const QString& name) {
    for (const QString& published : object.GetPublishedNames()) {
        if (published.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every name the object's metadata uses is one of its settings, and its hidden values are values of theirs.
void checkDeclaredNames(TPropBase& object, const QString& label) {
    // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next statement.
    QVERIFY2(object.RefusedNames().isEmpty(), qPrintable(label + ": " + object.RefusedNames().join(", ")));
    for (const QString& hidden : hiddenNames(object))
        QVERIFY2(declared(object, hidden), qPrintable(label + ": hides " + hidden));
    for (const QString& name : object.GetPublishedNames()) {
        const QStringList hiddenValues = object.HiddenEnumValues(name);
        if (hiddenValues.isEmpty())
            continue;
        const EnumInfo* info = object.EnumInfoOf(name);
        // Hidden values make sense only for a setting that has an enumeration. The check must come
        // before the loop, which uses the pointer.
        QVERIFY2(info, qPrintable(label + ": hides values of " + name + ", which has none"));
        for (const QString& value : hiddenValues)
            QVERIFY2(info->indexOf(value) >= 0, qPrintable(label + "." + name + " hides " + value));
    }
}

// What a new object says about one of its settings.
struct Expect {
    QString name;
    QString caption;
    QString value;
    // The defaults describe a plain, visible, editable setting without limits, so a table row
    // states only what differs. Since all fields are compared, a default is an expectation as
    // well.
    bool visible = true;
    bool readOnly = false;
    bool marked = false;
    bool hasRange = false;
    // Both stay 0 for a setting without a range, and the object must then report 0 for its limits
    // too.
    qint32 minValue = 0;
    qint32 maxValue = 0;
    qint32 maxLength = -1; // -1: none
    qint32 minLength = kNoMinLength;
    uint8_t editorKind = 0;
    QString lengthError;
    QString belowError;
    QString aboveError;

    // The setters return the object itself so that they can be chained on the temporary made by S.
    // That temporary lives until the end of the full expression, so the chain has to be copied or
    // used there and not kept as a reference.
    Expect& hidden() {
        visible = false;
        return *this;
    }
    Expect& ro() {
        readOnly = true;
        return *this;
    }
    // Sets the flag that is compared with IsMarked.
    Expect& sorted() {
        marked = true;
        return *this;
    }
    Expect& range(qint32 low, qint32 high) {
        hasRange = true;
        minValue = low;
        maxValue = high;
        return *this;
    }
    // Sets the maximum only; the minimum keeps its no-minimum value. Use lens where a setting has
    // both.
    Expect& len(qint32 n) {
        maxLength = n;
        return *this;
    }
    Expect& lens(qint32 low, qint32 high) {
        minLength = low;
        maxLength = high;
        return *this;
    }
    Expect& kind(uint8_t k) {
        editorKind = k;
        return *this;
    }
    // The same text is expected below and above the range, because one message names both limits.
    Expect& rangeErrors(const QString& text) {
        belowError = text;
        aboveError = text;
        return *this;
    }
    Expect& lengthErr(const QString& text) {
        lengthError = text;
        return *this;
    }
};

// The caption and the value are decoded as UTF-8 because they may hold accented letters; the
// setting name is plain Latin-1.
Expect S(const char* name, const char* caption, const char* value) {
    Expect e;
    e.name = QLatin1String(name);
    e.caption = QString::fromUtf8(caption);
    e.value = QString::fromUtf8(value);
    return e;
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Lets Qt's meta-type system carry an Expect, which addColumn and QFETCH need. It must stand at
// global scope, after the complete type and before its first use as a column.
Q_DECLARE_METATYPE(Expect)

class TestSettingGroups : public QObject {
    Q_OBJECT

private slots:
    void namesUsedAreDeclared();
    // Qt Test calls the slot with the _data suffix before the test of the same name. The general
    // tests forward to one shared function, which is not a slot and so is not run as a test of its
    // own.
    void namesUsedAreDeclared_data() { everyGroup(); }
    void captionsAndSubItems();
    void captionsAndSubItems_data() { everyGroup(); }
    void limitsHoldTheValue();
    void limitsHoldTheValue_data() { everyGroup(); }
    void lengthsHoldTheValue();
    void lengthsHoldTheValue_data() { everyGroup(); }
    void enumerationsOfferTheirValue();
    void enumerationsOfferTheirValue_data() { everyGroup(); }
    void helpTopicsOnePerSetting();
    void helpTopicsOnePerSetting_data() { everyGroup(); }
    void everyPanelVariantNamesDeclaredSettings_data();
    void everyPanelVariantNamesDeclaredSettings();

    void settingsFromTheirTables_data();
    void settingsFromTheirTables();
    void initialZoneLimitFollowsTheLoops_data();
    void initialZoneLimitFollowsTheLoops();
    void subItemsFollowTheirParents_data();
    void subItemsFollowTheirParents();
    void valueCaptions_data();
    void valueCaptions();
    void helpTopics_data();
    void helpTopics();

private:
    // One row per setting group.
    static void everyGroup();
};

void TestSettingGroups::everyGroup() {
    // The group's name is both the row's tag and its data, so a failure report tells which group
    // broke the rule.
    QTest::addColumn<QString>("group");
    for (const QString& name : settingGroupNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestSettingGroups::namesUsedAreDeclared() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    checkDeclaredNames(*object, group);
    // What is shown is what was declared, in declaration order, less what is hidden.
    QStringList expected;
    for (const QString& name : object->GetPublishedNames()) {
        if (!object->IsHidden(name))
            expected.append(name);
    }
    QCOMPARE(visibleNames(*object), expected);
    // removeDuplicates returns how many entries it dropped, so 0 means that no name is published
    // twice. The comparison is case-sensitive.
    QCOMPARE(object->GetPublishedNames().removeDuplicates(), 0);
}

void TestSettingGroups::captionsAndSubItems() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    const QStringList names = object->GetPublishedNames();
    QVERIFY(!names.isEmpty());
    int previousLevel = 0;
    for (const QString& name : names) {
        const QString caption = object->GetCaption(name);
        QVERIFY2(!caption.trimmed().isEmpty(), qPrintable(name));
        // A sub-item is shown indented under the row before it: three blanks per level, and no deeper than
        // one level below that row.
        const int level = subItemLevel(name);
        // A row may go at most one level deeper than the row before it: after a level 0 row, level
        // 1 passes and level 2 fails. Going back up by several levels at once is allowed.
        QVERIFY2(level <= previousLevel + 1, qPrintable(name + " has no parent row above it"));
        const QString indent(3 * level, QLatin1Char(' '));
        // The character after the indent must not be blank, so too many blanks fail just as too
        // few do. The caption is known to hold something other than blanks, so there is a
        // character at that position once the indent matches.
        QVERIFY2(caption.startsWith(indent) && !caption.at(indent.size()).isSpace(),
                 qPrintable(QStringLiteral("%1: caption \"%2\"").arg(name, caption)));
        previousLevel = level;
    }
}

void TestSettingGroups::limitsHoldTheValue() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    for (const QString& name : object->GetPublishedNames()) {
        const QString below = errorText(*object, name, ecBelowMin);
        const QString above = errorText(*object, name, ecAboveMax);
        // A setting without limits must not carry a limit message either, as no value could ever
        // call for it.
        if (!object->HasRange(name)) {
            QVERIFY2(below.isEmpty() && above.isEmpty(),
                     qPrintable(name + ": a limit's text without a limit"));
            continue;
        }
        QCOMPARE(object->KindOf(name), SettingKind::Integer);
        const qint32 low = object->GetMinValue(name);
        const qint32 high = object->GetMaxValue(name);
        // A new panel gives 1 to 0 for this setting, which would fail the order check below. Its
        // limits are tested separately, once the number of loops is set.
        if (limitFollowsAnotherSetting(group, name))
            continue;
        QVERIFY2(low <= high, qPrintable(QStringLiteral("%1: %2..%3").arg(name).arg(low).arg(high)));
        const qint32 value = object->GetPropText(name).toInt();
        // A device object holds nothing of its own until it reads its record.
        const bool device = dynamic_cast<TPropDevice*>(object.get()) != nullptr;
        if (!device && !isPlaceholderValue(group, name))
            QVERIFY2(
                low <= value && value <= high,
                qPrintable(QStringLiteral("%1 = %2 outside %3..%4").arg(name).arg(value).arg(low).arg(high)));
        // A limit's text tells the limits the setting has.
        const QRegularExpression limits(QStringLiteral("entre\\s+%1\\s+e\\s+%2\\b").arg(low).arg(high));
        // For the limits 1 and 32 the text must contain "entre 1 e 32", with any amount of white
        // space between the words. The word boundary at the end keeps 320 from passing as 32.
        for (const QString& text : {below, above}) {
            if (!text.isEmpty())
                QVERIFY2(limits.match(text).hasMatch(), qPrintable(name + ": " + text));
        }
        // The two messages come as a pair: a setting has both or neither.
        QCOMPARE(below.isEmpty(), above.isEmpty());
    }
}

void TestSettingGroups::lengthsHoldTheValue() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    for (const QString& name : object->GetPublishedNames()) {
        const bool hasMin = object->GetMinLength(name) != kNoMinLength;
        // With neither a maximum nor a minimum there must be no length message, and nothing more
        // to check.
        if (!object->HasMaxLength(name) && !hasMin) {
            QVERIFY2(errorText(*object, name, ecLength).isEmpty(), qPrintable(name));
            continue;
        }
        QVERIFY2(object->KindOf(name) != SettingKind::Enumeration, qPrintable(name));
        // The -1 is what comes back when there is no maximum. A setting with a minimum but no
        // maximum therefore fails the next check.
        const qint32 high = object->GetMaxLength(name, -1);
        QVERIFY2(high > 0, qPrintable(name));
        const qsizetype length = object->GetPropText(name).size();
        QVERIFY2(length <= high, qPrintable(name));
        if (hasMin) {
            const qint32 low = object->GetMinLength(name);
            QVERIFY2(0 < low && low <= high, qPrintable(name));
            // An empty value is accepted even where a minimum exists, since it means nothing has
            // been entered yet. The panel password, with both lengths 4, starts with four
            // characters and meets the minimum.
            QVERIFY2(length == 0 || length >= low, qPrintable(name));
        }
    }
}

void TestSettingGroups::enumerationsOfferTheirValue() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    for (const QString& name : object->GetPublishedNames()) {
        const EnumInfo* info = object->EnumInfoOf(name);
        // Holds in both directions: an enumeration must have its value list, and a setting of
        // another kind must have none.
        QCOMPARE(info != nullptr, object->KindOf(name) == SettingKind::Enumeration);
        if (!info)
            continue;
        const QString value = object->GetPropText(name);
        QVERIFY2(info->indexOf(value) >= 0, qPrintable(name + " = " + value));
        // A new object must not start with a value that its own list leaves out.
        QVERIFY2(!object->IsEnumValueHidden(name, value), qPrintable(name + " holds a hidden value"));
        // The editor's list shows captions only: two values with one caption could not be told apart.
        QStringList captions;
        // The loop does not skip hidden values, so they too need a caption, and one that no other
        // value of the setting has.
        for (const QString& v : info->names()) {
            const QString caption = object->GetEnumCaption(name, v);
            QVERIFY2(!caption.trimmed().isEmpty(), qPrintable(name + "-" + v));
            QVERIFY2(!captions.contains(caption), qPrintable(name + ": two values read " + caption));
            captions.append(caption);
        }
    }
}

void TestSettingGroups::helpTopicsOnePerSetting() {
    QFETCH(QString, group);
    const auto object = makeGroup(group);
    QVERIFY(object);
    QStringList topics;
    for (const QString& name : object->GetPublishedNames()) {
        QString url;
        object->GetHelpTopic(name, url);
        // The page must end in the setting's own name. A group may put a folder or a prefix before
        // it, as in Panel_Contact_City.HTM for City.
        QVERIFY2(url.endsWith(name + QStringLiteral(".HTM")), qPrintable(name + ": " + url));
        QVERIFY2(!topics.contains(url), qPrintable(url));
        topics.append(url);
    }
}

void TestSettingGroups::everyPanelVariantNamesDeclaredSettings_data() {
    QTest::addColumn<int>("type");
    const EnumInfo& types = enumInfo<TPanelType>();
    // The row carries the index in the enumeration, and the test casts it back to TPanelType, so
    // this relies on indexes and enum values being the same. Types whose name ends in _SCFB get no
    // row.
    for (int i = 0; i < types.count(); ++i) {
        if (!types.nameOf(i).endsWith(QLatin1String("_SCFB")))
            QTest::newRow(qPrintable(types.nameOf(i))) << i;
    }
}

// The model, its brand and its variant narrow the objects' choices after construction: by names too.
void TestSettingGroups::everyPanelVariantNamesDeclaredSettings() {
    QFETCH(int, type);
    // The fixture is declared before the panel, so the panel is destroyed first, while the dm it
    // was built with still exists.
    PanelFixture fx;
    QVERIFY(fx.create());
    std::unique_ptr<TPanel4726_2> panel = makePanel(TPanelType(type), *fx.dm);
    QVERIFY(panel);
    // The names are checked only after this call, so what is hidden during construction and what
    // is hidden here are both covered.
    panel->Initialize();
    int objects = 0;
    for (QObject* child : panel->children()) {
        // The panel's children are plain QObject pointers, and the cast picks out those that are
        // setting groups. Only direct children are visited.
        if (auto* object = dynamic_cast<TPropBase*>(child)) {
            checkDeclaredNames(*object, object->Name());
            ++objects;
        }
    }
    // Without this count a panel that created no groups would pass, as the loop would have had
    // nothing to check.
    QVERIFY(objects > 40);
}

// --- settings from their tables ---------------------------------------------------------------------------

void TestSettingGroups::settingsFromTheirTables_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<Expect>("expect");
    // Builds a tag such as TPropPanel4726_2.Panel_ID and copies the expectation into the row, so
    // passing a chained temporary is fine.
    const auto row = [](const char* group, const Expect& e) {
        QTest::newRow(qPrintable(QLatin1String(group) + QLatin1Char('.') + e.name))
            << QString::fromLatin1(group) << e;
    };
    row("TPropPanel4726_2", S("Panel_ID", "Panel ID", "1")
                                .range(1, 32)
                                .len(2)
                                .rangeErrors(u8("Número de painel deve situar-se entre 1 e 32")));
    row("TPropPanel4726_2", S("Panel_Name", "Panel Name", "").len(30).kind(ekName));
    // Four digits: the login sends it as a number.
    row("TPropPanel4726_2",
        S("Password", "Password", "0473").lens(4, 4).lengthErr(u8("A password deve ter 4 dígitos")));
    // The message is built from the limits in force, so with the upper limit still at 0 it reads
    // "entre 1 e 0".
    row("TPropPanel4726_2", S("Initial_Zone", "Initial Zone", "0")
                                .range(1, 0)
                                .rangeErrors(QStringLiteral("Zona inicial deve situar-se entre 1 e 0")));
    // Marked read-only for the editor, yet the test of the initial zone still changes it through
    // SetPropText.
    row("TPropPanel4726_2", S("Number_Of_Loops", "Number Of Loops", "nl0").ro());
    row("TPropPanel4726_2", S("Old_Password", "Old Password", "").hidden());
    row("TPropPanelContact", S("Postal_Code", "Cód. postal", "").len(10));
    row("TPropPanelContact", S("E_Mail_Address", "Endereço e-mail", "").len(32));
    row("TProp4726Banner", S("Alarm_Line_1", "Linha alarme 1", "").len(30));
    row("TPropUser", S("User_Name", "User Name", "").ro().len(32));
    row("TPropUser", S("Password", "Password", "").kind(ekPassword));
    // IP1 is shown with the four-octet editor and the bare caption IP, while IP2 is hidden. Both
    // keep their own range and length, as each octet is stored by itself.
    row("TPropTCPIP", S("IP1", "IP", "0").kind(ekFourOctets).len(3).range(0, 255));
    row("TPropTCPIP", S("IP2", "IP2", "0").hidden().len(3).range(0, 255));
    row("TPropTCPIP", S("TCP_IP_Port", "PORTO TCP/IP", "2505")
                          .range(1025, 65535)
                          .len(5)
                          .rangeErrors(QStringLiteral("Porta deve situar-se entre 1025 e 65535")));
    row("TPropDayNight", S("Night_Time", "Night Time", "17:00").kind(ekTimeOfDay));
    row("TPropPanelInput",
        S("Fault_Return_Timeout", "Fault Return Timeout", "0")
            .hidden()
            .range(0, 10)
            .len(2)
            .rangeErrors(QStringLiteral("O temp. esgotado de retorno de falha deve ser entre 0 e 10")));
    // Hidden at first, but its range and messages are there already. The value 0 lies below the
    // range on purpose and stands for no group.
    row("TPropPanelOutput", S("Activation_Group", "Activation Group", "0")
                                .hidden()
                                .range(1, 53)
                                .rangeErrors(u8("Valor do grupo activação deve situar-se entre 1 e 53")));
    row("TPropProjectSetting", S("Language_1", "Language 1", "Spanish").sorted());
    row("TPropZone", S("Description", "Description", "").len(30));
    row("TPropZone", S("Zone_Type", "Zone Type", "NCON").ro());
}

void TestSettingGroups::settingsFromTheirTables() {
    QFETCH(QString, group);
    QFETCH(Expect, expect);
    const auto object = makeGroup(group);
    QVERIFY(object);
    const QString& n = expect.name;
    // Asked first, so that a misspelt name in a row fails here and not in some later comparison.
    QVERIFY(object->HasSetting(n));
    QCOMPARE(object->GetPropText(n), expect.value);
    QCOMPARE(object->GetCaption(n), expect.caption);
    QCOMPARE(object->IsHidden(n), !expect.visible);
    QCOMPARE(object->IsReadOnly(n), expect.readOnly);
    QCOMPARE(object->IsMarked(n), expect.marked);
    QCOMPARE(object->HasRange(n), expect.hasRange);
    // Compared even when no range is expected; both limits must then be 0.
    QCOMPARE(object->GetMinValue(n), expect.minValue);
    QCOMPARE(object->GetMaxValue(n), expect.maxValue);
    QCOMPARE(object->GetMaxLength(n, -1), expect.maxLength);
    QCOMPARE(object->GetMinLength(n), expect.minLength);
    // Both sides are widened to int, so that a mismatch is reported as plain numbers.
    QCOMPARE(int(object->GetEditorKind(n)), int(expect.editorKind));
    QCOMPARE(errorText(*object, n, ecLength), expect.lengthError);
    QCOMPARE(errorText(*object, n, ecBelowMin), expect.belowError);
    QCOMPARE(errorText(*object, n, ecAboveMax), expect.aboveError);
    // None of the settings in the table has a text for the custom code, so an empty string is
    // expected for all of them.
    QCOMPARE(errorText(*object, n, ecCustom), QString());
}

// The upper limit is 10000 less 64 for each loop: nl2 gives 10000 - 128 = 9872, and nl4 gives
// 10000 - 256 = 9744.
void TestSettingGroups::initialZoneLimitFollowsTheLoops_data() {
    QTest::addColumn<QString>("loops");
    QTest::addColumn<int>("upper");
    QTest::newRow("nl0") << "nl0" << 10000;
    QTest::newRow("nl1") << "nl1" << 9936;
    QTest::newRow("nl2") << "nl2" << 9872;
    QTest::newRow("nl3") << "nl3" << 9808;
    QTest::newRow("nl4") << "nl4" << 9744;
}

void TestSettingGroups::initialZoneLimitFollowsTheLoops() {
    QFETCH(QString, loops);
    QFETCH(int, upper);
    TPropPanel4726_2 panel;
    const QString zone = QStringLiteral("Initial_Zone");
    // A new panel already holds nl0 but has an upper limit of 0. The nl0 row expects 10000, so
    // setting the same value again must still work out the limit.
    QVERIFY(panel.SetPropText(QStringLiteral("Number_Of_Loops"), loops));
    QCOMPARE(panel.GetMinValue(zone), 1);
    QCOMPARE(panel.GetMaxValue(zone), upper);
    const QString text = QStringLiteral("Zona inicial deve situar-se entre 1 e %1").arg(upper);
    // The messages must name the new limit, so they cannot be texts fixed when the object was
    // made.
    QCOMPARE(errorText(panel, zone, ecBelowMin), text);
    QCOMPARE(errorText(panel, zone, ecAboveMax), text);
    // Once the loops are known, the limits are an ordinary range.
    QVERIFY(panel.GetMinValue(zone) <= panel.GetMaxValue(zone));
}

// The parents named here are top-level rows. Only the order of the published names ties a sub-item
// to its parent, so moving a declaration can attach it to the wrong one.
void TestSettingGroups::subItemsFollowTheirParents_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("subItem");
    QTest::addColumn<QString>("parent");
    QTest::newRow("key switch") << "TPropPanel4726_2"
                                << "___Key_Switch_Configuration"
                                << "Key_Switch";
    QTest::newRow("network control") << "TPropPanel4726_2"
                                     << "___Allow_Control"
                                     << "Loomvex";
    QTest::newRow("auxiliary") << "TPropPanel4726_2"
                               << "___Deactivate_On_Battery"
                               << "Auxiliary";
    QTest::newRow("fault mask") << "TPropPanel4726_2"
                                << "___Battery_Fault"
                                << "Fault_Mask";
    QTest::newRow("buzzer") << "TPropPanel4726_2"
                            << "___Conditions"
                            << "Buzzer";
}

void TestSettingGroups::subItemsFollowTheirParents() {
    QFETCH(QString, group);
    QFETCH(QString, subItem);
    QFETCH(QString, parent);
    const auto object = makeGroup(group);
    QVERIFY(object);
    const QStringList names = object->GetPublishedNames();
    const qsizetype at = names.indexOf(subItem);
    // Fails both for a missing name, where indexOf gives -1, and for a sub-item in the first row,
    // which could have no parent.
    QVERIFY(at > 0);
    // The nearest row above that is no sub-item is the parent.
    qsizetype above = at - 1;
    // Steps over sibling sub-items until it meets a row of level 0. It stops at row 0 at the
    // latest, so the index stays valid, and the comparison below decides whether that row is the
    // parent.
    while (above > 0 && subItemLevel(names.at(above)) > 0)
        --above;
    QCOMPARE(names.at(above), parent);
}

void TestSettingGroups::valueCaptions_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    // Plain C strings keep the table short. They become QString in the loop below, where only the
    // caption is decoded as UTF-8, for its accented letters.
    struct Row {
        const char* group;
        const char* setting;
        const char* value;
        const char* caption;
    };
    const Row rows[] = {
        {"TPropPanel4726_2", "Panel_Type", "ptQMH_AF1", "QMH-AF1"},
        {"TPropPanel4726_2", "Language", "Lang_5", "Inglês"},
        {"TPropPanel4726_2", "Loomvex", "Standalone", "Stand Alone"},
        {"TPropPanel4726_2", "Number_Of_Loops", "nl4", "4"},
        {"TPropUser", "User_Type", "Maintenance", "Manutenção"},
        {"TPropDayNight", "Day_Time_Control", "DIS", "Desactiv."},
        {"TPropPanelOutput", "Output_Type", "FB", "Bombeiros"},
        {"TPropProjectSetting", "Localization", "loEN54FB", "EN54 com bombeiros"},
        {"TPropZone", "Zone_Type", "CNB2", "Confirmado tipo B 2"},
        // Registered as Zone_20: the lookup ignores case.
        {"TPropZoneIndicator", "Zone_Indicator", "ZONE_20", "20 zonas"},
        {"TPropRegionalModule", "Regional", "rmDialer", "Comunic."},
    };
    for (const Row& r : rows) {
        QTest::newRow(
            qPrintable(QStringLiteral("%1.%2.%3")
                           .arg(QLatin1String(r.group), QLatin1String(r.setting), QLatin1String(r.value))))
            << QString::fromLatin1(r.group) << QString::fromLatin1(r.setting) << QString::fromLatin1(r.value)
            << QString::fromUtf8(r.caption);
    }
}

void TestSettingGroups::valueCaptions() {
    QFETCH(QString, group);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    const auto object = makeGroup(group);
    QVERIFY(object);
    // The pointer has to be checked before the next line uses it. That line then makes sure the
    // value is registered, so that the caption compared last belongs to a real value.
    QVERIFY(object->EnumInfoOf(setting));
    QVERIFY(object->EnumInfoOf(setting)->indexOf(value) >= 0);
    QCOMPARE(object->GetEnumCaption(setting, value), caption);
}

// Only the last part of the address is listed, as the test puts the common start before it. How a
// page is named differs by group: some use a folder, some a prefix before the setting's name, and
// some the bare name.
void TestSettingGroups::helpTopics_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("page");
    QTest::newRow("panel") << "TPropPanel4726_2"
                           << "Panel_ID"
                           << "Panel\\Panel_ID.HTM";
    QTest::newRow("contact") << "TPropPanelContact"
                             << "City"
                             << "COMMON\\Panel_Contact_City.HTM";
    QTest::newRow("4726 banner") << "TProp4726Banner"
                                 << "Alarm_Line_1"
                                 << "Banner\\BANNER_Alarm_Line_1.HTM";
    QTest::newRow("user") << "TPropUser"
                          << "Password"
                          << "UserPassword.HTM";
    QTest::newRow("tcp/ip") << "TPropTCPIP"
                            << "IP1"
                            << "Communication\\TCPIP_IP1.HTM";
    QTest::newRow("buzzer") << "TPropBuzzer"
                            << "Fire"
                            << "Panel_Output\\Fire.HTM";
    QTest::newRow("serial port") << "TPropSerialPort"
                                 << "Port_Type"
                                 << "Port_Type.HTM";
}

void TestSettingGroups::helpTopics() {
    QFETCH(QString, group);
    QFETCH(QString, setting);
    QFETCH(QString, page);
    ProgramValues& pv = programValues();
    // The program values are shared by the whole process, so a copy is kept to put back after this
    // row.
    const ProgramValues saved = pv;
    // Known values are set before the group is made, so the result does not depend on where the
    // program is installed or on its language.
    pv.programFolder = QStringLiteral("/opt/q/");
    pv.languagePrefix = QStringLiteral("EN_GB_");
    pv.helpTopicPrefix = QStringLiteral("help.chm::\\Embedded_Topics\\");
    const auto object = makeGroup(group);
    QVERIFY(object);
    QString url;
    object->GetHelpTopic(setting, url);
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed values to the rows that follow.
    pv = saved;
    // The address is its: followed by the folder, the language prefix, the topic prefix and the
    // page, joined without separators. The values set above therefore bring their own slash,
    // underscore and backslash.
    QCOMPARE(url, QStringLiteral("its:/opt/q/EN_GB_help.chm::\\Embedded_Topics\\") + page);
}

QTEST_GUILESS_MAIN(TestSettingGroups)
#include "tst_SettingGroups.moc"
