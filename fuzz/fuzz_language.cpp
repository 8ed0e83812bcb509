// Any bytes as a language module file. Reading the file and parsing its bytes agree; the entries read,
// written out again, read back whole and the same.
#include <cstdint>

#include "FuzzSupport.h"
#include "model/text/LanguageModule.h"

using namespace q4726;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const LanguageModule read =
        LanguageModule::read(fuzz::writeScratchFile(QStringLiteral("NUV-QZ.DEU"), bytes));
    const LanguageModule parsed = LanguageModule::parse(bytes);
    fuzz::require(read.entries == parsed.entries && read.error == parsed.error);
    fuzz::require(read.entries.size() <= LanguageModule::maxEntries);
    // What was kept before a fault is as good as a whole file.
    const QByteArray written = LanguageModule::format(read.entries);
    const LanguageModule again = LanguageModule::parse(written);
    fuzz::require(again.error.isEmpty() && again.entries == read.entries);
    fuzz::require(LanguageModule::format(again.entries) == written);
    return 0;
}
