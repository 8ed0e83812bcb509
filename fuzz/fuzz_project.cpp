// Any bytes as a project index (Project.XML). An index that loads must write a document that loads again to
// the same root and Panel items with the same attributes, and that writes the same bytes once more.
#include <cstdint>

#include "FuzzSupport.h"
#include "model/project/IProject.h"
#include "platform/Error.h"

using namespace q4726;

namespace {

using Attributes = std::vector<std::pair<QString, QString>>;

// Every name, and the values of the first names: each lookup walks the element's list, and an element with
// thousands of attributes would make the check, not the code checked, the slow part.
constexpr qsizetype kValuesLooked = 256;

Attributes attributesOf(const IXMLNode& node) {
    Attributes all;
    const QStringList names = node.AttributeNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i >= kValuesLooked) {
            all.emplace_back(names.at(i), QString());
            continue;
        }
        fuzz::require(node.HasAttribute(names.at(i)));
        all.emplace_back(names.at(i), node.GetAttribute(names.at(i)));
    }
    return all;
}

void requireSame(IXMLProject& read, IXMLProject& again) {
    fuzz::require(attributesOf(read) == attributesOf(again));
    fuzz::require(read.Count() == again.Count());
    for (int i = 0; i < read.Count(); ++i) {
        fuzz::require(read.Panel(i).NodeName() == QLatin1String("Panel"));
        fuzz::require(attributesOf(read.Panel(i)) == attributesOf(again.Panel(i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::writeScratchFile(QStringLiteral("Project.XML"), fuzz::inputBytes(data, size));
    std::unique_ptr<IXMLProject> project;
    try {
        project = LoadProject(path);
    } catch (const Error& e) {
        fuzz::require(!e.message().isEmpty());
        return 0;
    }
    try {
        const QByteArray written = project->ToXml();
        std::unique_ptr<IXMLProject> again = ParseProject(written, path);
        requireSame(*project, *again);
        fuzz::require(again->ToXml() == written);
    } catch (...) {
        std::abort();
    }
    return 0;
}
