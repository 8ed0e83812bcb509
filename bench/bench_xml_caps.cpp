// Opening the costliest files that the bounds on elements, attributes and namespace declarations still let
// through, under the 16 MB limit; and files far over a bound, which must be refused without the work.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/XmlReader.h"

using namespace q4726;

namespace {

enum Shape { Wide, Narrow, Hebrew, OverAttributes, OverElements };

// Every name is looked up through all the declarations in scope: the one used is declared first.
QByteArray rootWithNamespaces() {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Doc";
    for (int i = 0; i < kMaxXmlNamespaceDeclarations; ++i)
        out += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + "\"";
    return out + ">";
}

QByteArray wideElement() {
    QByteArray out = "\n<n0:E";
    for (int i = 0; i < kMaxXmlAttributesPerElement; ++i)
        out += " n0:a" + QByteArray::number(i) + "=\"\"";
    return out + "/>";
}

QByteArray build(Shape shape) {
    QByteArray out;
    qint64 elements = 2; // the declaration and the root
    qint64 attributes = 0;
    switch (shape) {
    case Wide: {
        // Elements with every attribute they may have until the file's attributes run out, then elements
        // without any, each after a text node.
        out = rootWithNamespaces();
        attributes = kMaxXmlNamespaceDeclarations;
        const QByteArray wide = wideElement();
        for (; attributes + kMaxXmlAttributesPerElement <= kMaxXmlAttributesPerFile; ++elements) {
            out += wide;
            attributes += kMaxXmlAttributesPerElement;
        }
        for (; elements < kMaxXmlElements; ++elements)
            out += "\n<n0:I/>";
        out += "</Doc>";
        break;
    }
    case Narrow: {
        out = rootWithNamespaces();
        attributes = kMaxXmlNamespaceDeclarations;
        for (; elements < kMaxXmlElements; ++elements) {
            const bool one = attributes < kMaxXmlAttributesPerFile;
            out += one ? "\n<n0:I n0:a=\"\"/>" : "\n<n0:I/>";
            attributes += one ? 1 : 0;
        }
        out += "</Doc>";
        break;
    }
    case Hebrew: {
        // As many letters with their points as the limit holds, in short values.
        out = "<?xml version=\"1.0\" encoding=\"windows-1255\"?><Doc>";
        const QByteArray element = "\n<I T=\"" + QByteArray("\xF9\xD1").repeated(32) + "\"/>";
        while (out.size() + element.size() + 6 <= kDefaultMaxXmlBytes)
            out += element;
        out += "</Doc>";
        break;
    }
    case OverAttributes: {
        // What took libxml2 about an hour: one element with as many attributes as the limit holds.
        out = "<?xml version=\"1.0\"?><Doc><Item";
        for (qint64 i = 0; out.size() < kDefaultMaxXmlBytes - 32; ++i)
            out += " a" + QByteArray::number(i) + "=\"\"";
        out += "/></Doc>";
        break;
    }
    case OverElements:
        out = "<?xml version=\"1.0\"?><Doc>" + QByteArray("<I/>").repeated((kDefaultMaxXmlBytes - 64) / 4) +
              "</Doc>";
        break;
    }
    return out;
}

const QString& fileFor(Shape shape) {
    static QTemporaryDir dir;
    static QString paths[5];
    QString& path = paths[shape];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("shape%1.xml").arg(int(shape)));
        QFile f(path);
        const QByteArray bytes = build(shape);
        if (bytes.size() > kDefaultMaxXmlBytes || !f.open(QIODevice::WriteOnly) ||
            f.write(bytes) != bytes.size())
            qFatal("the benchmark file could not be made");
    }
    return path;
}

void BM_OpenAtTheBounds(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    const QString& path = fileFor(shape);
    for (auto _ : state) {
        auto doc = loadXmlFile(path);
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetLabel(shape == Wide ? "400,000 elements, 400,000 attributes, 256 an element, 100 namespaces"
                   : shape == Narrow
                       ? "400,000 elements of one attribute, 100 namespaces"
                       : "16 MB of Hebrew letters and points in windows-1255, in 230,000 values");
}
BENCHMARK(BM_OpenAtTheBounds)->Arg(Wide)->Arg(Narrow)->Arg(Hebrew)->Unit(benchmark::kMillisecond);

void BM_RefuseOverABound(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    const QString& path = fileFor(shape);
    for (auto _ : state) {
        try {
            loadXmlFile(path);
            state.SkipWithError("the file was accepted");
            break;
        } catch (const XmlLoadError&) {
        }
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetLabel(shape == OverAttributes ? "16 MB, one element of 1.6 million attributes"
                                           : "16 MB, 4 million elements");
}
BENCHMARK(BM_RefuseOverABound)->Arg(OverAttributes)->Arg(OverElements)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
