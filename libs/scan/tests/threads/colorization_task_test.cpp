// The colorization task's thread: results, completion, user data and stopping early.
#include "panorama_fixture.hpp"
#include "scan_fixture.hpp"
#include "temp_dir.hpp"

#include <KespAlgo/scan_handler.hpp>
#include <KespAlgo/task.hpp>
#include <sornbase/sorn_exception.hpp>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>

namespace {

using namespace KespAlgo;

// A JPEG whose header reads but whose pixels do not: libjpeg cannot turn CMYK into RGB.
void WriteCmykJpeg(const std::string &path) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    jpeg_stdio_dest(&info, file);
    info.image_width = 360;
    info.image_height = 180;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(360 * 4, 90);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

struct ReaderDeleter {
    void operator()(sornio::KespScanReader *r) const { DeleteScanHandler(r); }
};
using Reader = std::unique_ptr<sornio::KespScanReader, ReaderDeleter>;

class ColorizationTask : public ::testing::Test {
protected:
    void SetUp() override {
        scanfixtures::FixtureRecipe recipe;
        recipe.scene = scanfixtures::SceneKind::Hall;
        recipe.firstCount = 128;
        recipe.secondCount = 96;
        recipe.patchSide = 32;
        scanfixtures::WriteFixtureScan(dir_.file("s.kesp"), recipe);
        scanfixtures::PanoramaRecipe panorama;
        panorama.scene = scanfixtures::SceneKind::Hall;
        panorama.width = 360;
        panorama.height = 180;
        panorama.heading = 1.0;
        scanfixtures::WritePanorama(dir_.file("s.jpg"), panorama);
        reader_.reset(NewScanHandler(dir_.file("s.kesp")));
        ASSERT_TRUE(reader_);
    }

    InputData Input(uint64_t options, int32_t mode, const std::string &image) {
        InputData input;
        input.options = options;
        input.AddScanData(reader_.get(), nullptr, &tag_, false, 0);
        ColorizationParams params;
        params.mode = mode;
        params.imagePath = image;
        input.AddAlgo(params);
        return input;
    }

    // Pops until the task is done, as a caller polls.
    static std::vector<std::unique_ptr<OutputData>> Drain(Task &task) {
        std::vector<std::unique_ptr<OutputData>> results;
        while (true) {
            if (task.IsWaitingData())
                continue;
            OutputData *data = nullptr;
            if (!task.PopOutputData(data) && task.IsTaskDone())
                break;
            if (data)
                results.emplace_back(data);
        }
        return results;
    }

    testsupport::TempDir dir_;
    Reader reader_;
    size_t tag_ = 7;
};

TEST_F(ColorizationTask, HandsBackOneColouredSectorPerPatchAndTheScores) {
    Task task(Input(kOptionColorSectors | kOptionMatchScores, ColorizationParams::kModeColorize,
                    dir_.file("s.jpg")));
    auto results = Drain(task);
    std::set<std::pair<uint32_t, uint32_t>> patches;
    int scores = 0;
    for (const auto &r : results) {
        if (auto *sector = dynamic_cast<ColorizedSector *>(r.get())) {
            EXPECT_EQ(sector->userData, &tag_);
            EXPECT_EQ(sector->state, ImageData::kColorComputed);
            EXPECT_EQ(sector->color.size(), 32u * 32u * 3u);
            patches.insert({sector->line, sector->column});
        } else if (auto *match = dynamic_cast<ColorizationData *>(r.get())) {
            ++scores;
            EXPECT_GT(match->scores[0], 0.5f);
            EXPECT_NEAR(match->scores[3], 1.0 * 180 / std::numbers::pi, 1.0);
        }
    }
    EXPECT_EQ(patches.size(), 12u);
    EXPECT_EQ(scores, 1);
    float progress = 0;
    task.GetProgressionStatus(progress);
    EXPECT_EQ(progress, 100.0f);
    std::vector<void *> list;
    EXPECT_TRUE(task.GetUserDataList(list));
    EXPECT_EQ(list, std::vector<void *>{&tag_});
    task.ClearUserDataList();
    EXPECT_FALSE(task.GetUserDataList(list));
}

// The image is decoded while the scan is read: its failure still leaves no patch behind.
TEST_F(ColorizationTask, AnImageWhosePixelsCannotBeDecodedLeavesEveryPatchUncoloured) {
    WriteCmykJpeg(dir_.file("cmyk.jpg"));
    Task task(Input(kOptionColorSectors | kOptionMatchScores, ColorizationParams::kModeColorize,
                    dir_.file("cmyk.jpg")));
    std::set<std::pair<uint32_t, uint32_t>> patches;
    int scores = 0;
    for (const auto &r : Drain(task)) {
        if (auto *sector = dynamic_cast<ColorizedSector *>(r.get())) {
            EXPECT_EQ(sector->state, ImageData::kNoRotation);
            EXPECT_TRUE(sector->color.empty());
            patches.insert({sector->line, sector->column});
        } else if (auto *match = dynamic_cast<ColorizationData *>(r.get())) {
            ++scores;
            EXPECT_EQ(match->scores, (std::array<float, 4>{}));
        }
    }
    EXPECT_EQ(patches.size(), 12u);
    EXPECT_EQ(scores, 1);
}

TEST_F(ColorizationTask, StopsAndJoinsWhenDestroyedEarly) {
    for (int k = 0; k < 5; ++k) {
        auto start = std::chrono::steady_clock::now();
        {
            Task task(
                Input(kOptionColorSectors, ColorizationParams::kModeColorize, dir_.file("s.jpg")));
            if (k % 2) {
                OutputData *data = nullptr;
                while (!task.PopOutputData(data))
                    task.IsWaitingData();
                DeleteOutputData(data);
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

TEST_F(ColorizationTask, RefusesWhatItCannotWorkOn) {
    testsupport::writeFile(dir_.file("bad.jpg"), "not an image");
    EXPECT_THROW(Task(Input(0, 2, dir_.file("s.jpg"))), sornbase::SornException);
    EXPECT_THROW(Task(Input(0, 1, dir_.file("bad.jpg"))), sornbase::SornException);
    EXPECT_THROW(Task(Input(0, 1, dir_.file("missing.jpg"))), sornbase::SornException);
    EXPECT_THROW(Task(InputData{}), sornbase::SornException);
}

} // namespace
