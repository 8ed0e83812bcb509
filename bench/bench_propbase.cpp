/*
 * Times reading and writing one named setting as text through TPropBase. TPropBench registers 30
 * text properties and one integer, and Owner answers the read and write hooks from a hash, so no
 * file access enters the times.
 */
#include <QHash>
#include <benchmark/benchmark.h>

#include "model/settings/PropertyComponent.h"

using namespace q4726;

namespace {

class TPropBench : public TPropBase {
public:
    TPropBench() {
        for (int i = 0; i < 30; ++i) {
            names << QStringLiteral("Setting_%1").arg(i);
            AddText(names.last(), &texts[i]);
        }
        AddInteger(QStringLiteral("Number_Of_Loops"), &loops,
                   {.accessor = QStringLiteral("Number_of_Loops")});
    }
    QStringList names;
    QString texts[30];
    qint32 loops = 1;
};

struct Owner {
    QHash<QString, QString> store;
    // The hooks capture this Owner by pointer, so it must stay alive and in place while p can call
    // them.
    void attach(TPropBase& p) {
        p.OnRead = [this](TPropBase*, const QString& name, QString& text) { text = store.value(name); };
        p.OnWrite = [this](TPropBase*, const QString& name, const QString& text) {
            store.insert(name, text);
            return true;
        };
    }
};

void BM_ReadSetting(benchmark::State& state) {
    TPropBench p;
    Owner owner;
    owner.attach(p);
    // The key is spelled like the accessor, not like the registered Number_Of_Loops, and the read
    // below asks in lower case; the three differ only in case.
    owner.store.insert(QStringLiteral("Number_of_Loops"), QStringLiteral("3"));
    const QString name = QStringLiteral("number_of_loops");
    for (auto _ : state)
        benchmark::DoNotOptimize(p.GetPropText(name));
}
BENCHMARK(BM_ReadSetting);

void BM_WriteSetting(benchmark::State& state) {
    TPropBench p;
    Owner owner;
    owner.attach(p);
    // The last of the 30 text settings to be registered.
    const QString name = QStringLiteral("Setting_29");
    const QString value = QStringLiteral("O'Neil");
    for (auto _ : state)
        benchmark::DoNotOptimize(p.SetPropText(name, value));
}
BENCHMARK(BM_WriteSetting);

} // namespace

BENCHMARK_MAIN();
