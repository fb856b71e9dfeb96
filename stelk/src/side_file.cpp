#include "side_file.hpp"

#include "orvel/text_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace stelk {

std::string sideFilePath(const std::wstring &fileURI) {
    std::string path = Marvane::Orvel::wideToUtf8(fileURI);
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

namespace {

// Records are taken in large reads of whole records; each is handled before the next is read.
constexpr std::size_t kBufferRecords = 37449; // just under 1 MiB

} // namespace

SideFileReader::SideFileReader(const std::string &path) {
    if (file_.open(path) == platform::FileStatus::Ok)
        buffer_.resize(kBufferRecords * std::tuple_size_v<SideRecord>);
}

bool SideFileReader::refill() {
    const std::uint64_t left = file_.size() > offset_ ? file_.size() - offset_ : 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer_.size()));
    std::size_t got = 0;
    if (wanted == 0 || !file_.readAt(offset_, buffer_.data(), wanted, got)) {
        file_.close();
        return false;
    }
    offset_ += got;
    at_ = 0;
    end_ = got;
    return got > 0;
}

bool SideFileReader::next(SideRecord &record) {
    if (!file_.isOpen())
        return false;
    if (end_ - at_ < record.size()) {
        // A rest shorter than a record is kept in front of what the next read brings.
        const std::size_t rest = end_ - at_;
        if (rest > 0 && offset_ < file_.size()) {
            offset_ -= rest;
        } else if (rest > 0) {
            file_.close();
            return false;
        }
        if (!refill() || end_ < record.size())
            return false;
    }
    std::memcpy(record.data(), buffer_.data() + at_, record.size());
    at_ += record.size();
    return true;
}

} // namespace stelk
