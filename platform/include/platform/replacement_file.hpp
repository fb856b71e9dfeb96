#pragma once
// An output that appears whole or not at all: the bytes go to a new file beside the target,
// which is renamed over the target only by commit(). A target that is not a regular file (a
// device node, a FIFO, a folder) is never replaced. Each library reports the failures in its
// own words; this layer only says what went wrong.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

enum class ReplacementStatus {
    Ok,
    NotReplaceable, // the target exists and is not a regular file (or a link to one)
    CreateFailed,   // no new file could be made in the target's folder
    WriteFailed,
    ReplaceFailed, // the rename over the target failed
};

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;
    ~ReplacementFile(); // removes the new file unless it was committed

    // Checks the target and creates the new file beside it, with the permissions an ordinary
    // new file of the user gets. Nothing is created when the target is not replaceable.
    ReplacementStatus open(const std::filesystem::path &target);
    bool isOpen() const { return fd_ >= 0; }
    // Appends the bytes; false once any write failed.
    bool write(std::string_view bytes);
    // Writes the bytes at an offset (a header filled in at the end); false on failure.
    bool writeAt(std::uint64_t offset, std::string_view bytes);
    // Flushes, closes and renames over the target, whose kind is checked once more; on any
    // failure the new file is removed and the target is left as it was.
    ReplacementStatus commit();
    // Removes the new file; the target is left as it was.
    void abandon();
    // errno of the last failure, for the callers' messages.
    int error() const { return error_; }

private:
    bool fail();
    void startWriteBack();
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    std::uint64_t appended_ = 0;       // bytes written by write()
    std::uint64_t writeBackStart_ = 0; // of the bytes not yet handed to the disk
};

} // namespace platform
