#pragma once
// A file written under a temporary name in its target's folder and renamed over the target
// only by commit(); destroyed without commit, it removes what it wrote. A target that is not
// a regular file is refused.

#include "platform/replacement_file.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace drawing {

class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path &target); // throws Error
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    void put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    // The bytes written before, then these as they are, without a copy into the buffer: for
    // large blocks made elsewhere.
    void writeBlock(std::string_view bytes); // throws Error
    // Replaces bytes written before at `offset` (a header whose values are known last).
    void overwrite(std::size_t offset, std::string_view bytes); // throws Error
    void commit();                                              // throws Error

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    void flush();
    [[noreturn]] void failWrite(); // removes the new file
    std::filesystem::path target_;
    platform::ReplacementFile file_;
    std::string buffer_;
};

} // namespace drawing
