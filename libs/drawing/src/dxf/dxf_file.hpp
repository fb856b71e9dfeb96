#pragma once
// Writes a whole DXF file, section by section.

#include "drawing/database.hpp"
#include "drawing/save_options.hpp"
#include "output_file.hpp"

namespace drawing {

void writeDxfFile(const Database &database, OutputFile &out, Version version,
                  const SaveOptions &options);

} // namespace drawing
