#pragma once
// Choices of a save that the file format leaves to the writer.

#include <optional>

namespace drawing {

struct SaveOptions {
    // DWG from R2004 on: every page holds its data as one literal run instead of compressed,
    // for tests and benchmarks that need the data as it is.
    bool literalPages = false;
    // DWG from R2004 on: how many threads compress pages beside the writer (0: it does so
    // itself); unset, a few as the machine's processors allow. The file is the same.
    std::optional<unsigned> pageWorkers = std::nullopt;
    // DXF: how many threads make the records of plain entities beside the writer (0: it does
    // so itself); unset, a few as the machine's processors allow. The file is the same.
    std::optional<unsigned> textWorkers = std::nullopt;
    // DWG from R13 on: how many threads encode the objects of plain entities beside the
    // writer (0: it does so itself); unset, a few as the machine's processors allow. The file
    // is the same.
    std::optional<unsigned> objectWorkers = std::nullopt;
};

} // namespace drawing
