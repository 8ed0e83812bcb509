// The eighteen panel variants: what each offers of the loops, the key switch, the initial zone and the fire
// brigade output type, the brand restrictions they inherit, and the factory from panel type to class.

#include "PanelFixture.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelOutput.h"
#include "model/panel/PanelFactory.h"
#include "model/panel/PanelVariants.h"

using namespace q4726;

namespace {

// Lists the values a setting offers, in the order of the enumeration, leaving out the hidden ones.
// The order counts, because the matrix compares whole lists.
QStringList offeredValues(TPropBase& object, const QString& setting) {
    QStringList offered;
    for (const QString& value : object.EnumInfoOf(setting)->names()) {
        if (!object.IsEnumValueHidden(setting, value))
            offered << value;
    }
    return offered;
}

// Walks the object's visible settings by position and compares names without regard to case. A
// setting that does not exist at all also counts as not visible.
bool isVisible(TPropBase& object, const QString& setting) {
    for (int i = 0; i < object.VisibleCount(); ++i) {
        if (object.VisibleName(i).compare(setting, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Both ends are included: outputs(3, 10) gives the eight numbers 3 to 10.
QList<int> outputs(int first, int last) {
    QList<int> list;
    for (int n = first; n <= last; ++n)
        list << n;
    return list;
}

} // namespace

class TestVariants : public QObject {
    Q_OBJECT

private slots:
    void matrix_data();
    void matrix();
    void noClassForScfb_data();
    void noClassForScfb();
};

void TestVariants::matrix_data() {
    // The panel type travels as int, so the enumeration needs no metatype registration to be a
    // test column; matrix() casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("brx");
    QTest::addColumn<QStringList>("loops"); // offered values; empty: the property is not shown
    QTest::addColumn<bool>("initialZone");
    QTest::addColumn<QList<int>>("fireBrigade"); // the outputs that offer FB

    const QStringList one = {"nl0", "nl1"};
    const QStringList two = {"nl0", "nl2"};
    const QStringList all = {"nl0", "nl2", "nl3", "nl4"};
    // An empty list stands for a hidden Number_Of_Loops, not for a shown setting without values.
    // matrix() branches on that.
    const QStringList hidden;
    // Numbers 3 to 10 are the outputs Out1 to Out8.
    const QList<int> out1To8 = outputs(3, 10);
    const QList<int> none;
    // Returning the QTestData reference lets each line stream its remaining values after the type.
    // They must follow the order of the columns above.
    auto row = [](TPanelType type) -> QTestData& {
        return QTest::newRow(qPrintable(enumName(type))) << int(type);
    };
    // The rows are spelled out because the values do not follow from the type name. For instance,
    // ptQZ_F2_SC offers two loop values but ptQMH_AF2_SC all four, and ptQMH_AFR_FB offers no FB
    // output while ptQZ_FR_FB offers eight.
    row(TPanelType::ptQZ_F1) << true << one << true << none;
    row(TPanelType::ptQZ_F2) << true << two << true << none;
    row(TPanelType::ptQZ_FR) << true << hidden << true << none;
    row(TPanelType::ptQZ_F1_FB) << true << one << true << out1To8;
    row(TPanelType::ptQZ_F2_FB) << true << two << true << out1To8;
    row(TPanelType::ptQZ_FR_FB) << true << all << true << out1To8;
    row(TPanelType::ptQZ_F1_SC) << true << one << true << out1To8;
    row(TPanelType::ptQZ_F2_SC) << true << two << true << out1To8;
    row(TPanelType::ptQZ_FR_SC) << true << hidden << true << out1To8;
    row(TPanelType::ptQMH_AF1) << false << one << true << none;
    row(TPanelType::ptQMH_AF2) << false << two << true << none;
    row(TPanelType::ptQMH_AFR) << false << hidden << false << none;
    row(TPanelType::ptQMH_AF1_FB) << false << one << true << out1To8;
    row(TPanelType::ptQMH_AF2_FB) << false << two << true << out1To8;
    row(TPanelType::ptQMH_AFR_FB) << false << all << false << none;
    row(TPanelType::ptQMH_AF1_SC) << false << one << true << out1To8;
    row(TPanelType::ptQMH_AF2_SC) << false << all << true << out1To8;
    row(TPanelType::ptQMH_AFR_SC) << false << hidden << false << out1To8;
}

void TestVariants::matrix() {
    QFETCH(int, type);
    QFETCH(bool, brx);
    QFETCH(QStringList, loops);
    QFETCH(bool, initialZone);
    QFETCH(QList<int>, fireBrigade);

    // The fixture is declared before the panel, so the data module the panel was built on is
    // destroyed after it.
    PanelFixture fx;
    QVERIFY(fx.create());
    std::unique_ptr<TPanel4726_2> panel = makePanel(TPanelType(type), *fx.dm);
    QVERIFY(panel);
    // Both casts are checked, so a panel that belonged to neither brand class, or to both, would
    // fail.
    QCOMPARE(dynamic_cast<TPanel4726_2_Brenlox*>(panel.get()) != nullptr, brx);
    QCOMPARE(dynamic_cast<TPanel4726_2_Dalvor*>(panel.get()) != nullptr, !brx);
    panel->Initialize();
    panel->Initialize(); // a second call changes nothing

    TPropPanel4726_2& settings = *panel->panelSettings();
    QCOMPARE(isVisible(settings, "Number_Of_Loops"), !loops.isEmpty());
    if (!loops.isEmpty())
        QCOMPARE(offeredValues(settings, "Number_Of_Loops"), loops);
    QCOMPARE(isVisible(settings, "Initial_Zone"), initialZone);
    // No variant shows the key switch settings, so they need no column in the matrix.
    QVERIFY(!isVisible(settings, "Key_Switch"));
    QVERIFY(!isVisible(settings, "___Key_Switch_Configuration"));

    QList<int> offeringFb;
    for (int n = 1; n <= 18; ++n) {
        TPropPanelOutput* output = panel->GetPanelOutput(n);
        // An output counts only if it shows Output_Type and does not hide FB in it. The values of
        // a setting that is itself hidden are not on offer.
        if (isVisible(*output, "Output_Type") && !output->IsEnumValueHidden("Output_Type", "FB"))
            offeringFb << n;
    }
    QCOMPARE(offeringFb, fireBrigade);
    // An empty list could also mean that Output_Type is hidden everywhere. This makes sure that FB
    // itself is hidden on Out1.
    if (fireBrigade.isEmpty())
        QVERIFY(panel->GetPanelOutput(3)->IsEnumValueHidden("Output_Type", "FB"));

    // Each brand offers only its own panel types; the second brand shows no device LED.
    QCOMPARE(isVisible(settings, "Device_LED"), !brx);
    const QStringList types = offeredValues(settings, "Panel_Type");
    // Twelve per brand is the nine types that have a row in the matrix plus the three SCFB ones.
    // The SCFB types are therefore on offer although the factory builds no class for them.
    QCOMPARE(types.size(), 12);
    for (const QString& offered : types)
        QVERIFY2(offered.startsWith(brx ? "ptQZ_" : "ptQMH_"), qPrintable(offered));
}

void TestVariants::noClassForScfb_data() {
    QTest::addColumn<int>("type");
    for (TPanelType type :
         {TPanelType::ptQZ_F1_SCFB, TPanelType::ptQZ_F2_SCFB, TPanelType::ptQZ_FR_SCFB,
          TPanelType::ptQMH_AF1_SCFB, TPanelType::ptQMH_AF2_SCFB, TPanelType::ptQMH_AFR_SCFB})
        QTest::newRow(qPrintable(enumName(type))) << int(type);
    // A number that is no panel type must give an empty pointer as well, so the factory cannot
    // rely on its argument being a valid enumerator.
    QTest::newRow("outside the panel types") << 24;
}

void TestVariants::noClassForScfb() {
    QFETCH(int, type);
    TdmPanel4726_2 data;
    // The factory reports an unsupported type with an empty pointer and not with an exception, so
    // callers have to test the result before using it.
    QVERIFY(!makePanel(TPanelType(type), data));
}

QTEST_GUILESS_MAIN(TestVariants)
#include "tst_variants.moc"
