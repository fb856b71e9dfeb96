#pragma once
// Encodings of data that recurs within a run, such as the angles of a regular grid, which are
// the same in every patch of a patch column or line. A stored encoding is handed out again
// only for the very bytes it was made of, so the bytes are always those the encoder would
// write: it is deterministic for the same data and level.

#include "byte_runs.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sornscan {

class RepeatedEncodings {
public:
    // Decodes an encoding into exactly `size` bytes at `out`, or throws. The bytes go to the
    // thread's scratch of compressed bytes, which the encoder only uses after a miss.
    using Decoder =
        std::function<void(const uint8_t *coded, uint64_t codedSize, uint8_t *out, uint64_t size)>;
    explicit RepeatedEncodings(Decoder decoder) : decoder_(std::move(decoder)) {}

    // What encodings are stored under: the data's size and sum, and the level.
    struct Key {
        int level;
        uint64_t size;
        uint32_t sum;
        bool operator==(const Key &) const = default;
    };
    static Key KeyOf(const uint8_t *data, uint64_t size, int level);

    // The stored encoding of the data, or null.
    std::shared_ptr<const std::vector<uint8_t>> Find(const Key &key, const uint8_t *data) const;
    // Fills out with the data's encoding at the level: a stored one, else the one encode
    // writes into out, stored in turn when it qualifies.
    void Encode(const uint8_t *data, uint64_t size, int level, std::vector<uint8_t> &out,
                const std::function<void(std::vector<uint8_t> &)> &encode);

    // Stores the data's encoding when there is room and the data can be recognised cheaply:
    // made of few runs, or encoded so short that decoding it costs little against encoding.
    void Keep(const Key &key, const uint8_t *data, const uint8_t *coded, uint64_t codedSize);

private:
    struct Entry {
        Key key;
        std::optional<ByteRuns> data; // none: recognised by decoding
        std::shared_ptr<const std::vector<uint8_t>> coded;
    };
    bool Matches(const Entry &entry, const uint8_t *data) const;

    Decoder decoder_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_; // never removed, so each stays where it is
    uint64_t bytes_ = 0;
};

} // namespace sornscan
