/*
 * Times TResStrings::Translate over lists as long as the catalogue, with matching, upper-cased and
 * unknown texts and with no module started, and apart from that the parsing of a module's bytes.
 * The lookup benchmarks share translateAll, and those that need a module take it from a
 * TranslatedStrings, which writes a module file to a temporary folder and starts the strings from
 * it. All of this preparation lies outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"

using namespace q4726;

namespace {

QStringList catalogueTexts() {
    QStringList texts;
    for (const char* t : catalogue())
        texts.append(QString::fromUtf8(t));
    return texts;
}

// A module that translates every catalogue text, started from a temporary current folder.
struct TranslatedStrings {
    TranslatedStrings() {
        QStringList entries;
        for (const QString& t : catalogueTexts())
            entries.append(QStringLiteral("Перевод: ") + t);
        QFile f(QDir(dir.path()).filePath(QStringLiteral("NUV-QZ.RUS")));
        if (!f.open(QIODevice::WriteOnly) || f.write(LanguageModule::format(entries)) < 0)
            qFatal("cannot write the module");
        // Closing flushes the buffered bytes to disk, which must happen before start() looks for
        // the file.
        f.close();
        strings.start({QStringLiteral("NUV-QZ"), dir.path(), 1049});
        // Without this check a module that failed to load would go unnoticed and the benchmarks
        // would time the wrong path.
        if (strings.moduleCount() != entries.size())
            qFatal("module not loaded");
    }
    QTemporaryDir dir;
    TResStrings strings;
};

// One iteration is a pass over the whole list, so 10 iterations over 500 texts report 5,000 items.
void translateAll(benchmark::State& state, const TResStrings& strings, const QStringList& texts) {
    for (auto _ : state) {
        for (const QString& t : texts)
            benchmark::DoNotOptimize(strings.Translate(t));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

void BM_TranslateCatalogue(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the module is written and loaded just once.
    static TranslatedStrings fixture;
    translateAll(state, fixture.strings, catalogueTexts());
}
BENCHMARK(BM_TranslateCatalogue);

// Captions arrive in any letter case.
void BM_TranslateCatalogueUpperCase(benchmark::State& state) {
    static TranslatedStrings fixture;
    QStringList texts = catalogueTexts();
    for (QString& t : texts)
        t = t.toUpper();
    translateAll(state, fixture.strings, texts);
}
BENCHMARK(BM_TranslateCatalogueUpperCase);

// Texts that are not in the catalogue, such as setting names shown as captions.
void BM_TranslateMisses(benchmark::State& state) {
    static TranslatedStrings fixture;
    QStringList texts;
    // As many texts as the catalogue has, so that a pass compares with one of the other
    // benchmarks.
    for (int i = 0; i < int(catalogue().size()); ++i)
        texts.append(QStringLiteral("Activation_Group_%1").arg(i));
    translateAll(state, fixture.strings, texts);
}
BENCHMARK(BM_TranslateMisses);

void BM_TranslateWithoutModule(benchmark::State& state) {
    const TResStrings strings;
    translateAll(state, strings, catalogueTexts());
}
BENCHMARK(BM_TranslateWithoutModule);

void BM_LoadModule(benchmark::State& state) {
    QStringList entries;
    for (const QString& t : catalogueTexts())
        entries.append(QStringLiteral("Перевод: ") + t);
    // Formatted ahead of the loop, so only parse() is timed; the byte rate refers to this encoded
    // size.
    const QByteArray bytes = LanguageModule::format(entries);
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageModule::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadModule);

} // namespace

BENCHMARK_MAIN();
