#include "platform/replacement_file.hpp"

#include "platform/regular_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReplacementFile::~ReplacementFile() {
    abandon();
}

ReplacementStatus ReplacementFile::open(const std::filesystem::path &target) {
    abandon();
    error_ = 0;
    failed_ = false;
    if (target.filename().empty()) {
        error_ = EISDIR;
        return ReplacementStatus::CreateFailed;
    }
    if (!isReplaceableTarget(target)) {
        error_ = EEXIST;
        return ReplacementStatus::NotReplaceable;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // A hidden name in the same folder, so that the rename never crosses file systems.
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp creates the file exclusively: it never opens what a link points to.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return ReplacementStatus::CreateFailed;
    }
    // mkostemp makes the file private; an output is as readable as any file the user writes.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    target_ = target;
    temporary_ = name;
    fd_ = fd;
    appended_ = writeBackStart_ = 0;
    return ReplacementStatus::Ok;
}

bool ReplacementFile::fail() {
    error_ = errno;
    failed_ = true;
    return false;
}

bool ReplacementFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_)
        return false;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        appended_ += static_cast<std::uint64_t>(written);
    }
    startWriteBack();
    return true;
}

void ReplacementFile::startWriteBack() {
    // The disk starts on what is written while the rest is made, so that the flush of the
    // commit waits only for the last part. Only a start: the commit still flushes it all.
    constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;
    if (appended_ - writeBackStart_ < kWriteBackStep)
        return;
    ::sync_file_range(fd_, static_cast<off_t>(writeBackStart_),
                      static_cast<off_t>(appended_ - writeBackStart_), SYNC_FILE_RANGE_WRITE);
    writeBackStart_ = appended_;
}

bool ReplacementFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (fd_ < 0 || failed_)
        return false;
    while (!bytes.empty()) {
        ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

ReplacementStatus ReplacementFile::commit() {
    if (fd_ < 0) {
        error_ = EBADF;
        return ReplacementStatus::WriteFailed;
    }
    if (failed_ || ::fsync(fd_) != 0) {
        if (!failed_)
            fail();
        abandon();
        return ReplacementStatus::WriteFailed;
    }
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        fail();
        abandon();
        return ReplacementStatus::WriteFailed;
    }
    // Something may have been put at the target while the file was written.
    if (!isReplaceableTarget(target_)) {
        error_ = EEXIST;
        abandon();
        return ReplacementStatus::NotReplaceable;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail();
        abandon();
        return ReplacementStatus::ReplaceFailed;
    }
    temporary_.clear();
    return ReplacementStatus::Ok;
}

void ReplacementFile::abandon() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace platform
