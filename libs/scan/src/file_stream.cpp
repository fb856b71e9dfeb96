// Every file-system call of the scan libraries.
#include <sornbase/file_stream.hpp>
#include <sornbase/sorn_exception.hpp>

#include <platform/regular_file.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace sornbase {

namespace {

std::string SystemError(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + std::strerror(errno);
}

class FileInStream : public IInFileStream {
public:
    explicit FileInStream(std::string path) : path_(std::move(path)) {}
    const std::string &Path() const override { return path_; }

    // A FIFO or device is refused without waiting on it; the size is fixed at the open, and
    // nothing beyond it is ever read.
    void Open() override {
        if (file_.isOpen())
            return;
        platform::FileStatus status = file_.open(path_);
        if (status != platform::FileStatus::Ok)
            throw SornException(std::string("cannot open ") + path_ + ": " +
                                platform::fileStatusText(status));
    }

    uint64_t Size() const override { return file_.size(); }

    void ReadAt(uint64_t offset, void *destination, uint64_t count) const override {
        if (!file_.isOpen())
            throw SornException("scan file not open: " + path_);
        if (offset > file_.size() || count > file_.size() - offset)
            throw SornException("scan file ends early: " + path_);
        size_t got = 0;
        if (!file_.readAt(offset, destination, count, got))
            throw SornException(SystemError("cannot read", path_));
        if (got != count)
            throw SornException("scan file ends early: " + path_);
    }

private:
    std::string path_;
    platform::RegularFile file_;
};

class FileOutStream : public IOutFileStream {
public:
    explicit FileOutStream(std::string path) : path_(std::move(path)) {}
    ~FileOutStream() override { Abandon(); }
    const std::string &Path() const override { return path_; }

    void Create() override {
        if (fd_ >= 0)
            throw SornException("scan file already created: " + path_);
        if (path_.empty())
            throw SornException("cannot create a scan file without a path");
        // Checked before anything exists beside it: a device node or FIFO at the target is
        // never renamed over.
        if (!platform::isReplaceableTarget(path_))
            throw SornException("not a regular file: " + path_);
        std::filesystem::path target(path_);
        std::filesystem::path folder = target.parent_path();
        std::string pattern = (folder.empty() ? std::string(".") : folder.string()) + "/." +
                              target.filename().string() + ".XXXXXX";
        int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throw SornException(SystemError("cannot create", path_));
        ::fchmod(fd, 0644);
        fd_ = fd;
        temporary_ = pattern;
    }

    void WriteAt(uint64_t offset, const void *source, uint64_t count) override {
        if (fd_ < 0)
            throw SornException("scan file not created: " + path_);
        const auto *p = static_cast<const char *>(source);
        while (count > 0) {
            ssize_t n = ::pwrite(fd_, p, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw SornException(SystemError("cannot write", path_));
            p += n;
            offset += static_cast<uint64_t>(n);
            count -= static_cast<uint64_t>(n);
        }
    }

    void WriteAt(uint64_t offset, const std::vector<OutputPiece> &pieces) override {
        if (fd_ < 0)
            throw SornException("scan file not created: " + path_);
        std::vector<iovec> vectors;
        for (const OutputPiece &piece : pieces)
            if (piece.size > 0)
                vectors.push_back({const_cast<void *>(piece.bytes), piece.size});
        uint64_t start = offset;
        size_t first = 0;
        while (first < vectors.size()) {
            int count = static_cast<int>(std::min<size_t>(vectors.size() - first, IOV_MAX));
            ssize_t n = ::pwritev(fd_, vectors.data() + first, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw SornException(SystemError("cannot write", path_));
            offset += static_cast<uint64_t>(n);
            // Skip what was written, also part of a piece.
            auto left = static_cast<size_t>(n);
            while (left > 0 && left >= vectors[first].iov_len)
                left -= vectors[first++].iov_len;
            if (left > 0) {
                vectors[first].iov_base = static_cast<char *>(vectors[first].iov_base) + left;
                vectors[first].iov_len -= left;
            }
        }
        // Sent on its way to the disk now, while the other threads still compute: replacing an
        // existing file makes the file system write out whatever is still only in memory, on
        // the one thread that renames, after the last patch. Only a hint; failure changes nothing.
        ::sync_file_range(fd_, static_cast<off_t>(start), static_cast<off_t>(offset - start),
                          SYNC_FILE_RANGE_WRITE);
    }

    void Commit() override {
        if (fd_ < 0)
            throw SornException("scan file not created: " + path_);
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            std::string message = SystemError("cannot write", path_);
            Remove();
            throw SornException(message);
        }
        // The target may have changed while the scan was written.
        if (!platform::isReplaceableTarget(path_)) {
            Remove();
            throw SornException("not a regular file: " + path_);
        }
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            std::string message = SystemError("cannot replace", path_);
            Remove();
            throw SornException(message);
        }
        temporary_.clear();
    }

    void Abandon() override {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        Remove();
    }

private:
    void Remove() {
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

} // namespace

std::unique_ptr<IInFileStream> sornInFile(const std::string &path) {
    return std::make_unique<FileInStream>(path);
}

std::unique_ptr<IOutFileStream> sornOutFile(const std::string &path, bool) {
    return std::make_unique<FileOutStream>(path);
}

} // namespace sornbase
