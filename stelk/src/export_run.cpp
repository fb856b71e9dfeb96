#include "export_run.hpp"

#include "drawing/error.hpp"
#include "drawing_save.hpp"
#include "drawing_setup.hpp"
#include "export_parameters.hpp"
#include "geometry_export.hpp"
#include "geometry_writers.hpp"
#include "model_release.hpp"
#include "orvel/file_exists.hpp"
#include "orvel/orvel_file_private.hpp"
#include "orvel/text_conversion.hpp"
#include "platform/regular_file.hpp"

#include <filesystem>
#include <optional>

namespace stelk {

using Marvane::Orvel::OrvelFilePrivate;

namespace {

void deleteExistingOutput(const std::wstring &output) {
    if (!Marvane::Orvel::fileExists(output))
        return;
    std::error_code ignored; // a file that stays is overwritten by the save
    std::filesystem::remove(Marvane::Orvel::wideToUtf8(output), ignored);
}

bool openProjectDatabase(OrvelFilePrivate &file, const std::wstring &input) {
    try {
        file.open(input);
        return true;
    } catch (...) {
        file.geometries.clear();
        return false;
    }
}

// Started kit, stopped at the end of the export whichever way it ends.
class KitSession {
public:
    explicit KitSession(MyServices &services) { drawing::startKit(services); }
    ~KitSession() { drawing::stopKit(); }
    KitSession(const KitSession &) = delete;
    KitSession &operator=(const KitSession &) = delete;
};

int exportDrawing(Protocol &protocol, OrvelFilePrivate &file, const std::wstring &output) {
    MyServices services;
    std::optional<KitSession> kit;
    try {
        kit.emplace(services);
    } catch (const drawing::Error &) {
        return protocol.printErrorLine(teighaError);
    }
    // Released beside the rest of the run once written, at the latest when this returns.
    std::optional<ModelRelease> release;
    try {
        const ExportSettings settings =
            readExportSettings(file.customParameters ? *file.customParameters : std::wstring());
        Drawing drawing = setUpDrawing(services, settings);
        exportGeometries(protocol, {file.geometries.begin(), file.geometries.end()},
                         geometryWriters(drawing, settings));
        release.emplace(file.geometries);
        protocol.printProgress(90);
        zoomToExtents(drawing);
        auditDrawing(drawing);
        saveDrawing(drawing, output, settings);
        protocol.printProgress(100);
    } catch (const drawing::Error &) {
        return protocol.printErrorLine(teighaError);
    } catch (...) {
        return protocol.printErrorLine(unknownError);
    }
    return exportSucceeded;
}

} // namespace

int runExport(Protocol &protocol, const ExportArguments &arguments) {
    if (!Marvane::Orvel::fileExists(arguments.input))
        return protocol.printErrorLine(inputFileNotFound);
    // Deleting the output would delete the input before it is read.
    if (namesSameFile(arguments.input, arguments.output))
        return protocol.printErrorLine(badExportArguments);
    // The drawing is renamed over the output: a device node or a FIFO there would be lost.
    if (!platform::isReplaceableTarget(Marvane::Orvel::wideToUtf8(arguments.output)))
        return protocol.printErrorLine(badExportArguments);
    deleteExistingOutput(arguments.output);
    OrvelFilePrivate file;
    if (!openProjectDatabase(file, arguments.input))
        return protocol.printErrorLine(badInputFileFormat);
    return exportDrawing(protocol, file, arguments.output);
}

} // namespace stelk
