#include <QtTest>
#include <functional>
#include <memory>

#include "BrandPanelFixture.h"
#include "model/devices/DeviceTypes.h"
#include "model/groups/PropAuxiliaryOutput.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropBuzzer.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropModuleRevision.h"
#include "model/groups/PropOutputGroupDevice.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropProjectSetting.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropRegionalModule.h"
#include "model/groups/PropSerialPort.h"
#include "model/groups/PropStorageItem.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropUSB.h"
#include "model/groups/PropUser.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/groups/PropZoneIndicator.h"
#include "model/project/ProjectIndex.h"
#include "model/settings/MetaList.h"
#include "model/settings/PropertyComponent.h"

using namespace q4726;

namespace {

// Every answer the metadata gives for an object, one line each, over every name it knows of (its settings,
// its hidden and refused names, each also in upper case, and a name it does not know) and every value of its
// enumerations (also in upper case, and one it does not have). The captions are asked first, as the
// inspector asks them, since asking one registers it.
QStringList answers(TPropBase& object) {
    QStringList out;
    QStringList names = object.GetPublishedNames();
    for (int i = 0; i < object.HiddenCount(); ++i)
        names << object.HiddenName(i);
    names << object.RefusedNames();
    names.removeDuplicates();
    QStringList asked = names;
    for (const QString& name : names)
        asked << name.toUpper();
    asked << QStringLiteral("Sem_Tal_Nome");
    const auto line = [&out](const QString& name, const char* query, const QString& answer) {
        out << name + QLatin1Char(' ') + QLatin1String(query) + QStringLiteral(": ") + answer;
    };
    const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    for (const QString& name : asked) {
        line(name, "caption", object.GetCaption(name));
        line(name, "editor", QString::number(object.GetEditorKind(name)));
        line(name, "read-only", yes(object.IsReadOnly(name)));
        line(name, "hidden", yes(object.IsHidden(name)));
        line(name, "has max length", yes(object.HasMaxLength(name)));
        line(name, "max length", QString::number(object.GetMaxLength(name, -7)));
        line(name, "min length", QString::number(object.GetMinLength(name)));
        line(name, "min value", QString::number(object.GetMinValue(name)));
        line(name, "max value", QString::number(object.GetMaxValue(name)));
        line(name, "has range", yes(object.HasRange(name)));
        line(name, "marked", yes(object.IsMarked(name)));
        for (uint8_t code = ecLength; code <= ecCustom; ++code) {
            QString text;
            object.GetErrorText(name, code, text);
            line(name, "error text", QString::number(code) + QLatin1Char(' ') + text);
        }
        line(name, "hidden values", object.HiddenEnumValues(name).join(QLatin1Char(',')));
        const EnumInfo* info = object.EnumInfoOf(name);
        QStringList values = info ? info->names() : QStringList();
        for (const QString& value : QStringList(values))
            values << value.toUpper();
        values << QStringLiteral("semValor");
        for (const QString& value : values) {
            const QString caption = object.GetEnumCaption(name, value);
            line(name, "value caption", value + QLatin1Char('=') + caption);
            line(name, "has value caption",
                 value + QLatin1Char('=') + yes(object.HasEnumCaption(name, value)));
            line(name, "value hidden", value + QLatin1Char('=') + yes(object.IsEnumValueHidden(name, value)));
            line(name, "value of caption",
                 caption + QLatin1Char('=') + object.EnumValueFromCaption(name, caption));
            line(name, "value of value", value + QLatin1Char('=') + object.EnumValueFromCaption(name, value));
        }
    }
    QStringList visible;
    for (int i = 0; i < object.VisibleCount(); ++i)
        visible << object.VisibleName(i);
    out << QStringLiteral("visible: ") + visible.join(QLatin1Char(','));
    QStringList hidden;
    for (int i = 0; i < object.HiddenCount(); ++i)
        hidden << object.HiddenName(i);
    out << QStringLiteral("hidden: ") + hidden.join(QLatin1Char(','));
    out << QStringLiteral("refused: ") + object.RefusedNames().join(QLatin1Char(','));
    return out;
}

// Every object of the model: its named objects and groups, then each loop's detectors and modules.
std::vector<TPropBase*> objectsOf(TPanel4726_2& panel) {
    std::vector<TPropBase*> objects;
    for (QObject* child : panel.findChildren<QObject*>()) {
        if (auto* object = dynamic_cast<TPropBase*>(child))
            objects.push_back(object);
    }
    for (int loop = 1; loop <= 4; ++loop) {
        for (int n = 1; n <= panel.GetDetectorCount(loop); ++n)
            objects.push_back(panel.GetDetectorByIndex(loop, n));
        for (int n = 1; n <= panel.GetModuleCount(loop); ++n)
            objects.push_back(panel.GetModuleByIndex(loop, n));
    }
    return objects;
}

QString labelOf(TPropBase& object) {
    return QString::fromLatin1(typeid(object).name()) + QLatin1Char(' ') + object.Name();
}

struct Panel {
    BrandPanelFixture fixture;
    std::vector<TPropBase*> objects;
};

// A full panel of the brand with a device of every type: the fixture's devices and the missing types added
// on loop 1 (first brand: detectors from address 20, modules from 160; second brand: from address 60).
bool makePanel(Panel& made, bool wod) {
    BrandPanelFixture& f = made.fixture;
    if (!(wod ? f.loadWod() : f.loadBrx()))
        return false;
    if (wod) {
        for (int type = 0; type < enumInfo<TDetectorTypeWOD>().count(); ++type)
            f.panel->AddDetector(1, 20 + type, type);
        for (int type = 0; type < enumInfo<TModuleTypeWOD>().count(); ++type)
            f.panel->AddModule(1, 160 + type, type);
    } else {
        int address = 60;
        for (int type = 0; type < enumInfo<TDetectorTypeBRX>().count(); ++type)
            f.panel->AddDetector(1, address++, type);
        for (int type = 0; type < enumInfo<TModuleTypeBRX>().count(); ++type)
            f.panel->AddModule(1, address++, type);
    }
    made.objects = objectsOf(*f.panel);
    return true;
}

QList<QStringList> answersOf(const Panel& panel) {
    QList<QStringList> all;
    for (TPropBase* object : panel.objects)
        all << (QStringList{labelOf(*object)} + answers(*object));
    return all;
}

// The first line where two objects' answers differ, for a failure message.
QString firstDifference(const QStringList& expected, const QStringList& actual) {
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i) {
        const QString e = expected.value(i, QStringLiteral("(none)"));
        const QString a = actual.value(i, QStringLiteral("(none)"));
        if (e != a)
            return QStringLiteral("expected \"%1\", got \"%2\"").arg(e, a);
    }
    return QString();
}

// Restores sharing on every way out of a test.
struct SharingScope {
    explicit SharingScope(bool shared) { TPropBase::SetClassMetadataShared(shared); }
    ~SharingScope() { TPropBase::SetClassMetadataShared(true); }
};

// Changes every kind of metadata of the object, for names it has and one it has not.
void changeEverything(TPropBase& object) {
    const QStringList names = object.GetPublishedNames();
    for (const QString& name : names) {
        object.SetCaption(name, QStringLiteral("mudado ") + name);
        object.SetEditorKind(name, ekMemo);
        object.SetReadOnly(name);
        object.SetMaxLength(name, 3);
        object.SetMinLength(name, 1);
        object.SetMinValue(name, -5);
        object.SetMaxValue(name, 5);
        object.SetErrorText(name, ecCustom, QStringLiteral("erro"));
        object.SetMarked(name, true);
        if (const EnumInfo* info = object.EnumInfoOf(name)) {
            object.SetEnumCaption(name, info->nameOf(0), QStringLiteral("outro"));
            object.HideAllEnumValues(name);
            object.ShowEnumValue(name, info->nameOf(0));
        }
    }
    while (object.HiddenCount() > 0)
        object.ShowProperty(object.HiddenName(0), true);
    if (!names.isEmpty())
        object.HideProperty(names.last());
    object.HideProperty(QStringLiteral("Nome_Futuro"));
}

// An object with one enumeration setting, for the restriction steps.
class ModeHolder : public TPropBase {
public:
    ModeHolder() { AddEnum(QStringLiteral("Mode"), &m_mode); }

private:
    TModuleOpModeBRX m_mode{};
};

// The same setting name over other values.
class TypeHolder : public TPropBase {
public:
    TypeHolder() { AddEnum(QStringLiteral("Mode"), &m_type); }

private:
    TDetectorTypeBRX m_type{};
};

// A step on "Mode" named in a table: "hide all", "restrict to <values>" or "hide <value>".
void takeStep(TPropBase& object, const QString& step) {
    const QString mode = QStringLiteral("Mode");
    if (step == QLatin1String("hide all"))
        object.HideAllEnumValues(mode);
    else if (step.startsWith(QLatin1String("restrict to ")))
        object.RestrictEnumValues(mode, step.mid(12).split(QLatin1Char(','), Qt::SkipEmptyParts));
    else if (step.startsWith(QLatin1String("hide ")))
        object.HideEnumValue(mode, step.mid(5));
}

std::unique_ptr<TPropBase> makeHolder(bool modes) {
    if (modes)
        return std::make_unique<ModeHolder>();
    return std::make_unique<TypeHolder>();
}

// Hides or shows values before a restriction: "+v" hides v, "-v" shows it.
void prepare(TPropBase& object, const QStringList& steps) {
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('+')))
            object.HideEnumValue(QStringLiteral("Mode"), step.mid(1));
        else
            object.ShowEnumValue(QStringLiteral("Mode"), step.mid(1));
    }
}

// An object that declares a first setting, named as it is told, and a setting "B" of the kind it is told: the
// objects told the same first name share the settings declared so far.
class Declaring : public TPropBase {
public:
    Declaring(const QString& first, const QString& kind) {
        AddText(first, &m_text);
        const QString b = QStringLiteral("B");
        if (kind == QLatin1String("text")) {
            AddText(b, &m_text);
        } else if (kind == QLatin1String("integer")) {
            AddInteger(b, &m_number);
        } else if (kind == QLatin1String("integer via Bee")) {
            SettingOptions options;
            options.accessor = QStringLiteral("Bee");
            AddInteger(b, &m_number, options);
        } else if (kind == QLatin1String("plain integer")) {
            SettingOptions options;
            options.plain = true;
            AddInteger(b, &m_number, options);
        } else if (kind == QLatin1String("integer, then a step")) {
            SettingOptions options;
            options.afterStore = [this] { m_effect = QStringLiteral("after %1").arg(m_number); };
            AddInteger(b, &m_number, options);
        } else if (kind == QLatin1String("ranged 0..9")) {
            AddRangedInteger(b, &m_number, 0, 9, false);
        } else if (kind == QLatin1String("ranged 0..99")) {
            AddRangedInteger(b, &m_number, 0, 99, false);
        } else if (kind == QLatin1String("plain ranged 0..99")) {
            AddRangedInteger(b, &m_number, 0, 99, true);
        } else if (kind == QLatin1String("mode")) {
            AddEnum(b, &m_mode);
        } else if (kind == QLatin1String("detector type")) {
            AddEnum(b, &m_detector);
        } else if (kind == QLatin1String("mode with effects")) {
            AddEnumWithEffects(b, &m_mode, [this](TModuleOpModeBRX mode) {
                m_effect = QStringLiteral("effect %1").arg(int(mode));
            });
        } else if (kind == QLatin1String("own accessors")) {
            SettingDesc d;
            d.name = b;
            d.kind = SettingKind::Integer;
            d.get = [this] { return QStringLiteral("own %1").arg(m_number); };
            d.set = [this](const QString& text) {
                m_number = text.toInt() + 1;
                return true;
            };
            AddSetting(std::move(d));
        }
    }

    // How "B" behaves: its kind and values, what storing the text does, what it reads as afterwards and
    // which name the change was written under.
    QString behaviour(const QString& text) {
        QStringList out;
        const QString b = QStringLiteral("B");
        out << QString::number(int(KindOf(b)));
        const EnumInfo* info = EnumInfoOf(b);
        out << (info ? info->names().join(QLatin1Char(',')) : QStringLiteral("no values"));
        try {
            out << (SetPropText(b, text) ? QStringLiteral("stored") : QStringLiteral("not stored"));
        } catch (const Error& e) {
            out << QStringLiteral("refused: ") + e.message();
        }
        out << GetPropText(b) << LastChanged() << m_effect;
        return out.join(QLatin1String(" | "));
    }

private:
    QString m_text;
    qint32 m_number = 0;
    TModuleOpModeBRX m_mode{};
    TDetectorTypeBRX m_detector{};
    QString m_effect;
};

// Settings no other object declares alike, two new descriptions an object, spread so that finding them
// stays quick.
class Filler : public TPropBase {
public:
    explicit Filler(int n) {
        AddInteger(QStringLiteral("Filler %1").arg(n / 100), &m_number);
        AddInteger(QStringLiteral("Filler %1.%2").arg(n / 100).arg(n % 100), &m_number);
        AddInteger(QStringLiteral("Last"), &m_number);
    }

private:
    qint32 m_number = 0;
};

// One object of every setting group class, made on its own.
const std::vector<std::pair<const char*, std::function<std::unique_ptr<TPropBase>()>>>& groupMakers() {
    static const std::vector<std::pair<const char*, std::function<std::unique_ptr<TPropBase>()>>> makers = {
        {"TPropAuxiliaryOutput", [] { return std::unique_ptr<TPropBase>(new TPropAuxiliaryOutput); }},
        {"TPropBanner", [] { return std::unique_ptr<TPropBase>(new TPropBanner); }},
        {"TProp4726Banner", [] { return std::unique_ptr<TPropBase>(new TProp4726Banner); }},
        {"TPropBuzzer", [] { return std::unique_ptr<TPropBase>(new TPropBuzzer); }},
        {"TPropDayNight", [] { return std::unique_ptr<TPropBase>(new TPropDayNight); }},
        {"TPropExpansionModules", [] { return std::unique_ptr<TPropBase>(new TPropExpansionModules); }},
        {"TPropModuleRevision", [] { return std::unique_ptr<TPropBase>(new TPropModuleRevision); }},
        {"TPropOutputGroupDevice", [] { return std::unique_ptr<TPropBase>(new TPropOutputGroupDevice); }},
        {"TPropPanel4726_2", [] { return std::unique_ptr<TPropBase>(new TPropPanel4726_2); }},
        {"TPropPanelContact", [] { return std::unique_ptr<TPropBase>(new TPropPanelContact); }},
        {"TPropPanelInput", [] { return std::unique_ptr<TPropBase>(new TPropPanelInput); }},
        {"TPropPanelOutput", [] { return std::unique_ptr<TPropBase>(new TPropPanelOutput); }},
        {"TPropProjectSetting", [] { return std::unique_ptr<TPropBase>(new TPropProjectSetting); }},
        {"TPropRegionSetting", [] { return std::unique_ptr<TPropBase>(new TPropRegionSetting); }},
        {"TPropRegionalModule", [] { return std::unique_ptr<TPropBase>(new TPropRegionalModule); }},
        {"TPropSerialPort", [] { return std::unique_ptr<TPropBase>(new TPropSerialPort); }},
        {"TPropStorageItem", [] { return std::unique_ptr<TPropBase>(new TPropStorageItem); }},
        {"TPropTCPIP", [] { return std::unique_ptr<TPropBase>(new TPropTCPIP); }},
        {"TPropUSB", [] { return std::unique_ptr<TPropBase>(new TPropUSB); }},
        {"TPropUser", [] { return std::unique_ptr<TPropBase>(new TPropUser); }},
        {"TPropZone", [] { return std::unique_ptr<TPropBase>(new TPropZone); }},
        {"TPropZoneAlarmActGroup", [] { return std::unique_ptr<TPropBase>(new TPropZoneAlarmActGroup); }},
        {"TPropZoneIndicator", [] { return std::unique_ptr<TPropBase>(new TPropZoneIndicator); }},
        {"TPropProject", [] { return std::unique_ptr<TPropBase>(new TPropProject); }},
    };
    return makers;
}

std::unique_ptr<TPropBase> makeGroup(const QString& name) {
    for (const auto& [className, make] : groupMakers()) {
        if (name == QLatin1String(className))
            return make();
    }
    return nullptr;
}

} // namespace

class TestClassMetadata : public QObject {
    Q_OBJECT

private slots:
    // Texts equal without regard to case are found whatever letters spell them, and texts that only look
    // alike are not: lookups ignore case exactly as QString's comparison does.
    void listKeysIgnoreCase_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("ASCII letters") << "Zone_Type"
                                       << "zONE_tYPE" << true;
        QTest::newRow("accented letters")
            << QStringLiteral("Endereço_É") << QStringLiteral("ENDEREÇO_é") << true;
        QTest::newRow("Kelvin sign folds to k") << QStringLiteral("\u212Aelvin") << "kelvin" << true;
        QTest::newRow("long s folds to s") << QStringLiteral("\u017Fom") << "SOM" << true;
        QTest::newRow("Greek final sigma") << QStringLiteral("\u03C2") << QStringLiteral("\u03A3") << true;
        QTest::newRow("letters beyond the first plane")
            << QStringLiteral("\U00010400x") << QStringLiteral("\U00010428X") << true;
        QTest::newRow("sharp s is not ss") << QStringLiteral("stra\u00DFe") << "STRASSE" << false;
        QTest::newRow("one more character") << "Zone"
                                            << "Zones" << false;
        QTest::newRow("another character") << "Zone_1"
                                           << "Zone_2" << false;
        QTest::newRow("empty") << ""
                               << "" << true;
    }
    void listKeysIgnoreCase() {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        QCOMPARE(stored.compare(asked, Qt::CaseInsensitive) == 0, found);
        MetaList<int> list;
        list.append(QStringLiteral("antes"), 1);
        list.append(stored, 2);
        list.append(asked + QStringLiteral("_depois"), 3);
        QCOMPARE(list.contains(asked), found);
        QCOMPARE(list.indexOf(asked), found ? 1 : -1);
        // A copy shares the entries until one of them changes; the other keeps its own.
        MetaList<int> copy = list;
        QVERIFY(copy.sharesWith(list));
        copy.set(asked, 9);
        QVERIFY(!copy.sharesWith(list));
        QCOMPARE(list.count(), 3);
        QCOMPARE(*list.find(stored), 2);
        QCOMPARE(*copy.find(asked), 9);
        QCOMPARE(copy.count(), found ? 3 : 4);
        QCOMPARE(copy.remove(asked), true);
        QCOMPARE(copy.indexOf(asked), -1);
        QCOMPARE(list.indexOf(stored), 1);
    }

    // Restricting a setting to some values leaves what hiding all values and showing those leaves, in the
    // order the values were hidden, whatever was hidden before and however the names are spelled.
    void restrictingIsHidingAllAndShowing_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("nothing hidden") << QStringList() << "Mode" << QStringList{"xoSND", "xoPRO"};
        QTest::newRow("allowed ones hidden before")
            << QStringList{"+xoPRO", "+xoMCP", "+xoSND"} << "Mode" << QStringList{"xoSND", "xoPRO"};
        QTest::newRow("others spelled otherwise before")
            << QStringList{"+XOLOG", "+xozmu", "+xoSND"} << "Mode" << QStringList{"xoSND"};
        QTest::newRow("allowed spelled otherwise")
            << QStringList{"+xoDET"} << "Mode" << QStringList{"XODET", "xomcpw"};
        QTest::newRow("no value is a value")
            << QStringList{"+junk", "+xoLOG"} << "Mode" << QStringList{"junk", "nada"};
        QTest::newRow("an allowed value twice") << QStringList() << "Mode" << QStringList{"xoLOG", "XOLOG"};
        QTest::newRow("nothing allowed") << QStringList{"+xoRRST", "-xoRRST"} << "Mode" << QStringList();
        QTest::newRow("everything allowed")
            << QStringList{"+xoUKSB"} << "Mode" << enumInfo<TModuleOpModeBRX>().names();
        QTest::newRow("the name in capitals") << QStringList{"+xoSND"} << "MODE" << QStringList{"xoPRO"};
    }
    void restrictingIsHidingAllAndShowing() {
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QStringList, allowed);
        for (int round = 1; round <= 2; ++round) {
            ModeHolder stepwise;
            prepare(stepwise, before);
            stepwise.HideAllEnumValues(name);
            for (const QString& value : allowed)
                stepwise.ShowEnumValue(name, value);
            ModeHolder restricted;
            prepare(restricted, before);
            restricted.RestrictEnumValues(name, allowed);
            // The second round takes the steps the first one remembered.
            QVERIFY2(answers(restricted) == answers(stepwise),
                     qPrintable(firstDifference(answers(stepwise), answers(restricted))));
            // Again changes nothing.
            const QStringList once = answers(restricted);
            restricted.RestrictEnumValues(name, allowed);
            QCOMPARE(answers(restricted), once);
        }
    }

    // Objects that declare the same settings share their description, and one that declares a setting
    // otherwise (another kind, values, limits, accessor or step) behaves as declared, as an object that
    // shares nothing with it does; each keeps its own value.
    void declaredSettingsBehaveAsDeclared_data() {
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<QString>("secondKind");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer after text") << "text"
                                            << "integer"
                                            << "50";
        QTest::newRow("another accessor") << "integer"
                                          << "integer via Bee"
                                          << "50";
        QTest::newRow("plain after stored") << "integer"
                                            << "plain integer"
                                            << "50";
        QTest::newRow("a step after storing") << "integer"
                                              << "integer, then a step"
                                              << "50";
        QTest::newRow("other limits") << "ranged 0..9"
                                      << "ranged 0..99"
                                      << "50";
        QTest::newRow("narrower limits") << "ranged 0..99"
                                         << "ranged 0..9"
                                         << "50";
        QTest::newRow("plain ranged") << "ranged 0..99"
                                      << "plain ranged 0..99"
                                      << "50";
        QTest::newRow("ranged after unranged") << "integer"
                                               << "ranged 0..9"
                                               << "50";
        QTest::newRow("other values") << "mode"
                                      << "detector type"
                                      << "xdHD";
        QTest::newRow("effects after none") << "mode"
                                            << "mode with effects"
                                            << "xoPRO";
        QTest::newRow("own accessors after standard ones") << "integer"
                                                           << "own accessors"
                                                           << "50";
        QTest::newRow("standard accessors after own ones") << "own accessors"
                                                           << "integer"
                                                           << "50";
    }
    void declaredSettingsBehaveAsDeclared() {
        QFETCH(QString, firstKind);
        QFETCH(QString, secondKind);
        QFETCH(QString, text);
        // Nothing else declares a first setting of these names, so the reference shares nothing.
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        Declaring reference(QStringLiteral("Alone ") + row, secondKind);
        const QString expected = reference.behaviour(text);
        Declaring first(QStringLiteral("Shared ") + row, firstKind);
        Declaring again(QStringLiteral("Shared ") + row, firstKind);
        Declaring second(QStringLiteral("Shared ") + row, secondKind);
        const QString firstBefore = first.behaviour(QStringLiteral("1"));
        QCOMPARE(second.behaviour(text), expected);
        QVERIFY(again.behaviour(text) != expected);
        // The second's value is its own.
        QCOMPARE(first.GetPropText(QStringLiteral("B")), firstBefore.section(QLatin1String(" | "), 3, 3));
    }

    // Objects of two classes that start from the same metadata and take the same step each get what the step
    // gives their own class, whichever takes it first.
    void aStepTakenAlikeFollowsEachClass_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("modesFirst");
        for (const char* step : {"hide all", "restrict to xoPRO,xdHD", "restrict to ", "hide xoPRO"}) {
            QTest::addRow("%s, modes first", step) << QString::fromLatin1(step) << true;
            QTest::addRow("%s, types first", step) << QString::fromLatin1(step) << false;
        }
    }
    void aStepTakenAlikeFollowsEachClass() {
        QFETCH(QString, step);
        QFETCH(bool, modesFirst);
        QStringList expectedModes;
        QStringList expectedTypes;
        {
            const SharingScope own(false);
            const auto modes = makeHolder(true);
            const auto types = makeHolder(false);
            takeStep(*modes, step);
            takeStep(*types, step);
            expectedModes = answers(*modes);
            expectedTypes = answers(*types);
        }
        QVERIFY(expectedModes != expectedTypes);
        for (int round = 1; round <= 2; ++round) {
            const auto first = makeHolder(modesFirst);
            const auto second = makeHolder(!modesFirst);
            takeStep(*first, step);
            takeStep(*second, step);
            const QStringList& modes = answers(modesFirst ? *first : *second);
            const QStringList& types = answers(modesFirst ? *second : *first);
            QVERIFY2(modes == expectedModes, qPrintable(firstDifference(expectedModes, modes)));
            QVERIFY2(types == expectedTypes, qPrintable(firstDifference(expectedTypes, types)));
        }
    }

    // Objects that took their class's metadata answer every query as objects that built their own, for
    // every object of a full panel of each brand with a device of every type.
    void sharedMetadataAnswersAsBuilt_data() {
        QTest::addColumn<bool>("wod");
        QTest::newRow("first brand") << true;
        QTest::newRow("second brand") << false;
    }
    void sharedMetadataAnswersAsBuilt() {
        QFETCH(bool, wod);
        Panel reference;
        {
            const SharingScope own(false);
            QVERIFY(makePanel(reference, wod));
        }
        const QList<QStringList> expected = answersOf(reference);
        // The first panel may be the first to build some classes; the second takes every class's.
        for (int round = 1; round <= 2; ++round) {
            Panel shared;
            QVERIFY(makePanel(shared, wod));
            const QList<QStringList> actual = answersOf(shared);
            QCOMPARE(actual.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i)
                QVERIFY2(actual[i] == expected[i],
                         qPrintable(QStringLiteral("round %1, %2: %3")
                                        .arg(round)
                                        .arg(expected[i].first(), firstDifference(expected[i], actual[i]))));
        }
    }

    // Every setting group, made on its own and not only as a panel holds it: objects that take their class's
    // metadata answer as one that built its own, and one that changes its own leaves the next unchanged.
    void everyGroupAnswersAsBuilt_data() {
        QTest::addColumn<QString>("group");
        for (const auto& entry : groupMakers())
            QTest::newRow(entry.first) << QString::fromLatin1(entry.first);
    }
    void everyGroupAnswersAsBuilt() {
        QFETCH(QString, group);
        QStringList expected;
        {
            const SharingScope own(false);
            const std::unique_ptr<TPropBase> reference = makeGroup(group);
            QVERIFY(reference);
            expected = answers(*reference);
        }
        const std::unique_ptr<TPropBase> first = makeGroup(group);
        const std::unique_ptr<TPropBase> second = makeGroup(group);
        QVERIFY2(answers(*second) == expected, qPrintable(firstDifference(expected, answers(*second))));
        changeEverything(*first);
        QVERIFY(answers(*first) != expected);
        const std::unique_ptr<TPropBase> third = makeGroup(group);
        QVERIFY2(answers(*second) == expected, qPrintable(firstDifference(expected, answers(*second))));
        QVERIFY2(answers(*third) == expected, qPrintable(firstDifference(expected, answers(*third))));
    }

    // An object that changes its own metadata changes no other object of its class, nor what the next
    // object of the class takes.
    void objectsOfAClassStayApart_data() {
        QTest::addColumn<bool>("wod");
        QTest::newRow("first brand") << true;
        QTest::newRow("second brand") << false;
    }
    void objectsOfAClassStayApart() {
        QFETCH(bool, wod);
        Panel reference;
        QVERIFY(makePanel(reference, wod));
        const QList<QStringList> expected = answersOf(reference);
        Panel changed;
        QVERIFY(makePanel(changed, wod));
        // Every other object changed; the untouched ones and a fresh panel must not notice.
        int touched = 0;
        for (size_t i = 0; i < changed.objects.size(); i += 2, ++touched)
            changeEverything(*changed.objects[i]);
        QVERIFY(touched > 10);
        for (size_t i = 1; i < changed.objects.size(); i += 2) {
            const QStringList actual =
                QStringList{labelOf(*changed.objects[i])} + answers(*changed.objects[i]);
            QVERIFY2(actual == expected[qsizetype(i)],
                     qPrintable(expected[qsizetype(i)].first() + QStringLiteral(": ") +
                                firstDifference(expected[qsizetype(i)], actual)));
        }
        for (size_t i = 0; i < changed.objects.size(); i += 2) {
            const QStringList actual = answers(*changed.objects[i]);
            QVERIFY2(actual.contains(QStringLiteral("Nome_Futuro hidden: yes")),
                     qPrintable(labelOf(*changed.objects[i])));
        }
        Panel fresh;
        QVERIFY(makePanel(fresh, wod));
        QCOMPARE(answersOf(fresh), expected);
    }

    // Beyond the settings descriptions the program keeps (every new first name makes its own), objects hold
    // their own descriptions: they behave as declared and keep their own values, also once an object that
    // declared the same is gone. Last, since what it declares afterwards is kept by no one.
    void settingsBeyondTheKeptShapes() {
        const QStringList kinds{"text",
                                "integer",
                                "integer via Bee",
                                "plain integer",
                                "integer, then a step",
                                "ranged 0..9",
                                "plain ranged 0..99",
                                "mode",
                                "detector type",
                                "mode with effects",
                                "own accessors"};
        const QStringList texts{"50", "50", "50", "50", "50", "5", "50", "xoPRO", "xdHD", "xoPRO", "50"};
        QStringList expected;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            Declaring kept(QStringLiteral("Kept ") + kinds[i], kinds[i]);
            expected << kept.behaviour(texts[i]);
        }
        for (int i = 0; i < 11000; ++i)
            Filler filler(i);
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            auto first = std::make_unique<Declaring>(QStringLiteral("Beyond ") + kinds[i], kinds[i]);
            Declaring second(QStringLiteral("Beyond ") + kinds[i], kinds[i]);
            QCOMPARE(first->behaviour(texts[i]), expected[i]);
            QVERIFY(second.GetPropText(QStringLiteral("B")) != first->GetPropText(QStringLiteral("B")));
            first.reset();
            QCOMPARE(second.behaviour(texts[i]), expected[i]);
            QCOMPARE(second.KindOf(QStringLiteral("Beyond ") + kinds[i]), SettingKind::Text);
        }
    }
};

QTEST_GUILESS_MAIN(TestClassMetadata)
#include "tst_classmetadata.moc"
