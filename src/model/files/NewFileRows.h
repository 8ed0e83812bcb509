#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

namespace q4726 {

class Dataset;

// The fields of one row of a new file's defaults, named in Latin-1.
using NewFileValues = std::initializer_list<std::pair<const char*, QString>>;

// Appends the row and posts it; the caller writes the file.
void addNewFileRow(Dataset& ds, NewFileValues values);

} // namespace q4726
