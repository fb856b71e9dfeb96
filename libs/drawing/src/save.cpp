#include "drawing/database.hpp"
#include "drawing/error.hpp"
#include "dwg/r12_file.hpp"
#include "dwg/r2000/dwg_file.hpp"
#include "dwg/r2004/dwg_file.hpp"
#include "dwg/r2007/dwg_file.hpp"
#include "dxf/dxf_file.hpp"
#include "output_file.hpp"

namespace drawing {

void Database::writeFile(const std::filesystem::path &path, SaveType type, Version version,
                         const SaveOptions &options) {
    if (type != SaveType::DXF && type != SaveType::DWG)
        throw Error(ErrorCode::NotApplicable, "unknown file type");
    // The handles of every object are settled before anything is written.
    for (auto *space : {modelSpace_, paperSpace_})
        for (auto &e : space->entities())
            e->assignSubHandles(seed_);
    OutputFile out(path);
    if (type == SaveType::DWG && version == Version::R12)
        writeDwgR12File(*this, out);
    else if (type == SaveType::DWG && version == Version::R2007)
        writeDwgR2007File(*this, out, options);
    else if (type == SaveType::DWG && version >= Version::R2004)
        writeDwgR2004File(*this, out, version, options);
    else if (type == SaveType::DWG)
        writeDwgR2000File(*this, out, version, options);
    else
        writeDxfFile(*this, out, version, options);
    out.commit();
}

} // namespace drawing
