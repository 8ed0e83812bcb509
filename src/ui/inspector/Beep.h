#pragma once

namespace q4726 {

// The program's warning beep; counted, so that tests can see it.
void beep();
int beepCount();

} // namespace q4726
