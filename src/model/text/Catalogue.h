#pragma once

#include <span>

namespace q4726 {

// Every user-visible text of the program, in Portuguese, UTF-8. A language module translates a text by its
// position here, so positions never move: new texts are only ever appended at the end, and no text is empty.
std::span<const char* const> catalogue();

} // namespace q4726
