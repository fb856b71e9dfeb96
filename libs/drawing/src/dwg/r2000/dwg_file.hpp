#pragma once
// Writes a drawing as a DWG file of R13 (AC1012), R14 (AC1014) or R2000 (AC1015).

#include "drawing/database.hpp"

namespace drawing {

class OutputFile;

void writeDwgR2000File(const Database &database, OutputFile &out, Version version,
                       const SaveOptions &options);

} // namespace drawing
