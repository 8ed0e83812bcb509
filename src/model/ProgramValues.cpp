/*
 * Holds the one shared ProgramValues object, created on first use.
 */
#include "model/ProgramValues.h"

namespace q4726 {

ProgramValues& programValues() {
    static ProgramValues values;
    return values;
}

} // namespace q4726
