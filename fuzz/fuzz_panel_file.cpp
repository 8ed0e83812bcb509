// Any bytes as the shown panel's file, opened by the panel data module beside a valid output-group list. A
// file that opens must be walkable row by row and must write what it reads back unchanged. One module serves
// every input, as the program's does, so that what one file leaves behind meets the next.
#include <cstdint>

#include "FuzzSupport.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmPanel4726_2.h"

using namespace q4726;

namespace {

TdmPanel4726_2* g_module = nullptr;
RowStore* g_again = nullptr;
QString g_message;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::writeScratchFile(QStringLiteral("OutputGroup.xml"),
                           "<?xml version=\"1.0\"?>\r\n<FirePanel>\r\n  <OutputGroups/>\r\n</FirePanel>");
    static TdmPanel4726_2 module;
    static RowStore again(panelFileMapping());
    module.setProgramFolder(fuzz::scratchFolder());
    module.OnMessage = [](const QString& text) { g_message = text; };
    g_module = &module;
    g_again = &again;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratchFile(QStringLiteral("Panel.xml"), fuzz::inputBytes(data, size));
    g_message.clear();
    if (!g_module->OpenFile(fuzz::scratchFolder(), QStringLiteral("Panel.xml"))) {
        // A refused file is told, and leaves nothing open.
        fuzz::require(!g_message.isEmpty() && !g_module->isActive() &&
                      !g_module->outputGroupStore().isOpen());
        return 0;
    }
    fuzz::require(g_message.isEmpty());
    fuzz::requireStableWrite(g_module->panelStore(), *g_again);
    // Nothing was edited: closing writes nothing and cannot fail.
    fuzz::require(g_module->SetActive(false) && !g_module->isActive());
    return 0;
}
