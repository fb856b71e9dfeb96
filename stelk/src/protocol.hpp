#pragma once
// The tagged lines stelk prints for the office application, and its exit codes.

#include <array>
#include <chrono>
#include <ostream>
#include <span>
#include <string>

namespace stelk {

// Exit codes; a failure's message is exportErrorMessages[-code - 1].
enum ExitCode : int {
    exportSucceeded = 0,
    badExportArguments = -1,
    inputFileNotFound = -2,
    badInputFileFormat = -3,
    teighaError = -4,
    unknownError = -5,
};

inline constexpr std::array<const wchar_t *, 5> exportErrorMessages = {
    L"Bad Export Arguments", L"Input File Not Found", L"Bad Input File Format", L"Teigha Error",
    L"Unknwown Error"};

inline constexpr const char *startTag = "[START] from ";
inline constexpr const char *startSeparator = " to ";
inline constexpr const char *progressTag = "[PROGRESS] ";
inline constexpr const char *errorTag = "[ERROR] ";
inline constexpr const char *endLine = "[END]";

// The office application needs a moment between starting the program and reading its
// first line, and after the last one.
inline constexpr std::chrono::milliseconds protocolWait{500};

// The pause around the first and last lines: protocolWait, or none when the environment
// sets MARVANE_STELK_NO_WAIT=1 (for tests).
std::chrono::milliseconds protocolWaitFromEnvironment();

// Prints each line in UTF-8, ended and flushed at once.
class Protocol {
public:
    Protocol(std::ostream &out, std::chrono::milliseconds wait) : out(out), wait(wait) {}

    void printStartLine(const std::wstring &input, const std::wstring &output);
    // Prints the largest value so far, the given one held within 0 to 100.
    void printProgress(float value);
    // A line for each value as printProgress prints it, flushed once after the last.
    void printProgressLines(std::span<const float> values);
    // Prints the code's message and returns the code.
    int printErrorLine(int code);
    void printEndLine();

private:
    void printLine(const std::string &line);

    std::ostream &out;
    std::chrono::milliseconds wait;
    float progressMaximum = 0;
};

} // namespace stelk
