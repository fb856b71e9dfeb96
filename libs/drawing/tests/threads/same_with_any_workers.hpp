#pragma once
// Saves a drawing with no worker beside the writer, then with one, three and eight, and
// expects the same bytes each time.

#include "drawing/drawing.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// `workers`: the option that counts the workers. Returns the bytes saved without any.
inline std::string
expectSameWithAnyWorkers(drawing::Database &db, drawing::SaveType type, drawing::Version version,
                         std::optional<unsigned> drawing::SaveOptions::*workers) {
    testsupport::TempDir dir;
    drawing::SaveOptions options;
    options.*workers = 0;
    const std::string alone = dir.file("alone.out");
    db.writeFile(alone, type, version, options);
    const std::string expected = testsupport::readFile(alone);
    for (unsigned count : {1u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(count) + " workers");
        options.*workers = count;
        const std::string path = dir.file("workers.out");
        db.writeFile(path, type, version, options);
        EXPECT_TRUE(testsupport::readFile(path) == expected);
    }
    return expected;
}
