#include "conversion_job.hpp"

#include "parallel_loop.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kespdowns {

using sornbase::ComponentType;

ConversionJob::ConversionJob(sornbase::IInFileStream *input) {
    try {
        reader.Open(input);
        reader.GetScanInformation(inputProperties);
        hasColor = reader.IsComponentAvailable(ComponentType::Color);
        hasIntensity = reader.IsComponentAvailable(ComponentType::Intensity);
        if (hasColor) {
            colorCodec = std::make_unique<sorncodecs::JPEGChunkCodec>();
            colorCodec->SetColorModel(sornbase::ColorFormat::RGB);
        }
    } catch (const std::exception &e) {
        throw UnusableInput(e.what());
    }
    inputGrid = std::make_unique<sornbase::GridTopology>(inputProperties.grid);
}

std::vector<ComponentType> OutputComponents(const ConversionJob &job) {
    std::vector<ComponentType> components = {ComponentType::Range, ComponentType::Theta,
                                             ComponentType::Phi};
    if (job.hasIntensity)
        components.push_back(ComponentType::Intensity);
    if (job.hasColor)
        components.push_back(ComponentType::Color);
    return components;
}

unsigned ThreadCount() {
    static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

void MakeCodecFactory(ConversionJob &job, bool fast) {
    job.codecFactory.reset();
    std::unique_ptr<sorncodecs::NoxaChunkCodec> range, theta, phi;
    if (fast) {
        range = std::make_unique<sorncodecs::ZLibChunkCodec>();
        theta = std::make_unique<sorncodecs::ZLib_Transpose_DeriveChunkCodec>();
        phi = std::make_unique<sorncodecs::ZLib_Transpose_DeriveChunkCodec>();
    } else {
        range = std::make_unique<sorncodecs::LZMAChunkCodec>();
        theta = std::make_unique<sorncodecs::LZMA_Transpose_DeriveChunkCodec>();
        phi = std::make_unique<sorncodecs::LZMA_Transpose_DeriveChunkCodec>();
    }
    auto intensity = std::make_unique<sorncodecs::JPEGChunkCodec>();
    range->SetCompressionLevel(1);
    theta->SetCompressionLevel(1);
    phi->SetCompressionLevel(1);
    intensity->SetCompressionLevel(job.intensityLevel);
    job.codecFactory = std::make_unique<sorncodecs::AnyCodecFactory>(
        std::move(range), std::move(theta), std::move(phi), std::move(intensity));
}

namespace {

// Every 2^level-th point must still exist along the longer direction.
void CheckLevel(const sornbase::GridTopology &grid, uint32_t level) {
    int64_t longest = std::max(grid.firstCount, grid.secondCount);
    if (level >= 31 || (int64_t{1} << level) > std::max<int64_t>(longest, 1))
        throw std::invalid_argument("level beyond what the grid allows");
}

int32_t Reduced(int32_t count, uint32_t level) {
    if (count <= 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(count) + (int64_t{1} << level) - 1) >> level);
}

} // namespace

void SetUpOutput(ConversionJob &job, sornbase::IOutFileStream *output, uint32_t level,
                 float distance, bool merge) {
    job.outputProperties = job.inputProperties;
    job.writer.GetScanProperties() = job.outputProperties;
    const sornbase::GridTopology &in = *job.inputGrid;
    CheckLevel(in, level);

    uint32_t inputSide = in.patchSide;
    if (merge) {
        job.mergeFactor = std::max(1u, job.targetPatchSide / std::max(1u, inputSide));
    } else {
        job.targetPatchSide = inputSide;
        job.mergeFactor = 1;
    }

    sornbase::GridTopology &out = job.outputProperties.grid;
    out.patchSide = inputSide * job.mergeFactor;
    out.firstCount = Reduced(in.firstCount, level);
    out.secondCount = Reduced(in.secondCount, level);
    // Output point u is input point u * 2^level, so the steps grow by the same factor.
    out.firstStep = static_cast<float>(static_cast<double>(in.firstStep) * std::ldexp(1.0, level));
    out.secondStep =
        static_cast<float>(static_cast<double>(in.secondStep) * std::ldexp(1.0, level));
    job.outputProperties.pointCount = 0;

    job.outputGrid = std::make_unique<sornbase::GridTopology>(out);
    job.writer.CreateNew(output, *job.outputGrid);
    job.writer.SetHasBeenSpatiallySampledToDistance(distance);
}

std::vector<sornbase::ImageCoordinates> BuildPatchList(const ConversionJob &job, bool sort) {
    std::vector<sornbase::ImageCoordinates> list;
    if (sort) {
        job.reader.GetOrderedPatchList(list, ComponentType::Range);
    } else {
        for (uint32_t line = 0; line < job.outputGrid->PatchLines(); ++line)
            for (uint32_t column = 0; column < job.outputGrid->PatchColumns(); ++column)
                list.push_back({line, column});
    }
    unsigned threads = ThreadCount();
    InterleavePatchList(list, threads, list.size() / threads);
    return list;
}

void InterleavePatchList(std::vector<sornbase::ImageCoordinates> &list, unsigned threads,
                         size_t entriesPerThread) {
    size_t t = threads, p = entriesPerThread;
    if (t == 0 || p == 0 || t * p > list.size())
        return;
    std::vector<sornbase::ImageCoordinates> original(list.begin(), list.begin() + t * p);
    for (size_t i = 0; i < p; ++i)
        for (size_t j = 0; j < t; ++j)
            list[j * p + i] = original[i * t + j];
}

void ForEachPatch(ConversionJob &job, const std::vector<sornbase::ImageCoordinates> &list,
                  const std::function<void(uint32_t line, uint32_t column)> &body,
                  PatchSchedule schedule) {
    unsigned threads = ThreadCount();
    std::vector<sornbase::ImageCoordinates> order;
    order.reserve(list.size());
    for (size_t k : ScheduleOrder(list.size(), threads))
        order.push_back(list[k]);
    job.writer.SetPatchOrder(order);
    auto loop = schedule == PatchSchedule::Shared ? ParallelForShared : ParallelFor;
    loop(
        list.size(), threads, [&](size_t k) { body(list[k].line, list[k].column); },
        [&] { job.writer.AbortCreation(); });
}

} // namespace kespdowns
