/*
 * Exercises the property object that holds settings as named fields and passes their texts to and
 * from an owner through OnRead and OnWrite. A sample class registers a few settings and an
 * in-memory owner records the traffic, so the tests can tell which values came from the store,
 * which were written and which stayed in memory. Getters load from the owner, while setters write
 * to it and then validate, with loading and changing guards that keep the two from triggering each
 * other. Other tests cover captions, limits, hiding and error texts, and one group runs a panel
 * name through a real panel file. In debug builds the refusal of undeclared names is observed in a
 * forked child, because it aborts the process.
 */
#include <QHash>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "PanelFixture.h"
#include "model/settings/XmlQuotes.h"

#include "model/ProgramValues.h"
#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The underscore in Slow_Blink gives the caption tests a value whose caption differs from its
// name.
enum class TSampleMode : uint8_t { Off, Slow_Blink, Fast };

// Makes the sample enumeration known to the property code. It must stand in the namespace of the
// template and before AddEnum first uses the type.
template <>
const EnumInfo& enumInfo<TSampleMode>() {
    // The names must follow the order of the enumerators, since a name's position is its ordinal.
    // Being static, the table outlives the objects that refer to it.
    static const EnumInfo info(QStringLiteral("TSampleMode"), {"Off", "Slow_Blink", "Fast"});
    return info;
}

} // namespace q4726

using namespace q4726;

namespace {

// Stands in for a base class with settings of its own, so the tests can see how inherited settings
// are ordered.
class TPropSampleBase : public TPropBase {
public:
    explicit TPropSampleBase(QObject* owner = nullptr) : TPropBase(owner) {
        // Registration hands over the address of the field, so the setting and the C++ member are
        // the same storage. The order of these calls is the order of the published names.
        AddText(QStringLiteral("Panel_Name"), &name);
        AddInteger(QStringLiteral("Panel_ID"), &id);
    }
    // The tests count on these starting values: an id still at 1 shows that a bad text changed
    // nothing.
    QString name = QStringLiteral("Painel");
    qint32 id = 1;
};

// A derived class with a setting whose accessor spells it differently and one whose store has a side effect.
class TPropSample : public TPropSampleBase {
public:
    // The base constructor has already registered its two settings, so those come first in the
    // list.
    explicit TPropSample(QObject* owner = nullptr) : TPropSampleBase(owner) {
        // The owner is asked for MODE_acc and not for Mode. Callers of the property object still
        // use Mode.
        AddEnum(QStringLiteral("Mode"), &mode, {.accessor = QStringLiteral("MODE_acc")});
        // Runs once the value is in its field. With followId set it calls a getter, which starts a
        // second load while the first is still under way.
        AddText(QStringLiteral("___Allow_Control"), &allow, {.afterStore = [this] {
                    if (followId)
                        sideEffectId = GetPropText(QStringLiteral("Panel_ID"));
                }});
        // A plain field lives in memory alone: its getter does not ask the owner.
        AddInteger(QStringLiteral("Plain_Count"), &plainCount, {.plain = true});
        // Ends with the separator because the topic name is appended to it directly.
        HelpFolder = QStringLiteral("Panel\\");
    }
    TSampleMode mode = TSampleMode::Slow_Blink;
    QString allow;
    qint32 plainCount = 7;
    bool followId = false;
    QString sideEffectId;
};

// The owner: a map of stored texts keyed by the name the accessors pass, counting what reaches it.
struct MemoryOwner {
    // Holds the text exactly as the property object passes it, so quotes are found here in their
    // escaped form.
    QHash<QString, QString> store;
    QStringList writes;
    QStringList reads;
    // Makes the next writes throw, as a full disk would.
    bool failWrites = false;

    // Both handlers keep a pointer to this owner, so it must stay in place for as long as the
    // property object may read or write.
    void attach(TPropBase& p) {
        p.OnRead = [this](TPropBase*, const QString& name, QString& text) {
            // The request is recorded even when the name is not stored. The text is then left as
            // it was handed in, which is how an absent setting looks to the property object.
            reads << name;
            if (store.contains(name))
                text = store.value(name);
        };
        p.OnWrite = [this](TPropBase*, const QString& name, const QString& text) {
            // Throws before anything is recorded, so a failed write leaves neither a name in the
            // list nor a text in the store.
            if (failWrites)
                throw Error(QStringLiteral("Disco cheio"));
            writes << name;
            store.insert(name, text);
            return true;
        };
    }
};

// One metadata setter: how to call it on a name, and whether the call took effect on that name.
struct MetadataSetter {
    std::function<void(TPropBase& p, const QString& name)> apply;
    // Reads the effect back through the matching getter, so a setter that silently does nothing is
    // noticed.
    std::function<bool(TPropBase& p, const QString& name)> took;
};

// The keys must be the exact method names, because the debug test searches the assertion message
// for them. Both range entries also ask for HasRange, so one limit alone has to count as a range.
const QMap<QString, MetadataSetter>& metadataSetters() {
    static const QMap<QString, MetadataSetter> setters{
        {"SetCaption",
         {[](TPropBase& p, const QString& n) { p.SetCaption(n, "Rótulo"); },
          [](TPropBase& p, const QString& n) { return p.GetCaption(n) == QStringLiteral("Rótulo"); }}},
        {"SetEnumCaption",
         {[](TPropBase& p, const QString& n) { p.SetEnumCaption(n, "Fast", "Rápido"); },
          [](TPropBase& p, const QString& n) {
              return p.GetEnumCaption(n, "Fast") == QStringLiteral("Rápido");
          }}},
        {"SetEditorKind",
         {[](TPropBase& p, const QString& n) { p.SetEditorKind(n, ekName); },
          [](TPropBase& p, const QString& n) { return p.GetEditorKind(n) == ekName; }}},
        {"SetReadOnly",
         {[](TPropBase& p, const QString& n) { p.SetReadOnly(n); },
          [](TPropBase& p, const QString& n) { return p.IsReadOnly(n); }}},
        {"HideEnumValue",
         {[](TPropBase& p, const QString& n) { p.HideEnumValue(n, "Off"); },
          [](TPropBase& p, const QString& n) { return p.IsEnumValueHidden(n, "Off"); }}},
        {"ShowEnumValue",
         {[](TPropBase& p, const QString& n) { p.ShowEnumValue(n, "Off"); },
          [](TPropBase& p, const QString& n) { return !p.IsEnumValueHidden(n, "Off"); }}},
        {"HideAllEnumValues",
         {[](TPropBase& p, const QString& n) { p.HideAllEnumValues(n); },
          [](TPropBase& p, const QString& n) { return p.IsEnumValueHidden(n, "Slow_Blink"); }}},
        {"SetMaxLength",
         {[](TPropBase& p, const QString& n) { p.SetMaxLength(n, 12); },
          [](TPropBase& p, const QString& n) { return p.GetMaxLength(n, -1) == 12; }}},
        {"SetMinLength",
         {[](TPropBase& p, const QString& n) { p.SetMinLength(n, 4); },
          [](TPropBase& p, const QString& n) { return p.GetMinLength(n) == 4; }}},
        {"SetMinValue",
         {[](TPropBase& p, const QString& n) { p.SetMinValue(n, 1); },
          [](TPropBase& p, const QString& n) { return p.HasRange(n) && p.GetMinValue(n) == 1; }}},
        {"SetMaxValue",
         {[](TPropBase& p, const QString& n) { p.SetMaxValue(n, 32); },
          [](TPropBase& p, const QString& n) { return p.HasRange(n) && p.GetMaxValue(n) == 32; }}},
        {"SetErrorText",
         {[](TPropBase& p, const QString& n) { p.SetErrorText(n, ecAboveMax, "Demasiado"); },
          [](TPropBase& p, const QString& n) {
              // The text comes back through a reference argument, so the check needs a local to
              // receive it.
              QString text;
              p.GetErrorText(n, ecAboveMax, text);
              return text == QStringLiteral("Demasiado");
          }}},
        {"SetMarked",
         {[](TPropBase& p, const QString& n) { p.SetMarked(n, true); },
          [](TPropBase& p, const QString& n) { return p.IsMarked(n); }}},
    };
    return setters;
}

#ifndef QT_NO_DEBUG
// How a step run in a child process ended, with what it wrote to stderr.
struct ChildEnd {
    // The defaults describe a child that neither exited nor was killed. A failed pipe or fork
    // returns them, and the caller's test for SIGABRT then fails.
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    QByteArray stderrText;
};

// Runs the step in a forked child, so that an assertion ends the child and not the test.
ChildEnd runInChild(const std::function<void()>& step) {
    ChildEnd end;
    int fds[2];
    if (pipe(fds) != 0)
        return end;
    // Empties the buffer first, since the child would inherit any pending text and print it a
    // second time into the pipe.
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // From here on, whatever the child prints to stderr reaches the parent through the pipe.
        dup2(fds[1], STDERR_FILENO);
        // The test library's own handlers would report the abort as this test's failure.
        std::signal(SIGABRT, SIG_DFL);
        // Restores Qt's default handler, so the assertion text goes to stderr and not into the
        // test log.
        qInstallMessageHandler(nullptr);
        step();
        // Reached when the step did not abort. _exit skips the exit handlers and static
        // destructors, which belong to the parent's test run.
        _exit(0);
    }
    // The parent must give up its own write end, otherwise the read below would not see the end of
    // the data and would wait forever.
    close(fds[1]);
    char buffer[4096];
    ssize_t n = 0;
    // The pipe is drained before waiting for the child. In the other order, a child with more
    // output than the pipe holds would block, and both processes would wait for each other.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        end.stderrText.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // The test for a failed fork comes first, because waitpid with -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return end;
    // The exit code has a meaning just for a normal exit and the signal number just for a killed
    // child, so each is read under its own condition.
    end.exited = WIFEXITED(status);
    end.exitCode = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
#endif

} // namespace

// Each test builds its own property object, so metadata and values do not carry over. The
// exception is helpTopic, which changes the shared program values and puts them back.
class TestPropBase : public QObject {
    Q_OBJECT

private slots:
    void visibleNamesInDeclarationOrder();
    void captions_data();
    void captions();
    void enumCaptionsRoundTrip();
    void metadataDefaults();
    void errorTextsKeepFirstByCase();
    void hidingRaisesLayoutEvents();
    void integerConversionIsStrict_data();
    void integerConversionIsStrict();
    void readsFromStore_data();
    void readsFromStore();
    void quotesEscapedOnWriteAndBack();
    void setterWhileLoadingWritesNothing();
    void nestedLoadKeepsGuard();
    void getterInsideValidateGivesMemory();
    void validateDetachesHandler();
    void failedWriteIsReportedAndReloaded();
    void typedLengthIsChecked_data();
    void typedLengthIsChecked();
    void quotedPanelNameThroughThePanelFile_data();
    void quotedPanelNameThroughThePanelFile();
    void helpTopic();
    void assignFromCopiesValuesAndMetadata();
    void metadataTakesDeclaredNamesOnly_data();
    void metadataTakesDeclaredNamesOnly();
};

void TestPropBase::visibleNamesInDeclarationOrder() {
    TPropSample p;
    // Settings of the base class come first, then those of the derived class, each group as
    // registered.
    const QStringList expected{"Panel_Name", "Panel_ID", "Mode", "___Allow_Control", "Plain_Count"};
    QCOMPARE(p.GetPublishedNames(), expected);
    QCOMPARE(p.VisibleCount(), 5);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(p.VisibleName(i), expected.at(i));
    // An index past the end gives an empty name instead of failing.
    QVERIFY(p.VisibleName(5).isEmpty());

    // Hiding ignores case and closes the gap, so Mode moves from index 2 to index 1.
    p.HideProperty(QStringLiteral("panel_id"));
    QCOMPARE(p.VisibleCount(), 4);
    QCOMPARE(p.VisibleName(1), QStringLiteral("Mode"));
    p.HideAll();
    QCOMPARE(p.VisibleCount(), 0);
    // Showing one setting after HideAll brings back that one alone.
    p.ShowProperty(QStringLiteral("Mode"), true);
    QCOMPARE(p.VisibleCount(), 1);
    QCOMPARE(p.VisibleName(0), QStringLiteral("Mode"));
}

void TestPropBase::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Says whether asking for the default caption leaves an entry behind, which a later lookup in
    // another case can find.
    QTest::addColumn<bool>("registered");
    QTest::newRow("underscore") << "Panel_ID"
                                << "Panel ID" << true;
    // The three leading underscores become three spaces, which indents the sub-item.
    QTest::newRow("sub-item indents") << "___Allow_Control"
                                      << "   Allow Control" << true;
    QTest::newRow("no underscore") << "Mode"
                                   << "Mode" << false;
}

void TestPropBase::captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, registered);
    TPropSample p;
    QCOMPARE(p.GetCaption(name), caption);
    // The default caption is registered, so a value caption lookup by the same key finds it afterwards.
    p.SetCaption(QStringLiteral("Plain_Count"), QStringLiteral("x"));
    // With an entry registered, PANEL_ID finds "Panel ID" in its first spelling. Mode has no
    // underscore and leaves no entry, so MODE comes back just as it was asked for.
    QCOMPARE(p.GetCaption(name.toUpper()), registered ? caption : name.toUpper());
    // A caption set under a lower case name replaces the default for the other spellings too.
    p.SetCaption(name.toLower(), QStringLiteral("Nome"));
    QCOMPARE(p.GetCaption(name), QStringLiteral("Nome"));
}

void TestPropBase::enumCaptionsRoundTrip() {
    TPropSample p;
    QCOMPARE(p.GetEnumCaption("Mode", "Slow_Blink"), QStringLiteral("Slow Blink"));
    QCOMPARE(p.EnumValueFromCaption("Mode", "Slow Blink"), QStringLiteral("Slow_Blink"));
    // Value names pass through unchanged, and the setting part compares exactly.
    QCOMPARE(p.EnumValueFromCaption("Mode", "Fast"), QStringLiteral("Fast"));
    QCOMPARE(p.EnumValueFromCaption("mode", "Slow Blink"), QStringLiteral("Slow Blink"));
    p.SetEnumCaption("Mode", "Fast", "Rápido_x");
    // Underscores are replaced in a caption given by hand as well, not just in one derived from
    // the value name.
    QCOMPARE(p.GetEnumCaption("Mode", "Fast"), QStringLiteral("Rápido x"));

    p.HideAllEnumValues("Mode");
    QVERIFY(p.IsEnumValueHidden("Mode", "Off"));
    // The hidden state ignores case in both the setting and the value, unlike the caption lookup
    // above.
    QVERIFY(p.IsEnumValueHidden("MODE", "fast"));
    p.ShowEnumValue("Mode", "Off");
    QVERIFY(!p.IsEnumValueHidden("Mode", "Off"));
}

void TestPropBase::metadataDefaults() {
    TPropSample p;
    // With no minimum set, the answer is a number so low that no length can fall below it.
    QCOMPARE(p.GetMinLength("Panel_Name"), -2147483647);
    QCOMPARE(p.GetMaxValue("Panel_ID"), 0);
    QCOMPARE(p.GetMinValue("Panel_ID"), 0);
    // Both limits read 0 when nothing is set, and 0 could also be a real limit. HasRange is what
    // tells the two apart.
    QVERIFY(!p.HasRange("Panel_ID"));
    QVERIFY(!p.HasMaxLength("Panel_Name"));
    // The second argument is the fallback for a setting without a maximum. Once 30 is set below,
    // it wins over the 50 passed in.
    QCOMPARE(p.GetMaxLength("Panel_Name", 50), 50);
    QCOMPARE(p.GetEditorKind("Panel_Name"), uint8_t(0));

    p.SetMaxValue("Panel_ID", 32);
    p.SetMaxValue("PANEL_ID", 31); // updates in place
    QVERIFY(p.HasRange("panel_id"));
    QCOMPARE(p.GetMaxValue("Panel_ID"), 31);
    p.SetMaxLength("Panel_Name", 30);
    QCOMPARE(p.GetMaxLength("panel_name", 50), 30);
    p.SetEditorKind("Panel_Name", ekName);
    QCOMPARE(p.GetEditorKind("PANEL_NAME"), uint8_t(ekName));
    p.SetReadOnly("Panel_ID");
    p.SetReadOnly("panel_id");
    QVERIFY(p.IsReadOnly("Panel_Id"));
    p.SetMarked("Mode", true);
    QVERIFY(p.IsMarked("mode"));
    // Clearing the mark under another spelling must reach the same entry.
    p.SetMarked("MODE", false);
    QVERIFY(!p.IsMarked("Mode"));

    TCharSet chars;
    p.GetAllowedChars("Panel_Name", chars);
    // The default set begins at the space: 31 is refused and 32 allowed. It also leaves out both
    // quotes, although SetPropText itself accepts and escapes them.
    QVERIFY(!chars.allows(QChar(31)));
    QVERIFY(chars.allows(QChar(' ')));
    QVERIFY(!chars.allows(QChar('"')));
    QVERIFY(!chars.allows(QChar('\'')));
    QVERIFY(chars.allows(QChar(0xE7)));   // ç
    QVERIFY(chars.allows(QChar(0x0142))); // ł, kept by the writer as a character reference
}

// Setting an error text compares the name exactly, while reading one ignores case and takes the
// first match. The second call therefore adds an entry that the first one hides, and a later call
// with the exact spelling replaces the first.
void TestPropBase::errorTextsKeepFirstByCase() {
    TPropSample p;
    p.SetErrorText("Panel_ID", ecAboveMax, "first");
    p.SetErrorText("PANEL_ID", ecAboveMax, "second");
    p.SetErrorText("Panel_ID", ecBelowMin, "below");
    QString text;
    p.GetErrorText("panel_id", ecAboveMax, text);
    QCOMPARE(text, QStringLiteral("first"));
    p.SetErrorText("Panel_ID", ecAboveMax, "replaced");
    p.GetErrorText("Panel_ID", ecAboveMax, text);
    QCOMPARE(text, QStringLiteral("replaced"));
    p.GetErrorText("Panel_ID", ecBelowMin, text);
    QCOMPARE(text, QStringLiteral("below"));
    // The caller's old text must be cleared when there is no entry, or it would be taken for the
    // message.
    text = "stale";
    p.GetErrorText("Panel_ID", ecCustom, text);
    QVERIFY(text.isEmpty());
}

void TestPropBase::hidingRaisesLayoutEvents() {
    TPropSample p;
    int events = 0;
    p.OnLayoutChanged = [&events](TPropBase*) { ++events; };
    p.HideProperty("Mode");
    p.HideProperty("Mode");
    // Hiding twice raises two events but keeps one hidden name.
    QCOMPARE(events, 2);
    QCOMPARE(p.HiddenCount(), 1);
    p.ShowProperty("Panel_ID", true); // not hidden: nothing changes, still an event
    QCOMPARE(events, 3);
    QCOMPARE(p.VisibleCount(), 4);
    // A name that is no setting is kept among the hidden names and changes no visible one.
    p.HideProperty("Not_A_Setting");
    QCOMPARE(p.HiddenCount(), 2);
    QCOMPARE(p.HiddenName(1), QStringLiteral("Not_A_Setting"));
    QCOMPARE(p.VisibleCount(), 4);
    QVERIFY(p.RefusedNames().isEmpty());
    // Showing with false is a request to hide. It raises the fifth event although Mode is hidden
    // already.
    p.ShowProperty("Mode", false);
    QCOMPARE(events, 5);
    p.HideAll();
    // HideAll raises no event, so a caller that needs a new layout has to ask for it separately.
    QCOMPARE(events, 5);
}

void TestPropBase::integerConversionIsStrict_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << true << 12;
    // The lowest 32-bit value is accepted, while the overflow row is one above the highest and is
    // refused.
    QTest::newRow("negative") << "-2147483648" << true << INT32_MIN;
    QTest::newRow("plus") << "+5" << true << 5;
    // Leading zeros do not switch to octal, so 0042 is 42.
    QTest::newRow("leading zeros") << "0042" << true << 42;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("space") << " 12" << false << 0;
    QTest::newRow("junk") << "1x" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("hex") << "0x10" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
}

void TestPropBase::integerConversionIsStrict() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    TPropSample p;
    if (valid) {
        p.SetPropText("panel_id", text);
        QCOMPARE(p.id, value);
    } else {
        // A typed text that does not convert throws and leaves the field at its starting value. A
        // stored one behaves differently: the load is dropped quietly, as readsFromStore shows.
        QVERIFY_THROWS_EXCEPTION(Error, p.SetPropText("Panel_ID", text));
        QCOMPARE(p.id, 1);
    }
}

void TestPropBase::readsFromStore_data() {
    QTest::addColumn<QString>("setting");
    // The name under which the owner is asked, which for Mode is the accessor.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("text") << "Panel_Name"
                          << "Panel_Name" << true << "Central"
                          << "Central" << true;
    // An absent text setting loads as empty and replaces the default "Painel".
    QTest::newRow("text untouched empties") << "Panel_Name"
                                            << "Panel_Name" << false << ""
                                            << "" << true;
    QTest::newRow("integer") << "Panel_ID"
                             << "Panel_ID" << true << "17"
                             << "17" << true;
    QTest::newRow("integer junk keeps") << "Panel_ID"
                                        << "Panel_ID" << true << "abc"
                                        << "1" << false;
    // For an integer the same absence keeps the old value, because an empty text does not convert.
    QTest::newRow("integer untouched keeps") << "Panel_ID"
                                             << "Panel_ID" << false << ""
                                             << "1" << false;
    // The stored "fast" finds the value without regard to case, and the getter then answers with
    // the declared spelling.
    QTest::newRow("enum by accessor, any case") << "Mode"
                                                << "MODE_acc" << true << "fast"
                                                << "Fast" << true;
    QTest::newRow("enum unknown keeps") << "Mode"
                                        << "MODE_acc" << true << "Medium"
                                        << "Slow_Blink" << false;
    // The store does hold 99, so a result of 7 shows that it was not consulted.
    QTest::newRow("plain field never reads") << "Plain_Count"
                                             << "Plain_Count" << true << "99"
                                             << "7" << false;
}

void TestPropBase::readsFromStore() {
    QFETCH(QString, setting);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(bool, loaded);
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    if (present)
        owner.store.insert(key, stored);
    QCOMPARE(p.GetPropText(setting), expected);
    // The load goes through the setter, which must not send the value back to the store.
    QVERIFY(owner.writes.isEmpty());
    if (setting != QLatin1String("Plain_Count"))
        QCOMPARE(owner.reads, QStringList{key});
    // Only a stored text that converts reaches the setter, which records the name.
    QCOMPARE(p.LastChanged(), loaded ? key : QString());
}

void TestPropBase::quotesEscapedOnWriteAndBack() {
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    QVERIFY(p.SetPropText("Panel_Name", "O'Neil \"A\""));
    // Each apostrophe is stored as &#39; and each double quote as &#34;, so neither can end an
    // attribute value early.
    QCOMPARE(owner.store.value("Panel_Name"), QStringLiteral("O&#39;Neil &#34;A&#34;"));
    // Empties the field so that the next result has to come from the store.
    p.name.clear();
    QCOMPARE(p.GetPropText("Panel_Name"), QStringLiteral("O'Neil \"A\""));
}

void TestPropBase::setterWhileLoadingWritesNothing() {
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    int validations = 0;
    p.OnValidate = [&validations](TPropBase*, const QString&) {
        ++validations;
        return true;
    };
    owner.store.insert("Panel_Name", "Loaded");
    QCOMPARE(p.GetPropText("Panel_Name"), QStringLiteral("Loaded"));
    QVERIFY(owner.writes.isEmpty());
    // A value that was loaded is not validated; that is reserved for changes made by a caller.
    QCOMPARE(validations, 0);
    // The setter did run, since it recorded the name. It was the loading guard that held back the
    // write.
    QCOMPARE(p.LastChanged(), QStringLiteral("Panel_Name"));
    QVERIFY(!p.IsLoading());
}

void TestPropBase::nestedLoadKeepsGuard() {
    // Loading ___Allow_Control reads Panel_ID from its store step: the inner load must not end the outer one,
    // or the outer setter would write the value it just read back to the store.
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    // Without this the store step would not read Panel_ID, and there would be no nested load to
    // test.
    p.followId = true;
    owner.store.insert("___Allow_Control", "Yes");
    owner.store.insert("Panel_ID", "9");
    QCOMPARE(p.GetPropText("___Allow_Control"), QStringLiteral("Yes"));
    QCOMPARE(p.sideEffectId, QStringLiteral("9"));
    // The inner load has ended by the time the outer setter decides whether to write. An empty
    // list shows that the guard was still up at that point.
    QVERIFY(owner.writes.isEmpty());
    QVERIFY(!p.IsLoading());
}

void TestPropBase::getterInsideValidateGivesMemory() {
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    owner.failWrites = false;
    QString seen;
    p.OnValidate = [&](TPropBase* sender, const QString&) {
        // The store is changed behind the object's back: the getter must not consult it now.
        owner.store.insert("Panel_Name", "from store");
        seen = sender->GetPropText("Panel_Name");
        return true;
    };
    // Starts the count afresh, so a read seen afterwards comes from the change itself.
    owner.reads.clear();
    QVERIFY(p.SetPropText("Panel_Name", "typed"));
    // The handler sees the value being set, not the one planted in the store during validation.
    QCOMPARE(seen, QStringLiteral("typed"));
    QVERIFY(owner.reads.isEmpty());
    QVERIFY(!p.IsChanging());
}

void TestPropBase::validateDetachesHandler() {
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    int calls = 0;
    // The counter picks the behaviour: call 1 accepts, call 2 throws and call 3 refuses.
    p.OnValidate = [&calls](TPropBase* sender, const QString& name) {
        ++calls;
        if (name == QLatin1String("Panel_Name"))
            sender->SetPropText("Panel_ID", "5"); // written, not validated again
        if (calls == 2)
            throw Error("validation failed");
        return calls != 3;
    };
    QVERIFY(p.SetPropText("Panel_Name", "A"));
    // The handler changed Panel_ID from inside itself. Were it still attached during that inner
    // change, the counter would stand at 2.
    QCOMPARE(calls, 1);
    QCOMPARE(owner.store.value("Panel_ID"), QStringLiteral("5"));
    // The handler is put back after the call, so the next change is validated again.
    QVERIFY(p.OnValidate);
    // A throwing handler is swallowed, stays installed, and the stored value stands.
    QVERIFY(p.SetPropText("Panel_ID", "6"));
    QCOMPARE(calls, 2);
    QVERIFY(p.OnValidate);
    QCOMPARE(owner.store.value("Panel_ID"), QStringLiteral("6"));
    QVERIFY(!p.IsChanging());
    // The handler's verdict is the result.
    QVERIFY(!p.SetPropText("Panel_ID", "7"));
    QCOMPARE(calls, 3);
}

void TestPropBase::failedWriteIsReportedAndReloaded() {
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    owner.store.insert("Panel_Name", "Saved");
    QString reported;
    p.OnError = [&reported](TPropBase*, const QString& name, const QString& message) {
        reported = name + ": " + message;
    };
    bool validated = false;
    p.OnValidate = [&validated](TPropBase*, const QString&) {
        validated = true;
        return true;
    };
    owner.failWrites = true;
    // The owner's exception does not reach the caller. It becomes a false result, with the message
    // in LastError and in the OnError call.
    QVERIFY(!p.SetPropText("Panel_Name", "Lost"));
    QCOMPARE(p.LastError(), QStringLiteral("Disco cheio"));
    QCOMPARE(reported, QStringLiteral("Panel_Name: Disco cheio"));
    QVERIFY(!validated);
    // Looks at the field directly, before any getter runs, because a getter would load the saved
    // text itself and hide that the failed write had not restored it.
    QCOMPARE(p.name, QStringLiteral("Saved"));
    QCOMPARE(p.GetPropText("Panel_Name"), QStringLiteral("Saved"));
    QVERIFY(!p.IsChanging());

    owner.failWrites = false;
    QVERIFY(p.SetPropText("Panel_Name", "Kept"));
    // The next successful write clears the old error.
    QVERIFY(p.LastError().isEmpty());
    QCOMPARE(owner.store.value("Panel_Name"), QStringLiteral("Kept"));
}

// The limit applies to what the user typed, before escaping. In the first row, 10 typed characters
// with one apostrophe grow to 14 in the store and are still accepted.
void TestPropBase::typedLengthIsChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("inStore");
    // Maximum 10: the escaped forms are longer than 10 where the typed text is not.
    QTest::newRow("quote, typed length at the maximum") << "ab'cdefghi" << true << "ab&#39;cdefghi";
    // Four quotes among 10 characters take 5 characters each once escaped, so 26 are stored.
    QTest::newRow("both quotes, typed length at the maximum")
        << "\"a'b\"cdef'" << true << "&#34;a&#39;b&#34;cdef&#39;";
    QTest::newRow("quote, one over the maximum") << "ab'cdefghij" << false << "Old";
    QTest::newRow("quotes only, one over the maximum") << "'''''''''''" << false << "Old";
    // Without quotes the limit is the editors' business, not the store's.
    QTest::newRow("no quote, over the maximum") << "abcdefghijkl" << true << "abcdefghijkl";
}

void TestPropBase::typedLengthIsChecked() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    QFETCH(QString, inStore);
    TPropSample p;
    MemoryOwner owner;
    owner.attach(p);
    // A known earlier value shows whether a refused text reached the store.
    owner.store.insert("Panel_Name", "Old");
    p.SetMaxLength("Panel_Name", 10);
    p.SetErrorText("Panel_Name", ecLength, "Nome demasiado longo");
    QCOMPARE(p.SetPropText("Panel_Name", typed), stored);
    QCOMPARE(owner.store.value("Panel_Name"), inStore);
    // After a refusal the getter answers with the earlier value, not with the text that was turned
    // down.
    QCOMPARE(p.GetPropText("Panel_Name"), stored ? typed : QStringLiteral("Old"));
    QCOMPARE(p.LastError(), stored ? QString() : QStringLiteral("Nome demasiado longo"));
}

void TestPropBase::quotedPanelNameThroughThePanelFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("refusal"); // part of the message when refused
    // Exactly 30 characters, the panel's own maximum. The accented letter is given by its code.
    const QString thirty = QStringLiteral("Edif%1cio d'Oeste - Ala Norte A").arg(QChar(0xED));
    QTest::newRow("30 typed, one apostrophe") << thirty << true << QString();
    QTest::newRow("30 typed, both quotes")
        << QStringLiteral("\"Torre\" d'Ouro, piso 1 - Ala A") << true << QString();
    // Five quotes escape to exactly the field's 50 characters.
    QTest::newRow("30 typed, escaped to the field width")
        << QStringLiteral("''''' abcdefghijklmnopqrstuvwx") << true << QString();
    // Six quotes take 30 characters and the other 24 bring the total to 54, past the field's 50.
    // The typed length is within its limit, so the refusal names the file field and not the length
    // message.
    QTest::newRow("30 typed, escaped past the field width")
        << QStringLiteral("'''''' abcdefghijklmnopqrstuvw") << false << QStringLiteral("PanelName");
    // One more character exceeds the typed limit. The expected word "long" is found inside the
    // "longo" of the message that the test installs.
    QTest::newRow("31 typed, one apostrophe") << thirty + QLatin1Char('x') << false << QStringLiteral("long");
}

void TestPropBase::quotedPanelNameThroughThePanelFile() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    QFETCH(QString, refusal);
    // Guards the table itself: a row whose text had the wrong length would test another limit than
    // its name says.
    QCOMPARE(typed.size(), refusal == QLatin1String("long") ? 31 : 30);
    PanelFixture f;
    QVERIFY(f.load());
    TPropBase* panel = f.object(QStringLiteral("PANEL"));
    QVERIFY(panel);
    QCOMPARE(panel->GetMaxLength(QStringLiteral("Panel_Name"), 0), 30);
    const QString before = panel->GetPropText(QStringLiteral("Panel_Name"));
    // Taken before the change, so a refusal can be shown to leave the file identical byte for
    // byte.
    const QByteArray fileBefore = fileBytes(f.panelPath());
    panel->SetErrorText(QStringLiteral("Panel_Name"), ecLength, QStringLiteral("Nome demasiado longo"));

    QCOMPARE(panel->SetPropText(QStringLiteral("Panel_Name"), typed), stored);
    if (!stored) {
        QVERIFY2(panel->LastError().contains(refusal, Qt::CaseInsensitive), qPrintable(panel->LastError()));
        QCOMPARE(fileBytes(f.panelPath()), fileBefore);
        QCOMPARE(panel->GetPropText(QStringLiteral("Panel_Name")), before);
        return;
    }
    // The file holds the escaped form. Comparing just the getter's result would not show that.
    QCOMPARE(f.fileField(QStringLiteral("dsPanel"), QString(), QStringLiteral("PanelName")),
             XmlEscapeQuotes(typed));
    // A fresh load of the written file gives back what was typed.
    PanelFixture again;
    QVERIFY(again.create());
    // QFile::copy does not overwrite, so the new working folder must not have a file of this name
    // yet.
    QVERIFY(QFile::copy(f.panelPath(), again.work + QStringLiteral("PANEL01.XML")));
    QVERIFY(again.panel->LoadFromFile(again.work, QStringLiteral("PANEL01.XML")));
    // The second fixture has not seen the typed text, so an equal result can come just from the
    // file.
    QCOMPARE(again.object(QStringLiteral("PANEL"))->GetPropText(QStringLiteral("Panel_Name")), typed);
}

void TestPropBase::helpTopic() {
    // A copy and not a reference, because the next lines change the shared values that are
    // restored at the end.
    ProgramValues saved = programValues();
    programValues().programFolder = "/opt/q4726/";
    programValues().languagePrefix = "EN_GB_";
    programValues().helpTopicPrefix = "QZ.chm::\\Embedded_Topics\\";
    TPropSample p;
    p.HelpPrefix = "P_";
    QString url;
    p.GetHelpTopic("Panel Name", url);
    // The address is "its:", the program folder, the language prefix, the topic prefix, the help
    // folder and then P_ with the topic name. The space in the name becomes an underscore and .HTM
    // is added.
    QCOMPARE(url, QStringLiteral("its:/opt/q4726/EN_GB_QZ.chm::\\Embedded_Topics\\Panel\\P_Panel_Name.HTM"));
    programValues() = saved;
}

void TestPropBase::assignFromCopiesValuesAndMetadata() {
    TPropSample source;
    // The source has no owner, so its values are set straight into the fields and there is nothing
    // to load over them.
    source.name = "Fonte";
    source.id = 3;
    source.mode = TSampleMode::Fast;
    source.SetCaption("Panel_ID", "Número");
    source.HideProperty("Mode");
    source.SetMaxValue("Panel_ID", 32);

    TPropSample target;
    MemoryOwner owner;
    owner.attach(target);
    target.AssignFrom(source);
    // The values pass through the target's setters, so they also reach its owner, with Mode under
    // its accessor name.
    QCOMPARE(owner.store.value("Panel_Name"), QStringLiteral("Fonte"));
    QCOMPARE(owner.store.value("Panel_ID"), QStringLiteral("3"));
    QCOMPARE(owner.store.value("MODE_acc"), QStringLiteral("Fast"));
    QCOMPARE(target.GetCaption("Panel_ID"), QStringLiteral("Número"));
    QVERIFY(target.IsHidden("Mode"));
    // Hiding is copied along with the captions: five settings less Mode leaves four.
    QCOMPARE(target.VisibleCount(), 4);
    QVERIFY(!target.HasRange("Panel_ID")); // limits are not copied
}

void TestPropBase::metadataTakesDeclaredNamesOnly_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("undeclared");
    const QStringList enumSetters{"SetEnumCaption", "HideEnumValue", "ShowEnumValue", "HideAllEnumValues"};
    // Rows come from the map, so a setter added there is tested here without further work.
    for (const QString& setter : metadataSetters().keys()) {
        // The enumeration setters need a setting that has values; the others take the integer. The
        // typo is the same name with an "s" added, such as Modes or Panel_IDs.
        const QString declared = enumSetters.contains(setter) ? "Mode" : "Panel_ID";
        QTest::newRow(qPrintable(setter + ", typo")) << setter << declared << declared + "s";
    }
    // The store's spelling of a setting is not a name the inspector looks metadata up by.
    QTest::newRow("SetCaption, accessor") << "SetCaption"
                                          << "Mode"
                                          << "MODE_acc";
    // The leading underscores are part of the name and are not trimmed when names are compared.
    QTest::newRow("SetMaxLength, sub-item without its indent") << "SetMaxLength"
                                                               << "___Allow_Control"
                                                               << "Allow_Control";
}

void TestPropBase::metadataTakesDeclaredNamesOnly() {
    QFETCH(QString, setter);
    QFETCH(QString, declared);
    QFETCH(QString, undeclared);
    // On a const map the index operator returns a copy, and binding it to this reference keeps the
    // copy alive until the function ends.
    const MetadataSetter& set = metadataSetters()[setter];
    {
        TPropSample p;
        // Nothing is hidden on a new object, so without this step the check would succeed even if
        // ShowEnumValue did nothing.
        if (setter == QLatin1String("ShowEnumValue"))
            p.HideEnumValue(declared, "Off");
        // Names compare without regard to case.
        set.apply(p, declared.toUpper());
        // Applied in upper case and checked in the declared spelling, so this also covers the
        // comparison of names.
        QVERIFY(set.took(p, declared));
        QVERIFY(p.RefusedNames().isEmpty());
    }
#ifdef QT_NO_DEBUG
    // Without assertions an undeclared name is recorded as refused and has no other effect.
    TPropSample p;
    const QStringList visible = p.GetPublishedNames();
    set.apply(p, undeclared);
    QCOMPARE(p.RefusedNames(), QStringList{undeclared});
    // ShowEnumValue is left out because an unknown value counts as not hidden, which looks the
    // same as success.
    if (setter != QLatin1String("ShowEnumValue"))
        QVERIFY(!set.took(p, undeclared));
    QCOMPARE(p.HiddenCount(), 0);
    QCOMPARE(p.VisibleCount(), int(visible.size()));
#else
    // With assertions on, the same call aborts, so the object is built and used inside the child.
    const ChildEnd end = runInChild([&] {
        TPropSample p;
        set.apply(p, undeclared);
    });
    // Demands death by SIGABRT. A normal exit means the name was accepted, and another signal
    // means a different failure.
    QVERIFY2(!end.exited && end.signal == SIGABRT, qPrintable(QStringLiteral("exit %1, signal %2: %3")
                                                                  .arg(end.exitCode)
                                                                  .arg(end.signal)
                                                                  .arg(QString::fromUtf8(end.stderrText))));
    const QString said = QString::fromUtf8(end.stderrText);
    // The message must give the setter, the class of the object and the quoted name, so that the
    // mistaken call can be found from the output alone.
    QVERIFY2(said.contains(QStringLiteral("TPropBase::") + setter), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("TPropSample")), qPrintable(said));
    QVERIFY2(said.contains(QLatin1Char('"') + undeclared + QLatin1Char('"')), qPrintable(said));
#endif
}

// Needs no GUI. The moc output below supplies the meta object through which QtTest finds the
// slots.
QTEST_GUILESS_MAIN(TestPropBase)
#include "tst_propbase.moc"
