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
    value = std::max(std::min(value, 100.0f), 0.0f);
    if (!(progressMaximum > value))
        progressMaximum = value;
    // One line per geometry: made in place, without a string of its own.
    constexpr std::string_view tag = progressTag;
    char line[tag.size() + 32];
    tag.copy(line, tag.size());
    // The stream's default float form: six significant digits, no trailing zeros.
    const auto [end, error] = std::to_chars(line + tag.size(), line + sizeof line - 1,
                                            progressMaximum, std::chars_format::general, 6);
    (void)error; // 31 characters hold every float in this form
    *end = '\n';
    out.write(line, end + 1 - line);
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
