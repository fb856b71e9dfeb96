#pragma once
// The value of a stored text, the last text read remembered: the geometries of a project
// mostly share one position and a few colours, whose texts are then read once.

#include <string>
#include <string_view>

namespace Marvane::Orvel {

template <class Value, Value (*read)(std::string_view)> class LastTextMemo {
public:
    // read(text); what read throws is thrown and nothing is remembered.
    const Value &valueOf(std::string_view text) {
        if (!known_ || text != text_) {
            known_ = false;
            value_ = read(text);
            text_.assign(text);
            known_ = true;
        }
        return value_;
    }

private:
    bool known_ = false;
    std::string text_;
    Value value_{};
};

} // namespace Marvane::Orvel
