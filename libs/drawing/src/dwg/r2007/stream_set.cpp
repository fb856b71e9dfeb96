#include "dwg/r2007/stream_set.hpp"

#include "code_page.hpp"
#include "drawing/error.hpp"

namespace drawing::dwg {

StreamSet::StreamSet(Version version, bool handlesApart)
    : version_(version), handlesApart_(handlesApart || unicode()) {}

void StreamSet::text(std::string_view utf8) {
    if (!unicode()) {
        data_.text(codePageText(utf8));
        return;
    }
    const std::u16string units = utf16Text(utf8);
    strings_.bitShort(static_cast<int>(units.size()));
    for (char16_t unit : units)
        strings_.rawShort(static_cast<std::uint16_t>(unit));
}

void StreamSet::handle(HandleCode code, Handle h) {
    (handlesApart_ ? handles_ : data_).handleReference(code, h);
}

BitWriter StreamSet::dataAndStrings() const {
    StreamSet copy = *this;
    return copy.joinDataAndStrings();
}

BitWriter &StreamSet::joinDataAndStrings() {
    BitWriter &out = data_;
    if (!unicode())
        return out;
    const std::size_t size = strings_.bitCount();
    if (size == 0) {
        out.bit(false); // no string stream
        return out;
    }
    if (size >= (std::size_t{1} << 31))
        throw Error(ErrorCode::InvalidInput, "a DWG string stream of more than 2 Gbit");
    out.append(strings_);
    // The size in bits just before the flag; a size of 15 bits or more keeps its high part
    // in a short before it and marks the low part with 0x8000.
    if (size >= 0x8000) {
        out.rawShort(static_cast<std::uint16_t>(size >> 15));
        out.rawShort(static_cast<std::uint16_t>((size & 0x7FFF) | 0x8000));
    } else {
        out.rawShort(static_cast<std::uint16_t>(size));
    }
    out.bit(true); // a string stream is present
    return out;
}

std::string StreamSet::sectionContent() const {
    BitWriter all;
    if (unicode())
        all.rawLong(0); // the size in bits, set below
    all.append(dataAndStrings());
    if (unicode())
        all.patchRawLong(0, static_cast<std::uint32_t>(all.bitCount()));
    all.append(handles_);
    return std::string(all.bytesView());
}

} // namespace drawing::dwg
