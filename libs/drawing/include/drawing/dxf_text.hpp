#pragma once
// The text of a DXF file, or of a part of one, as it is made: a group is formatted straight
// into room taken at the end, without the checks and the copy of a string append for each
// of its pieces. A text that was written out can be cleared and filled again, its memory kept.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace drawing {

class DxfText {
public:
    explicit DxfText(std::size_t capacity = 0) { reserve(capacity); }
    DxfText(DxfText &&other) noexcept { *this = std::move(other); }
    DxfText &operator=(DxfText &&other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }

    // Where the next `n` bytes at most go; end() tells where the written ones stop.
    char *room(std::size_t n) {
        if (capacity_ - size_ < n)
            reserve(size_ + n < 2 * capacity_ ? 2 * capacity_ : size_ + n);
        return data_.get() + size_;
    }
    void end(const char *at) { size_ = static_cast<std::size_t>(at - data_.get()); }

    void append(std::string_view bytes) {
        char *at = room(bytes.size());
        if (!bytes.empty()) // an empty view may hold no address
            std::memcpy(at, bytes.data(), bytes.size());
        size_ += bytes.size();
    }

private:
    void reserve(std::size_t capacity) {
        if (capacity <= capacity_)
            return;
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace drawing
