// Kesp files written through the writer and read back through the reader.
#include "scan_fixture.hpp"
#include "temp_dir.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>
#include <sornio/kesp_info.hpp>
#include <sornio/kesp_scan_reader.hpp>
#include <sornio/kesp_scan_writer.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <numeric>
#include <set>

namespace {

using scanfixtures::FixtureRecipe;
using sornbase::ComponentType;

uint64_t SumOfParts(const std::map<std::string, uint64_t> &parts) {
    uint64_t sum = 0;
    for (const auto &[key, bytes] : parts)
        if (key != "PointCount")
            sum += bytes;
    return sum;
}

FixtureRecipe EdgyRecipe() {
    FixtureRecipe recipe;
    recipe.firstCount = 150; // edge patches on both sides
    recipe.secondCount = 70;
    recipe.patchSide = 32;
    recipe.color = true;
    recipe.missingPatches = {{1, 2}};
    return recipe;
}

TEST(ScanFile, ReadsBackWhatWasWritten) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    FixtureRecipe recipe = EdgyRecipe();
    auto parts = scanfixtures::WriteFixtureScan(path, recipe);
    EXPECT_EQ(SumOfParts(parts), std::filesystem::file_size(path));

    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    sornio::ScanProperties properties;
    reader.GetScanInformation(properties);
    sornio::ScanProperties expected = scanfixtures::FixtureProperties(recipe);
    expected.pointCount = parts.at("PointCount"); // no SetPointcount: the writer's own count
    EXPECT_EQ(properties, expected);

    EXPECT_EQ(reader.GetPatchSize(), 32u);
    EXPECT_EQ(reader.GetPatchColNumber(), 5u);
    EXPECT_EQ(reader.GetPatchLineNumber(), 3u);
    for (auto c : {ComponentType::Range, ComponentType::Theta, ComponentType::Phi,
                   ComponentType::Intensity, ComponentType::Color})
        EXPECT_TRUE(reader.IsComponentAvailable(c));

    auto values = scanfixtures::ReadGridValues(path);
    uint64_t valid =
        std::count_if(values.range.begin(), values.range.end(), [](float r) { return r > 0; });
    EXPECT_EQ(valid, parts.at("PointCount"));
    EXPECT_EQ(reader.GetValidPointCount(), valid);
    EXPECT_EQ(sornio::KespInfo::GetValidPointCount(path), valid);
    EXPECT_EQ(sornio::KespInfo::GetGridInfo(path), scanfixtures::FixtureGrid(recipe));

    std::vector<uint8_t> bytes;
    reader.GetThumbnailJPEG(bytes);
    EXPECT_FALSE(bytes.empty());
    reader.GetCompressedPreview(bytes, ComponentType::Range);
    EXPECT_FALSE(bytes.empty());
}

TEST(ScanFile, MissingPatchesReadAsEmptyBlobsAndZeros) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    scanfixtures::WriteFixtureScan(path, EdgyRecipe());
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    std::vector<uint8_t> bytes;
    reader.GetPatchCompressed(1, 2, bytes, ComponentType::Range);
    EXPECT_TRUE(bytes.empty());
    std::vector<float> ranges(32 * 32, 5.0f);
    EXPECT_EQ(reader.GetPatch(1, 2, ranges.data(), 4, ComponentType::Range), 32u * 32u);
    EXPECT_TRUE(std::all_of(ranges.begin(), ranges.end(), [](float r) { return r == 0; }));
    sornbase::tBasePolarPoint<float> low, high;
    reader.GetBoundingBox(1, 2, low, high);
    EXPECT_EQ(high.range, 0);
    reader.GetBoundingBox(0, 0, low, high);
    EXPECT_GT(high.range, low.range);
}

TEST(ScanFile, RefusesPositionsAndSizesOutsideTheScan) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    scanfixtures::WriteFixtureScan(path, EdgyRecipe());
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    std::vector<uint8_t> bytes;
    std::vector<float> buffer(32 * 32);
    EXPECT_THROW(reader.GetPatchCompressed(3, 0, bytes, ComponentType::Range), std::exception);
    EXPECT_THROW(reader.GetPatchCompressed(0, 5, bytes, ComponentType::Range), std::exception);
    EXPECT_THROW(reader.GetPatch(0, 0, buffer.data(), 1, ComponentType::Range), std::exception);
    EXPECT_THROW(reader.GetPatchCompressed(0, 0, bytes, static_cast<ComponentType>(5)),
                 std::exception);
}

TEST(ScanFile, LevelReadTakesEveryStepthPointFromTheFirst) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    FixtureRecipe recipe;
    recipe.patchSide = 20; // not a power of two: the last reduced row is shorter in the patch
    scanfixtures::WriteFixtureScan(path, recipe);
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    std::vector<float> full(400), reduced(400);
    reader.GetPatch(1, 1, full.data(), 4, ComponentType::Range);
    for (uint32_t level : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(level);
        uint32_t used = level;
        uint64_t n = reader.GetPatch(1, 1, reduced.data(), 4, ComponentType::Range, used, false);
        EXPECT_EQ(used, level);
        uint32_t step = 1u << level, b = (20 + step - 1) / step;
        ASSERT_EQ(n, uint64_t{b} * b);
        for (uint32_t r = 0; r < b; ++r)
            for (uint32_t c = 0; c < b; ++c)
                EXPECT_EQ(reduced[r * b + c], full[r * step * 20 + c * step]);
    }
    uint32_t tooHigh = 9;
    reader.GetPatch(1, 1, reduced.data(), 4, ComponentType::Range, tooHigh, false);
    EXPECT_EQ(tooHigh, 4u); // 16 is the largest step within a side of 20
}

TEST(ScanFile, OrderedPatchListFollowsTheFile) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    FixtureRecipe recipe = EdgyRecipe();
    recipe.threads = 4; // patches land in the file out of grid order
    scanfixtures::WriteFixtureScan(path, recipe);
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    std::vector<sornbase::ImageCoordinates> list;
    reader.GetOrderedPatchList(list, ComponentType::Range);
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list.back().line, 1u); // the missing patch comes last
    EXPECT_EQ(list.back().column, 2u);
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (auto p : list)
        seen.insert({p.line, p.column});
    EXPECT_EQ(seen.size(), 15u);
}

TEST(ScanWriter, StoresTheCountGivenBySetPointcount) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    sornio::KespScanWriter writer;
    writer.CreateNew(path, scanfixtures::FixtureGrid({}));
    writer.SetPointcount(77);
    auto parts = writer.EndCreation();
    EXPECT_EQ(parts.at("PointCount"), 0u);
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    sornio::ScanProperties properties;
    reader.GetScanInformation(properties);
    EXPECT_EQ(properties.pointCount, 77u);
    EXPECT_FALSE(reader.IsComponentAvailable(ComponentType::Range));
}

TEST(ScanWriter, RefusesPatchesThatDoNotFitAndStaysUsable) {
    testsupport::TempDir dir;
    FixtureRecipe recipe;
    recipe.patchSide = 16;
    std::string sourcePath = dir.file("source.kesp");
    scanfixtures::WriteFixtureScan(sourcePath, recipe);
    sornio::KespScanReader source;
    source.Open(sornbase::sornInFile(sourcePath));
    std::vector<uint8_t> blob;
    source.GetPatchCompressed(0, 0, blob, ComponentType::Range);

    sornio::KespScanWriter writer;
    FixtureRecipe other = recipe;
    other.patchSide = 32;
    writer.CreateNew(dir.file("out.kesp"), scanfixtures::FixtureGrid(other));
    std::vector<float> ranges(32 * 32, 1.0f);
    sornio::FlatPatchDescriptor flat(ComponentType::Range, 4, 0, 0.1, nullptr);
    flat.data = ranges.data();
    flat.elementCount = ranges.size();
    sornio::EncodedPatchDescriptor wrongSide(ComponentType::Range, 4);
    wrongSide.data = blob.data();
    wrongSide.byteCount = blob.size();
    sornio::EncodedPatchDescriptor wrongComponent(ComponentType::Theta, 4);
    wrongComponent.data = blob.data();
    wrongComponent.byteCount = blob.size();
    sornio::FlatPatchDescriptor wrongSize(ComponentType::Range, 1, 0, 0.1, nullptr);
    wrongSize.data = ranges.data();
    wrongSize.elementCount = ranges.size();

    struct Case {
        const char *name;
        std::vector<sornio::PatchDescriptor *> list;
        uint32_t line, column;
    } cases[] = {
        {"line outside", {&flat}, 6, 0},
        {"column outside", {&flat}, 0, 8},
        {"blob of another patch side", {&wrongSide}, 0, 0},
        {"blob of another component", {&wrongComponent}, 0, 0},
        {"element size of another component", {&wrongSize}, 0, 0},
        {"component twice", {&flat, &flat}, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_THROW(writer.AddPatch(c.list, c.line, c.column), sornbase::SornException) << c.name;
    writer.AddPatch({&flat}, 0, 0);
    EXPECT_THROW(writer.AddPatch({&flat}, 0, 0), sornbase::SornException) << "added twice";
    auto parts = writer.EndCreation();
    EXPECT_EQ(parts.at("PointCount"), 32u * 32u);
    EXPECT_THROW(writer.EndCreation(), sornbase::SornException);
}

// A patch's bounds in the index come from its finite values, and for theta and phi only from
// the points with a range above 0, wherever those lie in the patch.
TEST(ScanWriter, PatchBoundsCountOnlyFiniteValuesWithARange) {
    testsupport::TempDir dir;
    std::string path = dir.file("scan.kesp");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> ranges(64 * 64, 0.0f), theta(64 * 64, 0.5f);
    for (size_t k = 0; k < ranges.size(); k += 3)
        ranges[k] = 1.0f + static_cast<float>(k % 7); // 1 to 7
    ranges[5] = nan;
    ranges[9] = infinity; // not a bound of the ranges, but a point with a range
    theta[1] = -100.0f;   // no range
    theta[5] = 100.0f;    // no range
    theta[3] = -2.0f;
    theta[9] = 3.0f;
    theta[12] = nan;
    {
        sornio::KespScanWriter writer;
        writer.CreateNew(path, scanfixtures::FixtureGrid({}));
        sornio::FlatPatchDescriptor range(ComponentType::Range, 4, 0, 0.1, nullptr);
        range.data = ranges.data();
        range.elementCount = ranges.size();
        sornio::FlatPatchDescriptor angle(ComponentType::Theta, 4, 0, 1e-6, nullptr);
        angle.data = theta.data();
        angle.elementCount = theta.size();
        writer.AddPatch({&range, &angle}, 0, 0);
        writer.EndCreation();
    }
    sornio::KespScanReader reader;
    reader.Open(sornbase::sornInFile(path));
    sornbase::tBasePolarPoint<float> low, high;
    reader.GetBoundingBox(0, 0, low, high);
    EXPECT_EQ(low.range, 1.0f);
    EXPECT_EQ(high.range, 7.0f);
    EXPECT_EQ(low.theta, -2.0f);
    EXPECT_EQ(high.theta, 3.0f);
}

TEST(ScanWriter, LeavesNothingWithoutEndCreation) {
    testsupport::TempDir dir;
    {
        sornio::KespScanWriter writer;
        writer.CreateNew(dir.file("scan.kesp"), scanfixtures::FixtureGrid({}));
        std::vector<float> ranges(64 * 64, 1.0f);
        sornio::FlatPatchDescriptor flat(ComponentType::Range, 4, 0, 0.1, nullptr);
        flat.data = ranges.data();
        flat.elementCount = ranges.size();
        writer.AddPatch({&flat}, 0, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ScanWriter, FailsWithoutDamageWhenTheTargetCannotBeReplaced) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.kesp"));
    sornio::KespScanWriter writer;
    EXPECT_THROW(writer.CreateNew(dir.file("folder.kesp"), scanfixtures::FixtureGrid({})),
                 sornbase::SornException);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.kesp")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    sornio::KespScanWriter nowhere;
    EXPECT_THROW(nowhere.CreateNew(dir.file("no/such/folder.kesp"), scanfixtures::FixtureGrid({})),
                 sornbase::SornException);
    EXPECT_THROW(nowhere.CreateNew("", scanfixtures::FixtureGrid({})), sornbase::SornException);
}

} // namespace
