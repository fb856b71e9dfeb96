#include "repeated_encodings.hpp"

#include "byte_buffer.hpp"
#include "scratch_bytes.hpp"

#include <cstring>

namespace sornscan {

namespace {

// Data of fewer runs than a 64th of its bytes is compared run by run: runs of its own bytes,
// or of each byte xor the one a kilobyte before, which catches data that repeats every
// kilobyte or a part of one, as the derived planes of a regular grid's azimuths do. Other data
// is kept only when its encoding is 256 times shorter: made of long repeats, which decode in
// a fraction of the time they take to encode. What is neither seldom recurs.
constexpr uint64_t kLags[] = {0, 1024};
constexpr uint64_t kBytesPerRun = 64;
constexpr uint64_t kShrinkage = 256;
constexpr size_t kMostEntries = 1024;
constexpr uint64_t kMostBytes = uint64_t{8} << 20;

} // namespace

RepeatedEncodings::Key RepeatedEncodings::KeyOf(const uint8_t *data, uint64_t size, int level) {
    return {level, size, Crc32(data, size)};
}

std::shared_ptr<const std::vector<uint8_t>> RepeatedEncodings::Find(const Key &key,
                                                                    const uint8_t *data) const {
    std::vector<const Entry *> candidates;
    {
        std::lock_guard lock(mutex_);
        for (const Entry &e : entries_)
            if (e.key == key)
                candidates.push_back(&e);
    }
    for (const Entry *e : candidates)
        if (Matches(*e, data))
            return e->coded;
    return nullptr;
}

bool RepeatedEncodings::Matches(const Entry &entry, const uint8_t *data) const {
    uint64_t size = entry.key.size;
    if (entry.data)
        return entry.data->Matches(data, size);
    // The encoder's output room is free until it encodes, and holds more than the data.
    uint8_t *decoded = ThreadScratch(ScratchUse::Compressed).Room(size);
    decoder_(entry.coded->data(), entry.coded->size(), decoded, size);
    return std::memcmp(decoded, data, size) == 0;
}

void RepeatedEncodings::Encode(const uint8_t *data, uint64_t size, int level,
                               std::vector<uint8_t> &out,
                               const std::function<void(std::vector<uint8_t> &)> &encode) {
    Key key = KeyOf(data, size, level);
    if (auto coded = Find(key, data)) {
        out.assign(coded->begin(), coded->end());
        return;
    }
    encode(out);
    Keep(key, data, out.data(), out.size());
}

void RepeatedEncodings::Keep(const Key &key, const uint8_t *data, const uint8_t *coded,
                             uint64_t codedSize) {
    std::optional<ByteRuns> runs;
    for (uint64_t lag : kLags)
        if (!runs && lag < key.size)
            runs = ByteRuns::Of(data, key.size, lag, key.size / kBytesPerRun);
    if (!runs && codedSize > key.size / kShrinkage)
        return;
    auto copy = std::make_shared<const std::vector<uint8_t>>(coded, coded + codedSize);
    uint64_t bytes = (runs ? runs->Bytes() : 0) + codedSize;
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMostEntries || bytes_ + bytes > kMostBytes)
        return;
    for (const Entry &e : entries_)
        if (e.key == key && *e.coded == *copy)
            return; // another thread kept the same data first
    entries_.push_back({key, std::move(runs), std::move(copy)});
    bytes_ += bytes;
}

} // namespace sornscan
