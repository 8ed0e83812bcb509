#pragma once

class QWidget;

namespace q4726 {

// The house style, applied once by every form when it is created: table grids get the blue title row and
// the alternating light-blue rows; in edition 0 every control also gets the edition's font and text colour.
void StyleComponents(QWidget* form);

} // namespace q4726
