// Where an export may write: never over the design's own files.
#pragma once
#include <string>

#include "exchange/data_file.h"

namespace t6 {

// A DataError when `output` is the data file, the design or another file
// tolvan6, compile or the generated program keeps beside them: the same
// file (any path, any hard link) or, in the design's folder, the same name
// in any letter case.
void refuse_design_file_as_output(const DataDesign& dd, const std::string& output);

}  // namespace t6
