/*
 * Keeps one process-wide report factory pointer; replacing it does not delete the previous
 * factory.
 */
#include "model/ReportLauncher.h"

namespace q4726 {

namespace {
IReportFactory* g_factory = nullptr;
}

IReportFactory* reportFactory() {
    return g_factory;
}

void setReportFactory(IReportFactory* factory) {
    g_factory = factory;
}

} // namespace q4726
