#include "model/Prompter.h"

namespace q4726 {

namespace {
IPrompter* g_prompter = nullptr;
}

IPrompter* prompter() {
    return g_prompter;
}

void setPrompter(IPrompter* p) {
    g_prompter = p;
}

} // namespace q4726
