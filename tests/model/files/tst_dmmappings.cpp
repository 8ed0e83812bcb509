/*
 * Checks the three compiled-in mapping tables, for panel, common and output group files, as plain
 * data without opening an XML file. Two helpers flatten them for comparison: one walks the element
 * tree into text lines, the other lists the nested fields under a master dataset. The tests then
 * compare counts, paths, widths, orders and field names, so a change to a table has to be repeated
 * here.
 */
#include <QtTest>

#include "model/files/CommonFileMapping.h"
#include "model/files/OutputGroupMapping.h"
#include "model/files/PanelFileMapping.h"

using namespace q4726;

namespace {

// Every attribute of the element tree as "path@attribute=field", in file order.
void collect(const XmlElementDef& el, const QString& path, QStringList& out) {
    // The root has an empty path and starts without a separator. Below it the names are joined by
    // a backslash, as in "Common\Project@Channel=Channel".
    const QString here = path.isEmpty() ? el.name : path + "\\" + el.name;
    // An element's own attributes come before those of its children, which gives the order in
    // which they stand in a file.
    for (const XmlAttrDef& a : el.attributes)
        out << here + "@" + a.attribute + "=" + a.field;
    for (const XmlElementDef& child : el.children)
        collect(child, here, out);
}

// Lists the nested fields in the order of the datasets in the mapping, so the expected lists
// depend on that order as well.
QStringList nestedFieldsOf(const XmlMapping& m, const QString& master) {
    QStringList names;
    for (const XmlDatasetDef& ds : m.datasets) {
        if (masterOf(m, ds.name) == master)
            names << ds.nestedField;
    }
    return names;
}

} // namespace

// The compiled-in tables are walked to write the transformation files, so they are checked as data here.
class TestDmMappings : public QObject {
    Q_OBJECT

private slots:
    // Nothing is compared here, so the test can fail only through validateMapping itself.
    void tablesAreConsistent() {
        validateMapping(panelFileMapping());
        validateMapping(commonFileMapping());
        validateMapping(outputGroupMapping());
    }

    void panelTree() {
        const XmlMapping& m = panelFileMapping();
        QCOMPARE(m.datasets.size(), size_t(15));
        const XmlDatasetDef* panel = findDataset(m, "dsPanel");
        // findDataset gives a pointer, and QVERIFY leaves the test on null before the lines below
        // use it.
        QVERIFY(panel);
        QCOMPARE(panel->fields.size(), size_t(76));
        QCOMPARE(panel->fields.front().name, QStringLiteral("Version"));
        QCOMPARE(panel->fields.back().name, QStringLiteral("Initial"));
        // The nested field is "Day_1" because dsPanel already has a plain field "Day", fed by the
        // Holidays element.
        QCOMPARE(nestedFieldsOf(m, "dsPanel"),
                 (QStringList{"User", "Holiday", "Day_1", "Input", "Output", "SerialPort", "Zone", "Loop"}));
        QCOMPARE(nestedFieldsOf(m, "dsLoops"), (QStringList{"Detector", "Module", "Device"}));
        QCOMPARE(nestedFieldsOf(m, "dsDevice"), (QStringList{"ChannelMod", "ChannelDet"}));
        QCOMPARE(masterOf(m, "dsZoneActGroup"), QStringLiteral("dsZone"));
        // ActGroups and Alarm appear in the path but are not rows, so the master of dsZoneActGroup
        // is still dsZone.
        QCOMPARE(elementPathOf(m, "dsZoneActGroup"), QStringLiteral("Zones\\Zone\\ActGroups\\Alarm\\Group"));
        QCOMPARE(elementPathOf(m, "dsDayNight"), QStringLiteral("DayNight\\Week\\Day"));
        QCOMPARE(findDataset(m, "dsChannelMod")->fields.front().width, 5);
        QCOMPARE(findDataset(m, "dsChannelDet")->fields.front().width, 50);
        QCOMPARE(findDataset(m, "dsZone")->calcField, QStringLiteral("IdInteger"));
        QCOMPARE(findDataset(m, "dsDevice")->calcField, QStringLiteral("AddInteger"));
        QCOMPARE(findDataset(m, "dsLoops")->order, RowOrder::Text);
        QCOMPARE(findDataset(m, "dsUsers")->order, RowOrder::File);
    }

    // Many elements feed the one dsPanel row, so attributes of the same name, such as Fault on
    // Buzzer and on EventFilter, need different field names. The count at the end leaves out paths
    // whose last element is a row of a nested dataset. "Holidays@Day" stays in, because the
    // pattern asks for "\Holiday@" exactly.
    void renamedAttributes() {
        QStringList attrs;
        collect(panelFileMapping().root, QString(), attrs);
        for (const char* pair :
             {"FirePanel\\Panel\\Contact@Address=Address1",
              "FirePanel\\Panel\\Communication\\TCPIP@Address=Address2",
              "FirePanel\\Panel\\Buzzer@Fault=Buzzer_Fault",
              "FirePanel\\Network\\EventFilter@Fault=EventFilter_Fault",
              "FirePanel\\Panel\\FaultMask@Use=FaultMask_Use", "FirePanel\\Panel\\Buzzer@Use=Buzzer_Use",
              "FirePanel\\Expansion\\ZoneIndicator@Type=ZoneIndicator_Type",
              "FirePanel\\Common\\Holidays@Day=Day"})
            QVERIFY2(attrs.contains(QString::fromLatin1(pair)), pair);
        // Every dsPanel field is fed by exactly one attribute.
        QCOMPARE(
            attrs
                .filter(QRegularExpression("^FirePanel\\\\(?!.*\\\\(User|Holiday|Day|Input|Output|SerialPort|"
                                           "Zone|Group|Loop|Detector|Module|Device|ChannelMod|ChannelDet)@)"))
                .size(),
            76);
    }

    void commonAndOutputGroupTrees() {
        const XmlMapping& common = commonFileMapping();
        // Fields are taken by position here, so a field inserted before one of these would shift
        // the check to another field.
        QCOMPARE(findDataset(common, "dsUsers")->fields[1].width, 32);
        QCOMPARE(findDataset(common, "dsHolidays")->fields[0].width, 20);
        QCOMPARE(nestedFieldsOf(common, "dsCommon"), (QStringList{"User", "Holiday"}));
        QStringList attrs;
        collect(common.root, QString(), attrs);
        // The first and last entries pin both ends of the walk: no attribute is mapped before
        // Project's Channel, and none after the holiday's Date.
        QCOMPARE(attrs.first(), QStringLiteral("Common\\Project@Channel=Channel"));
        QCOMPARE(attrs.last(), QStringLiteral("Common\\Holidays\\Holiday@Date=Date"));

        const XmlMapping& groups = outputGroupMapping();
        QVERIFY(groups.root.dataset.isEmpty()); // the root is no row
        QCOMPARE(elementPathOf(groups, "dsOutputGroup"), QStringLiteral("OutputGroups\\OutputGroup"));
        QCOMPARE(masterOf(groups, "dsOutputGroupDevices"), QStringLiteral("dsOutputGroup"));
        QCOMPARE(findDataset(groups, "dsOutputGroup")->fields[0].width, 2);
    }
};

QTEST_GUILESS_MAIN(TestDmMappings)
#include "tst_dmmappings.moc"
