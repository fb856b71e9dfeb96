#include "platform/replacement_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::ReplacementStatus;
namespace fs = std::filesystem;

long entries(const fs::path &folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(ReplacementFile, ReplacesOnlyWhenCommittedWithTheHeaderFilledInLast) {
    testsupport::TempDir dir;
    const auto target = dir.path() / "out.bin";
    testsupport::writeFile(target, "previous");
    {
        platform::ReplacementFile file;
        ASSERT_EQ(file.open(target), ReplacementStatus::Ok);
        EXPECT_TRUE(file.write("....body"));
    } // never committed
    EXPECT_EQ(testsupport::readFile(target), "previous");
    EXPECT_EQ(entries(dir.path()), 1);

    platform::ReplacementFile file;
    ASSERT_EQ(file.open(target), ReplacementStatus::Ok);
    EXPECT_TRUE(file.write("....body"));
    EXPECT_TRUE(file.writeAt(0, "HEAD"));
    EXPECT_EQ(file.commit(), ReplacementStatus::Ok);
    EXPECT_EQ(testsupport::readFile(target), "HEADbody");
    EXPECT_EQ(entries(dir.path()), 1);
}

// Large enough that the disk is handed several parts while the file is still being written.
TEST(ReplacementFile, ALargeFileIsCommittedWithEveryByteInPlace) {
    testsupport::TempDir dir;
    const auto target = dir.path() / "large.bin";
    std::string expected;
    platform::ReplacementFile file;
    ASSERT_EQ(file.open(target), ReplacementStatus::Ok);
    for (int piece = 0; piece < 40; ++piece) {
        const std::string bytes((std::size_t{1} << 20) - 3 + piece % 7,
                                static_cast<char>('a' + piece % 26));
        ASSERT_TRUE(file.write(bytes));
        expected += bytes;
    }
    ASSERT_TRUE(file.writeAt(5, "HEAD"));
    expected.replace(5, 4, "HEAD");
    EXPECT_EQ(file.commit(), ReplacementStatus::Ok);
    EXPECT_TRUE(testsupport::readFile(target) == expected);
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST(ReplacementFile, ATargetThatBecomesAFifoWhileWritingIsKept) {
    testsupport::TempDir dir;
    const auto target = dir.path() / "out.bin";
    platform::ReplacementFile file;
    ASSERT_EQ(file.open(target), ReplacementStatus::Ok);
    EXPECT_TRUE(file.write("bytes"));
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_EQ(file.commit(), ReplacementStatus::NotReplaceable);
    EXPECT_TRUE(fs::is_fifo(target));
    EXPECT_EQ(entries(dir.path()), 1);
    EXPECT_EQ(file.open(target), ReplacementStatus::NotReplaceable);
    EXPECT_EQ(entries(dir.path()), 1);
}

} // namespace
