#pragma once
// What the three patch loops share: the input reader, the output writer, the codec set, the
// output grid and the order in which patches go to the worker threads.

#include <scantools/scan_library.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kespdowns {

// The input cannot be read as a scan: reported apart from every other failure.
class UnusableInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ConversionJob {
    explicit ConversionJob(sornbase::IInFileStream *input); // throws UnusableInput

    sornio::KespScanReader reader;
    sornio::KespScanWriter writer;
    sornio::ScanProperties inputProperties;
    sornio::ScanProperties outputProperties;
    std::unique_ptr<sornbase::GridTopology> inputGrid;
    std::unique_ptr<sornbase::GridTopology> outputGrid;
    std::unique_ptr<sorncodecs::AnyCodecFactory> codecFactory;
    std::unique_ptr<sorncodecs::JPEGChunkCodec> colorCodec;
    int32_t intensityLevel = 3;
    uint32_t targetPatchSide = 512;
    uint32_t mergeFactor = 1;
    bool hasColor = false;
    bool hasIntensity = false; // a re-encoded scan gets no intensity its input lacks
};

// The components a re-encoded patch holds: range, theta, phi, then intensity and colour when
// the input has them.
std::vector<sornbase::ComponentType> OutputComponents(const ConversionJob &job);

// The number of processors, read once; every parallel loop uses this many threads.
unsigned ThreadCount();

void MakeCodecFactory(ConversionJob &job, bool fast);
// Derives the output grid and creates the output file. Throws for a level the grid does not
// allow.
void SetUpOutput(ConversionJob &job, sornbase::IOutFileStream *output, uint32_t level,
                 float distance, bool merge);
std::vector<sornbase::ImageCoordinates> BuildPatchList(const ConversionJob &job, bool sort);
void InterleavePatchList(std::vector<sornbase::ImageCoordinates> &list, unsigned threads,
                         size_t entriesPerThread);

// The parallel loop of every patch path over the list, with the job's thread count. The writer
// learns beforehand the order in which the patches will be done, so that they enter the file
// in that order; a failure aborts the writer, so that no worker waits for a patch that will
// never come. Re-encoding paths share the patches out as threads come free; copying keeps each
// thread on its block of neighbouring patches.
enum class PatchSchedule { Blocks, Shared };
void ForEachPatch(ConversionJob &job, const std::vector<sornbase::ImageCoordinates> &list,
                  const std::function<void(uint32_t line, uint32_t column)> &body,
                  PatchSchedule schedule = PatchSchedule::Blocks);

} // namespace kespdowns
