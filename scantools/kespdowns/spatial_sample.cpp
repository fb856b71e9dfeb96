#include "output_patch.hpp"
#include "patch_loops.hpp"
#include "patch_progress.hpp"

namespace kespdowns {

using sornbase::ComponentType;

namespace {

// The generic read sizes each buffer by what the reader returns; the descriptors always
// hand side x side points on, so a short read is padded with zeros.
template <typename Element>
void ReadInto(const ConversionJob &job, uint32_t line, uint32_t column, ComponentType component,
              std::vector<Element> &buffer) {
    size_t count = buffer.size();
    scantools::ReadUncompressedPatch(job.reader, line, column, component, buffer);
    buffer.resize(count);
}

} // namespace

PartSizes SpatialSample(ConversionJob &job, sornbase::IOutFileStream *output, float distance,
                        bool fast, bool sort, bool lock3D, std::ostream &out) {
    MakeCodecFactory(job, fast);
    SetUpOutput(job, output, 0, distance, false);
    std::vector<sornbase::ImageCoordinates> list = BuildPatchList(job, sort);
    PatchProgress progress(out, job.outputGrid->PatchColumns() * job.outputGrid->PatchLines());
    uint32_t side = job.outputGrid->patchSide;

    ForEachPatch(
        job, list,
        [&](uint32_t line, uint32_t column) {
            OutputPatch patch(job, side);
            ReadInto(job, line, column, ComponentType::Range, patch.range);
            ReadInto(job, line, column, ComponentType::Theta, patch.theta);
            ReadInto(job, line, column, ComponentType::Phi, patch.phi);
            if (job.hasIntensity)
                ReadInto(job, line, column, ComponentType::Intensity, patch.intensity);
            if (job.hasColor)
                ReadInto(job, line, column, ComponentType::Color, patch.color);
            progress.InputRead();
            if (distance > 0)
                patch.SampleToDistance(distance);
            patch.AddTo(job.writer, line, column);
            progress.PatchWritten();
        },
        PatchSchedule::Shared);

    job.writer.Set3DLock(lock3D);
    return job.writer.EndCreation();
}

} // namespace kespdowns
