// Any bytes as the project's common file, opened by the common data module. A file that opens must be
// walkable row by row and must write what it reads back unchanged. One module serves every input, as the
// program's does.
#include <cstdint>

#include "FuzzSupport.h"
#include "model/files/CommonFileMapping.h"
#include "model/files/dmCommon.h"

using namespace q4726;

namespace {

TdmCommon* g_module = nullptr;
RowStore* g_again = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TdmCommon module;
    static RowStore again(commonFileMapping());
    g_module = &module;
    g_again = &again;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratchFile(QStringLiteral("Common.XML"), fuzz::inputBytes(data, size));
    if (!g_module->OpenFile(fuzz::scratchFolder(), QStringLiteral("Common.XML"))) {
        fuzz::require(!g_module->lastError().isEmpty() && !g_module->isActive());
        return 0;
    }
    fuzz::requireStableWrite(g_module->store(), *g_again);
    fuzz::require(g_module->SetActive(false) && !g_module->isActive());
    return 0;
}
