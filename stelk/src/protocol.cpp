#include "protocol.hpp"

#include "orvel/text_conversion.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace stelk {

using Marvane::Orvel::wideToUtf8;

std::chrono::milliseconds protocolWaitFromEnvironment() {
    const char *noWait = std::getenv("MARVANE_STELK_NO_WAIT");
    return noWait && std::string_view(noWait) == "1" ? std::chrono::milliseconds(0) : protocolWait;
}

void Protocol::printLine(const std::string &line) {
    out << line << '\n' << std::flush;
}

void Protocol::printStartLine(const std::wstring &input, const std::wstring &output) {
    std::this_thread::sleep_for(wait);
    printLine(startTag + wideToUtf8(input) + startSeparator + wideToUtf8(output));
}

void Protocol::printProgress(float value) {
    printProgressLines({&value, 1});
}

void Protocol::printProgressLines(std::span<const float> values) {
    constexpr std::string_view tag = progressTag;
    constexpr std::size_t kLongestLine = tag.size() + 32; // 31 characters hold every value
    std::string lines(values.size() * kLongestLine, '\0');
    char *at = lines.data();
    for (float value : values) {
        value = std::max(std::min(value, 100.0f), 0.0f);
        if (!(progressMaximum > value))
            progressMaximum = value;
        at += tag.copy(at, tag.size());
        // The stream's default float form: six significant digits, no trailing zeros.
        const auto [end, error] = std::to_chars(at, at + kLongestLine - tag.size() - 1,
                                                progressMaximum, std::chars_format::general, 6);
        (void)error;
        *end = '\n';
        at = end + 1;
    }
    out.write(lines.data(), at - lines.data());
    out.flush();
}

int Protocol::printErrorLine(int code) {
    printLine(errorTag + wideToUtf8(exportErrorMessages.at(static_cast<std::size_t>(-code - 1))));
    return code;
}

void Protocol::printEndLine() {
    printLine(endLine);
    std::this_thread::sleep_for(wait);
}

} // namespace stelk
