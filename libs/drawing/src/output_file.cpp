#include "output_file.hpp"

#include "drawing/error.hpp"

#include <cstring>

namespace drawing {

namespace {

[[noreturn]] void throwWriteFailed(const std::string &what, const std::filesystem::path &target,
                                   platform::ReplacementStatus status, int error) {
    std::string reason = status == platform::ReplacementStatus::NotReplaceable
                             ? "not a regular file"
                             : std::strerror(error);
    throw Error(ErrorCode::FileWriteFailed, what + " " + target.string() + ": " + reason);
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path &target) : target_(target) {
    auto status = file_.open(target);
    if (status != platform::ReplacementStatus::Ok)
        throwWriteFailed(status == platform::ReplacementStatus::NotReplaceable ? "cannot replace"
                                                                               : "cannot create",
                         target_, status, file_.error());
    buffer_.reserve(kFlushSize + 4096);
}

OutputFile::~OutputFile() = default;

void OutputFile::flush() {
    bool written = file_.write(buffer_);
    buffer_.clear();
    if (!written)
        failWrite();
}

void OutputFile::writeBlock(std::string_view bytes) {
    flush();
    if (!file_.write(bytes))
        failWrite();
}

void OutputFile::overwrite(std::size_t offset, std::string_view bytes) {
    flush();
    if (!file_.writeAt(offset, bytes))
        failWrite();
}

void OutputFile::failWrite() {
    int error = file_.error();
    file_.abandon();
    throwWriteFailed("cannot write", target_, platform::ReplacementStatus::WriteFailed, error);
}

void OutputFile::commit() {
    flush();
    auto status = file_.commit();
    if (status != platform::ReplacementStatus::Ok)
        throwWriteFailed(status == platform::ReplacementStatus::WriteFailed ? "cannot write"
                                                                            : "cannot replace",
                         target_, status, file_.error());
}

} // namespace drawing
