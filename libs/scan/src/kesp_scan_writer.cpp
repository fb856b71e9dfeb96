#include "blob.hpp"
#include "byte_buffer.hpp"
#include "kesp_index.hpp"
#include "value_range.hpp"
#include "worker_pool.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sornio/kesp_scan_writer.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace sornio {

using sornbase::ComponentType;
using sornbase::SornException;
using sornscan::RangeOf;
using sornscan::ValueRange;

namespace {

// One descriptor made ready for the file: its blob bytes and what the index learns from it.
struct PreparedBlob {
    ComponentType component;
    std::vector<uint8_t> bytes;
    uint64_t validCount = 0;
    std::optional<ValueRange> range;
};

class BlobPreparer : public PatchProcessor {
public:
    BlobPreparer(uint32_t patchSide, const float *flatRanges)
        : patchSide_(patchSide), flatRanges_(flatRanges) {}

    void ProcessEncoded(const EncodedPatchDescriptor &d, uint32_t, uint32_t) override {
        if (d.byteCount == 0)
            return; // the source patch had no such component
        if (!d.data)
            throw SornException("patch descriptor without data");
        sornscan::BlobHeader h =
            sornscan::ParseBlob(d.data, d.byteCount,
                                d.payloadChecked ? sornscan::PayloadCheck::AlreadyChecked
                                                 : sornscan::PayloadCheck::Crc);
        if (h.component != d.component || h.elementSize != d.elementSize ||
            h.patchSide != patchSide_)
            throw SornException("encoded patch does not fit this scan");
        // Copied: the patch may wait for its turn in the file after AddPatch has returned.
        PreparedBlob blob{d.component, {d.data, d.data + d.byteCount}, h.validCount, {}};
        if (sornbase::IsFloatComponent(d.component))
            blob.range = ValueRange{d.minimum, d.maximum};
        Add(std::move(blob));
    }

    void ProcessFlat(const FlatPatchDescriptor &d, uint32_t, uint32_t) override {
        sornscan::FlatElements elements{d.component, d.elementSize,  patchSide_, d.orientation,
                                        d.data,      d.elementCount, d.precision};
        sornscan::BlobHeader h;
        PreparedBlob blob{
            d.component, sornscan::EncodeBlob(elements, d.codec, &h), h.validCount, {}};
        if (sornbase::IsFloatComponent(d.component))
            blob.range = RangeOf(static_cast<const float *>(d.data), d.elementCount, flatRanges_);
        Add(std::move(blob));
    }

    std::vector<PreparedBlob> &Blobs() { return blobs_; }

private:
    void Add(PreparedBlob blob) {
        for (const auto &b : blobs_)
            if (b.component == blob.component)
                throw SornException("patch lists a component twice");
        blobs_.push_back(std::move(blob));
    }
    uint32_t patchSide_;
    const float *flatRanges_;
    std::vector<PreparedBlob> blobs_;
};

const float *FlatRangesIn(const std::vector<PatchDescriptor *> &descriptors, uint64_t side) {
    for (const PatchDescriptor *d : descriptors)
        if (auto *flat = dynamic_cast<const FlatPatchDescriptor *>(d))
            if (flat->component == ComponentType::Range && flat->elementCount == side * side)
                return static_cast<const float *>(flat->data);
    return nullptr;
}

} // namespace

// A patch whose blobs are ready, waiting for its turn in the file.
struct FinishedPatch {
    size_t patch = 0; // line * columns + column
    std::vector<PreparedBlob> blobs;
};

class WriterState {
public:
    WriterState(sornbase::IOutFileStream &stream, const sornbase::GridTopology &grid)
        : stream(stream) {
        index.properties.grid = grid;
        index.patches.resize(static_cast<size_t>(grid.PatchLines()) * grid.PatchColumns());
        added.resize(index.patches.size(), false);
    }
    ~WriterState() {
        pool.reset(); // no job touches the file after this
        if (!finished)
            stream.Abandon();
    }

    sornbase::IOutFileStream &stream;

    // Guarded by placementMutex: the queue of finished patches, where the next blob goes and
    // what the index records. Patches enter the file strictly in output order (the order given
    // to SetPatchOrder, else the order of arrival), one writer at a time, so the file is the
    // same from run to run and its writes are large and sequential.
    std::mutex placementMutex;
    std::condition_variable queueChanged;
    std::vector<size_t> outputPosition; // per patch; empty: the order of arrival
    size_t arrivals = 0;
    size_t nextPosition = 0;               // the next patch in output order to enter the file
    std::map<size_t, FinishedPatch> queue; // by output position
    bool writing = false;
    bool writeFailed = false;
    uint64_t end = kFileHeaderSize;
    KespIndex index;
    std::vector<bool> added;
    std::map<std::string, uint64_t> partBytes;
    bool finished = false;

    std::optional<uint64_t> pointCount; // set by SetPointcount
    std::array<std::vector<uint8_t>, kComponentSlots> previews;
    std::vector<uint8_t> thumbnail;

    // Set by SetEncodingThreads: patches are prepared on these threads, in the order of
    // AddPatch. The first failure of a job, for the next AddPatch or EndCreation to throw.
    std::unique_ptr<sornscan::WorkerPool> pool;
    std::string jobFailure; // guarded by placementMutex
};

namespace {

// Previews, thumbnail, index and header, after the last patch; returns the index size.
uint64_t WriteTail(WriterState &s, const ScanProperties &properties) {
    auto place = [&](const std::vector<uint8_t> &bytes, const char *part) {
        if (bytes.empty())
            return StoredBytes{};
        StoredBytes stored{s.end, bytes.size(), sornscan::Crc32(bytes.data(), bytes.size())};
        s.stream.WriteAt(s.end, bytes.data(), bytes.size());
        s.end += bytes.size();
        s.partBytes[part] += bytes.size();
        return stored;
    };
    for (size_t c = 0; c < kComponentSlots; ++c)
        s.index.previews[c] = place(s.previews[c], "Preview");
    s.index.thumbnail = place(s.thumbnail, "Thumbnail");

    sornbase::GridTopology grid = s.index.properties.grid;
    s.index.properties = properties;
    s.index.properties.grid = grid;
    s.index.properties.pointCount = s.pointCount.value_or(s.index.validPointCount);
    std::vector<uint8_t> indexBytes = SerialiseIndex(s.index);
    FileHeader header{s.end, indexBytes.size(),
                      sornscan::Crc32(indexBytes.data(), indexBytes.size())};
    s.stream.WriteAt(s.end, indexBytes.data(), indexBytes.size());
    std::vector<uint8_t> headerBytes = SerialiseFileHeader(header);
    s.stream.WriteAt(0, headerBytes.data(), headerBytes.size());
    return indexBytes.size();
}

// Finished patches that may wait for the ones before them in output order: enough for every
// thread to hand on a patch or two while the writer catches up, few enough to bound memory.
size_t QueueLimit() {
    static const size_t limit = 2 * std::max(1u, std::thread::hardware_concurrency()) + 2;
    return limit;
}

// Places one patch at the end of the file and records it in the index; under the lock.
void Place(WriterState &s, FinishedPatch &patch, std::vector<sornbase::OutputPiece> &pieces) {
    PatchRecord &record = s.index.patches[patch.patch];
    for (const PreparedBlob &b : patch.blobs) {
        auto slot = static_cast<uint32_t>(b.component);
        record.blobs[slot] = {s.end, b.bytes.size()};
        pieces.push_back({b.bytes.data(), b.bytes.size()});
        s.end += b.bytes.size();
        s.index.hasComponent[slot] = true;
        s.partBytes[sornbase::ComponentName(b.component)] += b.bytes.size();
        if (b.component == ComponentType::Range)
            s.index.validPointCount += b.validCount;
        if (!b.range)
            continue;
        if (b.component == ComponentType::Range) {
            record.minimum.range = b.range->minimum;
            record.maximum.range = b.range->maximum;
        } else if (b.component == ComponentType::Theta) {
            record.minimum.theta = b.range->minimum;
            record.maximum.theta = b.range->maximum;
        } else {
            record.minimum.phi = b.range->minimum;
            record.maximum.phi = b.range->maximum;
        }
    }
}

// Writes the run of queued patches that continues the file, as long as there is one. The
// thread that finds no writer at work becomes the writer; the others return at once.
void Drain(WriterState &s, std::unique_lock<std::mutex> &lock, bool toTheEnd) {
    constexpr size_t kLargestRun = 64;
    while (!s.writing && !s.writeFailed && !s.queue.empty() &&
           (s.queue.begin()->first == s.nextPosition || toTheEnd)) {
        s.writing = true;
        std::vector<FinishedPatch> run;
        run.reserve(kLargestRun);
        std::vector<sornbase::OutputPiece> pieces;
        uint64_t offset = s.end;
        while (!s.queue.empty() && run.size() < kLargestRun &&
               (s.queue.begin()->first == s.nextPosition || toTheEnd)) {
            auto node = s.queue.extract(s.queue.begin());
            s.nextPosition = node.key() + 1;
            run.push_back(std::move(node.mapped()));
            Place(s, run.back(), pieces);
        }
        lock.unlock();
        bool failed = false;
        try {
            s.stream.WriteAt(offset, pieces);
        } catch (...) {
            failed = true;
        }
        run.clear();
        lock.lock();
        s.writing = false;
        s.writeFailed = s.writeFailed || failed;
        s.queueChanged.notify_all();
        if (failed)
            throw SornException("a patch of the scan could not be written");
    }
}

// The patch's place in output order, taken when AddPatch is called.
size_t Reserve(WriterState &s, size_t patch) {
    std::lock_guard lock(s.placementMutex);
    if (s.finished)
        throw SornException("scan writer already completed");
    if (!s.jobFailure.empty())
        throw SornException(s.jobFailure);
    if (s.added[patch])
        throw SornException("patch added twice");
    s.added[patch] = true;
    size_t position = s.arrivals++;
    return s.outputPosition.empty() ? position : s.outputPosition[patch];
}

void Enqueue(WriterState &s, size_t position, FinishedPatch patch) {
    std::unique_lock lock(s.placementMutex);
    s.queueChanged.wait(lock, [&] {
        return position < s.nextPosition + QueueLimit() || s.writeFailed || s.finished;
    });
    if (s.writeFailed || s.finished)
        throw SornException("a patch of the scan could not be written");
    s.queue.emplace(position, std::move(patch));
    Drain(s, lock, false);
}

// A copy of the caller's descriptors and of the bytes they point at, for a job that runs
// after AddPatch has returned. Empty when a descriptor is of a kind it cannot copy.
struct CopiedPatch {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::unique_ptr<PatchDescriptor>> owned;
    std::vector<PatchDescriptor *> descriptors;
};

template <typename Descriptor>
void CopyInto(CopiedPatch &copy, const Descriptor &d, const void *data, uint64_t size) {
    auto owned = std::make_unique<Descriptor>(d);
    const auto *from = static_cast<const uint8_t *>(data);
    copy.bytes.emplace_back(from, from + (from ? size : 0));
    owned->data =
        from ? reinterpret_cast<decltype(owned->data)>(copy.bytes.back().data()) : nullptr;
    copy.descriptors.push_back(owned.get());
    copy.owned.push_back(std::move(owned));
}

std::optional<CopiedPatch> Copy(const std::vector<PatchDescriptor *> &descriptors) {
    CopiedPatch copy;
    copy.bytes.reserve(descriptors.size());
    for (const PatchDescriptor *d : descriptors) {
        if (auto *flat = dynamic_cast<const FlatPatchDescriptor *>(d))
            CopyInto(copy, *flat, flat->data, flat->elementCount * flat->elementSize);
        else if (auto *encoded = dynamic_cast<const EncodedPatchDescriptor *>(d))
            CopyInto(copy, *encoded, encoded->data, encoded->byteCount);
        else
            return std::nullopt;
    }
    return copy;
}

std::vector<PreparedBlob> Prepare(const std::vector<PatchDescriptor *> &descriptors, uint32_t side,
                                  uint32_t line, uint32_t column) {
    BlobPreparer preparer(side, FlatRangesIn(descriptors, side));
    for (PatchDescriptor *d : descriptors) {
        if (!d)
            throw SornException("null patch descriptor");
        d->Process(&preparer, line, column);
    }
    return std::move(preparer.Blobs());
}

} // namespace

KespScanWriter::KespScanWriter() = default;

KespScanWriter::~KespScanWriter() {
    state_.reset(); // abandons the temporary file unless EndCreation completed it
}

void KespScanWriter::CreateNew(const std::string &path, const sornbase::GridTopology &grid) {
    auto stream = sornbase::sornOutFile(path, false);
    CreateNew(stream.get(), grid);
    ownedStream_ = std::move(stream);
}

void KespScanWriter::CreateNew(sornbase::IOutFileStream *stream,
                               const sornbase::GridTopology &grid) {
    if (state_)
        throw SornException("scan writer already created");
    if (!stream)
        throw SornException("no output stream");
    if (grid.firstCount < 0 || grid.secondCount < 0 || grid.patchSide == 0 ||
        grid.patchSide > 65535)
        throw SornException("cannot create a scan with an unusable grid");
    uint64_t patches = static_cast<uint64_t>(grid.PatchLines()) * grid.PatchColumns();
    if (patches > (uint64_t{1} << 28))
        throw SornException("scan grid has too many patches");
    stream->Create();
    state_ = std::make_unique<WriterState>(*stream, grid);
    properties_.grid = grid;
}

WriterState &KespScanWriter::State() {
    if (!state_)
        throw SornException("scan writer not created");
    return *state_;
}

ScanProperties &KespScanWriter::GetScanProperties() {
    return properties_;
}

void KespScanWriter::AddPatch(const std::vector<PatchDescriptor *> &descriptors, uint32_t line,
                              uint32_t column) {
    WriterState &s = State();
    const sornbase::GridTopology &grid = s.index.properties.grid; // fixed since CreateNew
    if (line >= grid.PatchLines() || column >= grid.PatchColumns())
        throw SornException("patch position outside the scan");
    size_t patch = static_cast<size_t>(line) * grid.PatchColumns() + column;
    std::optional<CopiedPatch> copy;
    if (s.pool)
        copy = Copy(descriptors);
    if (!copy) {
        std::vector<PreparedBlob> blobs = Prepare(descriptors, grid.patchSide, line, column);
        Enqueue(s, Reserve(s, patch), {patch, std::move(blobs)});
        return;
    }
    size_t position = Reserve(s, patch);
    auto job = std::make_shared<CopiedPatch>(std::move(*copy));
    s.pool->Post([&s, job, position, patch, line, column, side = grid.patchSide] {
        try {
            Enqueue(s, position, {patch, Prepare(job->descriptors, side, line, column)});
        } catch (const std::exception &e) {
            std::lock_guard lock(s.placementMutex);
            if (s.jobFailure.empty())
                s.jobFailure = e.what();
            s.writeFailed = true;
            s.queueChanged.notify_all();
        }
    });
}

void KespScanWriter::SetEncodingThreads(unsigned threads) {
    WriterState &s = State();
    if (threads > 1 && !s.pool)
        s.pool = std::make_unique<sornscan::WorkerPool>(threads, QueueLimit());
}

void KespScanWriter::SetCompressedPreview(const uint8_t *bytes, uint64_t byteCount,
                                          ComponentType component) {
    auto slot = static_cast<uint32_t>(component);
    if (!sornbase::IsKnownComponent(slot))
        throw SornException("unknown component");
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    s.previews[slot].assign(bytes, bytes + (bytes ? byteCount : 0));
}

void KespScanWriter::SetCompressedThumbnail(const std::vector<uint8_t> &bytes) {
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    s.thumbnail = bytes;
}

void KespScanWriter::SetPointcount(uint64_t pointCount) {
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    s.pointCount = pointCount;
}

void KespScanWriter::SetRegistration(const sornbase::RegistrationInformation &registration) {
    properties_.registration = registration;
}

void KespScanWriter::Set3DLock(bool locked) {
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    s.index.lock3D = locked;
}

void KespScanWriter::SetHasBeenSpatiallySampledToDistance(float distance) {
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    s.index.sampledDistance = distance;
}

void KespScanWriter::SetPatchOrder(const std::vector<sornbase::ImageCoordinates> &order) {
    WriterState &s = State();
    std::lock_guard lock(s.placementMutex);
    if (s.arrivals > 0)
        throw SornException("the patch order is set before the first patch");
    const sornbase::GridTopology &grid = s.index.properties.grid;
    std::vector<size_t> position(s.index.patches.size(), 0);
    std::vector<bool> seen(position.size(), false);
    size_t next = 0;
    for (const sornbase::ImageCoordinates &at : order) {
        if (at.line >= grid.PatchLines() || at.column >= grid.PatchColumns())
            throw SornException("patch position outside the scan");
        size_t k = static_cast<size_t>(at.line) * grid.PatchColumns() + at.column;
        if (seen[k])
            throw SornException("patch order names a patch twice");
        seen[k] = true;
        position[k] = next++;
    }
    // Patches the order leaves out come after it, line by line.
    for (size_t k = 0; k < position.size(); ++k)
        if (!seen[k])
            position[k] = next++;
    s.outputPosition = std::move(position);
}

void KespScanWriter::AbortCreation() noexcept {
    if (!state_)
        return;
    std::lock_guard lock(state_->placementMutex);
    state_->writeFailed = true;
    state_->queue.clear();
    state_->queueChanged.notify_all();
}

std::map<std::string, uint64_t> KespScanWriter::EndCreation() {
    WriterState &s = State();
    std::unique_lock lock(s.placementMutex);
    if (s.finished)
        throw SornException("scan writer already completed");
    if (s.pool) {
        lock.unlock();
        s.pool->Wait();
        lock.lock();
        if (!s.jobFailure.empty())
            throw SornException(s.jobFailure);
    }
    // Patches of positions that never came (a loop that stopped early) leave gaps in output
    // order: what is queued goes in after the others.
    s.queueChanged.wait(lock, [&] { return !s.writing; });
    Drain(s, lock, true);
    if (s.writeFailed)
        throw SornException("a patch of the scan could not be written");

    s.finished = true; // from here on the file is completed or abandoned, never reused
    uint64_t indexSize = 0;
    try {
        indexSize = WriteTail(s, properties_);
        s.stream.Commit();
    } catch (...) {
        s.stream.Abandon();
        throw;
    }

    std::map<std::string, uint64_t> parts = s.partBytes;
    parts["Header"] = kFileHeaderSize;
    parts["Index"] = indexSize;
    parts["PointCount"] = s.index.validPointCount;
    return parts;
}

} // namespace sornio
