#include "dwg/r2007/dwg_file.hpp"

#include "dwg/page_workers.hpp"
#include "dwg/r2007/paged_file.hpp"
#include "output_file.hpp"

namespace drawing {

void writeDwgR2007File(const Database &database, OutputFile &out, const SaveOptions &options) {
    using namespace dwg;
    writePagedFile2007(database, Version::R2007, pageWorkers(options), objectWorkers(options), out);
}

} // namespace drawing
