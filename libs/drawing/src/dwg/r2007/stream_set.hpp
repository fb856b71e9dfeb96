#pragma once
// The streams an object or a section is written in. Before R2007 texts lie in the data
// stream in the drawing's code page; from R2007 on they lie in a string stream of their own
// as UTF-16, placed behind the data with its size and a flag at the very end, and the
// handles of the header variables move into a handle stream of their own as well.

#include "drawing/object.hpp"
#include "drawing/version.hpp"
#include "dwg/r2000/bit_writer.hpp"

#include <string>

namespace drawing::dwg {

class StreamSet {
public:
    // `handlesApart`: the handles go to the handle stream even before R2007 (objects).
    StreamSet(Version version, bool handlesApart);

    // From R2007 on: texts as UTF-16 in the string stream.
    bool unicode() const { return version_ >= Version::R2007; }

    BitWriter &data() { return data_; }
    const BitWriter &data() const { return data_; }
    const BitWriter &handles() const { return handles_; }
    void reserveHandles(std::size_t bytes) { handles_.reserve(bytes); }
    void text(std::string_view utf8);
    void handle(HandleCode code, Handle h);

    // The data, and from R2007 on the string stream behind it: what lies before the handles.
    BitWriter dataAndStrings() const;
    // The same, made in the data stream itself, which holds it after.
    BitWriter &joinDataAndStrings();
    // A section's content (header variables, classes): before R2007 the data alone; from
    // R2007 on the size in bits of data and strings (counted from that size's first bit),
    // data, strings, handles.
    std::string sectionContent() const;

private:
    Version version_;
    bool handlesApart_;
    BitWriter data_;
    BitWriter strings_;
    BitWriter handles_;
};

} // namespace drawing::dwg
