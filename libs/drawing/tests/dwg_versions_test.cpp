// The sample drawing saved as DWG in R13, R14, R2000, R2004, R2007 and R2010, read back by the
// outside DWG reader and compared with ezdxf's reading of the DXF of the same version; and the bit
// codes the DWG writer is built on.

#include "dwg/crc16.hpp"
#include "dwg/r2000/bit_writer.hpp"
#include "dwg/r2004/data_sections.hpp"
#include "dwg_dxf_comparison.hpp"
#include "dxf_check.hpp"
#include "process_runner.hpp"
#include "sample_drawing.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>

using namespace drawing;

namespace {

std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const auto &l : lines)
        out += l + "\n";
    return out;
}

// In the paged file of R2004 and R2010, the pages, their check values and maps, checked
// apart from the reader, which checks little of them: every page decompresses to the bytes
// of the same drawing saved with literal pages, and the compressed file is markedly smaller.
// R2007 has a file of its own, with its own check.
void expectSoundPages(Database &db, const std::string &dwg, Version version) {
    if (version == Version::R2007) {
        const auto checked = testsupport::runProcess(
            {"/usr/bin/python3", testsupport::checkerPath("dwg/r2007_file_check.py"), dwg});
        EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
        return;
    }
    if (version != Version::R2004 && version != Version::R2010)
        return;
    const std::string literal = dwg + ".literal.dwg";
    db.writeFile(literal, SaveType::DWG, version, SaveOptions{.literalPages = true});
    const auto checked = testsupport::runProcess(
        {"/usr/bin/python3", testsupport::checkerPath("dwg/paged_file_check.py"), dwg,
         "--same-sections-as", literal});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_LT(std::filesystem::file_size(dwg), std::filesystem::file_size(literal) / 2);
}

// A drawing of one text of `length` characters.
std::unique_ptr<Database> drawingWithText(std::size_t length) {
    auto db = std::make_unique<Database>();
    auto text = std::make_unique<Text>();
    text->textString = std::string(length, 'x');
    db->modelSpace().appendEntity(std::move(text));
    return db;
}

// The size of the objects section of `db` in the paged files of `version`.
std::uint64_t objectsSectionSize(const Database &db, Version version) {
    struct Sizes : dwg::SectionSink {
        std::map<std::size_t, std::uint64_t> bytes;
        std::size_t current = 0;
        void beginSection(std::size_t section, std::size_t) override { current = section; }
        void write(std::string_view b) override { bytes[current] += b.size(); }
        void endSection() override {}
    } sizes;
    const std::vector<dwg::NamedSection> sections = dwg::writeSections(db, version, 0, sizes);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (std::string_view(sections[i].name) == "AcDb:AcDbObjects")
            return sizes.bytes[i];
    return 0;
}

class DwgVersions : public testing::TestWithParam<Version> {};
class DwgManyObjects : public testing::TestWithParam<Version> {};
class DwgDamage : public testing::TestWithParam<Version> {};
class DwgShortLastPage : public testing::TestWithParam<Version> {};

} // namespace

TEST_P(DwgVersions, EveryKindReadsBackAsTheDxfOfTheSameVersion) {
    testsupport::TempDir dir;
    const std::string dwg = dir.file("sample.dwg"), dxf = dir.file("sample.dxf");
    auto db = drawing_tests::sampleDrawing();
    db->writeFile(dwg, SaveType::DWG, GetParam());
    db->writeFile(dxf, SaveType::DXF, GetParam());
    EXPECT_EQ(testsupport::readFile(dwg).substr(0, 6), acadVersionText(GetParam()));

    const auto result = testsupport::compareDwgWithDxf(dwg, dxf);
    ASSERT_EQ(result.readerExitCode, 0) << result.readerError;
    EXPECT_EQ(result.compareExitCode, 0) << joined(result.report);
    expectSoundPages(*db, dwg, GetParam());
}

INSTANTIATE_TEST_SUITE_P(R13ToR2010, DwgVersions,
                         testing::Values(Version::R13, Version::R14, Version::R2000, Version::R2004,
                                         Version::R2007, Version::R2010),
                         [](const auto &info) { return acadVersionText(info.param); });

// Thousands of objects fill several sections of the object map; a body of more than 32 kB
// needs the long form of the object size; from R2004 on, the objects fill several pages; a
// text of more than 2048 characters, some beyond the older versions' code page, needs the
// long form of the string stream's size from R2007 on.
TEST_P(DwgManyObjects, EveryObjectIsFoundThroughTheMap) {
    testsupport::TempDir dir;
    const std::string dwg = dir.file("large.dwg"), dxf = dir.file("large.dxf");
    Database db;
    for (int i = 0; i < 3000; ++i) {
        auto point = std::make_unique<Point>();
        point->position = {i * 0.5, i * 0.25, 1};
        point->setColor(Color::fromIndex(1 + i % 255));
        db.modelSpace().appendEntity(std::move(point));
    }
    auto text = std::make_unique<Text>();
    for (int i = 0; text->textString.size() <= 3000; ++i)
        text->textString +=
            std::string(drawing_tests::kSampleText) + ", труба " + std::to_string(i);
    db.modelSpace().appendEntity(std::move(text));
    std::vector<std::string> sat = drawing_tests::cubeSatLines();
    for (int i = 0; i < 1500; ++i)
        sat.insert(sat.end() - 1, sat[3]);
    auto solid = std::make_unique<Solid3d>();
    solid->body = std::make_shared<SatTextBody>(sat, FacetMesh{});
    db.modelSpace().appendEntity(std::move(solid));
    db.writeFile(dwg, SaveType::DWG, GetParam());
    db.writeFile(dxf, SaveType::DXF, GetParam());

    const auto result = testsupport::compareDwgWithDxf(dwg, dxf);
    ASSERT_EQ(result.readerExitCode, 0) << result.readerError;
    EXPECT_EQ(result.compareExitCode, 0) << joined(result.report);
    expectSoundPages(db, dwg, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgManyObjects,
                         testing::Values(Version::R2000, Version::R2004, Version::R2007,
                                         Version::R2010),
                         [](const auto &info) { return acadVersionText(info.param); });

// A page of one to three bytes has no compressed form: a drawing whose objects would end so
// far into their last page gets a longer objects section, and reads back as its DXF. The text's
// length that makes it so is found from the section's growth per character.
TEST_P(DwgShortLastPage, ObjectsEndingJustPastAPageAreWritten) {
    const Version version = GetParam();
    constexpr std::size_t kFrom = 3000; // the text's size fields keep their width from here on
    const std::uint64_t start = objectsSectionSize(*drawingWithText(kFrom), version);
    const std::uint64_t step = objectsSectionSize(*drawingWithText(kFrom + 1), version) - start;
    ASSERT_GT(step, 0u);
    std::size_t length = kFrom;
    auto last = [&](std::size_t l) { return (start + (l - kFrom) * step) % dwg::kPageLimit; };
    while (last(length) == 0 || last(length) > 3)
        ++length;
    SCOPED_TRACE(std::to_string(length) + " characters");
    const auto db = drawingWithText(length);
    const std::uint64_t size = objectsSectionSize(*db, version);
    EXPECT_GT(size, start + (length - kFrom) * step);
    EXPECT_TRUE(size % dwg::kPageLimit == 0 || size % dwg::kPageLimit >= 4) << size;

    testsupport::TempDir dir;
    const std::string dwg = dir.file("text.dwg"), dxf = dir.file("text.dxf");
    db->writeFile(dwg, SaveType::DWG, version);
    db->writeFile(dxf, SaveType::DXF, version);
    const auto result = testsupport::compareDwgWithDxf(dwg, dxf);
    ASSERT_EQ(result.readerExitCode, 0) << result.readerError;
    EXPECT_EQ(result.compareExitCode, 0) << joined(result.report);
    expectSoundPages(*db, dwg, version);
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgShortLastPage,
                         testing::Values(Version::R2004, Version::R2007, Version::R2010),
                         [](const auto &info) { return acadVersionText(info.param); });

// One inverted byte in an object, the object map or the header variables breaks a check
// value that a reader verifies: the reader reports the first two; the page check finds every
// one, and the header variables' own value, which the reader leaves unchecked from R2007 on.
TEST_P(DwgDamage, AnInvertedByteBreaksACheckValue) {
    struct Case {
        const char *section;
        int offset; // negative: from the section's end
        bool readerReports;
        const char *pageProblem;
    };
    const Case cases[] = {
        {"AcDb:AcDbObjects", 200, true, "AcDb:AcDbObjects: page"},
        {"AcDb:AcDbObjects", -40, true, "AcDb:AcDbObjects: page"},
        {"AcDb:Handles", 5, true, "AcDb:Handles: page"},
        {"AcDb:Header", 60, false, "AcDb:Header: check value"},
    };
    testsupport::TempDir dir;
    const std::string dwg = dir.file("sample.dwg"), dxf = dir.file("sample.dxf");
    auto db = drawing_tests::sampleDrawing();
    // Literal pages keep each byte of a section at a known place of the file.
    db->writeFile(dwg, SaveType::DWG, GetParam(), SaveOptions{.literalPages = true});
    db->writeFile(dxf, SaveType::DXF, GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.offset));
        const std::string damaged = dir.file("damaged.dwg");
        const auto flipped = testsupport::runProcess(
            {"/usr/bin/python3", testsupport::checkerPath("dwg/flip_section_byte.py"), dwg,
             c.section, std::to_string(c.offset), damaged});
        ASSERT_EQ(flipped.exitCode, 0) << flipped.out << flipped.err;
        const auto pages = testsupport::runProcess(
            {"/usr/bin/python3", testsupport::checkerPath("dwg/paged_file_check.py"), damaged});
        EXPECT_EQ(pages.exitCode, 1);
        EXPECT_NE(pages.out.find(c.pageProblem), std::string::npos) << pages.out;
        if (!c.readerReports)
            continue;
        const auto read = testsupport::compareDwgWithDxf(damaged, dxf);
        const std::string report = joined(read.report);
        EXPECT_TRUE(read.readerExitCode != 0 ||
                    report.find("reader error bits") != std::string::npos)
            << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgDamage, testing::Values(Version::R2004, Version::R2010),
                         [](const auto &info) { return acadVersionText(info.param); });

TEST(DwgBitCodes, ValuesTakeTheirShortestForm) {
    struct Case {
        const char *name;
        void (*write)(dwg::BitWriter &);
        std::vector<unsigned char> bytes; // padded with zero bits
        std::size_t bits;
    };
    const Case cases[] = {
        {"short 0", [](dwg::BitWriter &w) { w.bitShort(0); }, {0x80}, 2},
        {"short 256", [](dwg::BitWriter &w) { w.bitShort(256); }, {0xC0}, 2},
        {"short 5", [](dwg::BitWriter &w) { w.bitShort(5); }, {0x41, 0x40}, 10},
        {"short 1000", [](dwg::BitWriter &w) { w.bitShort(1000); }, {0x3A, 0x00, 0xC0}, 18},
        {"long 70000",
         [](dwg::BitWriter &w) { w.bitLong(70000); },
         {0x1C, 0x04, 0x40, 0x40, 0x00},
         34},
        {"double 1", [](dwg::BitWriter &w) { w.bitDouble(1.0); }, {0x40}, 2},
        {"double -0 is not 0",
         [](dwg::BitWriter &w) { w.bitDouble(-0.0); },
         {0, 0, 0, 0, 0, 0, 0, 0x20, 0},
         66},
        {"default kept", [](dwg::BitWriter &w) { w.bitDoubleWithDefault(2.5, 2.5); }, {0}, 2},
        {"handle 5.2.1234",
         [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::HardPointer, 0x1234); },
         {0x52, 0x12, 0x34},
         24},
        {"null handle",
         [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::SoftPointer, 0); },
         {0x40},
         8},
        {"extrusion along Z", [](dwg::BitWriter &w) { w.extrusion(kZAxis, true); }, {0x80}, 1},
        {"text", [](dwg::BitWriter &w) { w.text("AB"); }, {0x40, 0x90, 0x50, 0x80}, 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dwg::BitWriter w;
        c.write(w);
        EXPECT_EQ(w.bitCount(), c.bits);
        EXPECT_EQ(w.bytes(), c.bytes);
    }
}

// A text longer than a DWG short can count ends the save with the kit's error and leaves
// the old file as it was.
TEST(DwgLargeDrawing, ATextTooLongForTheFormatIsRefused) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("old.dwg"), "old");
    Database db;
    auto text = std::make_unique<Text>();
    text->textString = std::string(70000, 'x');
    db.modelSpace().appendEntity(std::move(text));
    try {
        db.writeFile(dir.file("old.dwg"), SaveType::DWG, Version::R2000);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidInput) << e.what();
    }
    EXPECT_EQ(testsupport::readFile(dir.file("old.dwg")), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(DwgBitCodes, ModularNumbersAndCheckValue) {
    EXPECT_EQ(dwg::modularCharBytes(100), std::string("\xE4\x00", 2));
    EXPECT_EQ(dwg::modularCharBytes(63), std::string("\x3F"));
    EXPECT_EQ(dwg::modularCharBytes(-5), std::string("\x45"));
    // The most negative value has no positive counterpart: its magnitude, 2^63, in ten bytes.
    EXPECT_EQ(dwg::modularCharBytes(std::numeric_limits<std::int64_t>::min()),
              std::string(9, '\x80') + "\x41");
    EXPECT_EQ(dwg::modularShort(0x8000), std::string("\x00\x80\x01\x00", 4));
    EXPECT_EQ(dwg::modularShort(300), std::string("\x2C\x01", 2));
    const std::string digits = "123456789";
    EXPECT_EQ(drawing::crc16(0, digits), 0xBB3D);

    dwg::BitWriter w;
    w.bits(0x5, 3);
    const std::size_t at = w.bitCount();
    w.rawLong(0);
    w.bit(true);
    w.patchRawLong(at, 0x12345678);
    // 101, then 78 56 34 12 from the fourth bit on, then 1.
    EXPECT_EQ(w.bytes(), (std::vector<unsigned char>{0xAF, 0x0A, 0xC6, 0x82, 0x50}));
}

// The check value taken eight bytes at a time against one bit at a time, for every length
// around the steps of eight and seeds of both formats.
TEST(DwgBitCodes, CheckValueOfEveryLengthIsTheBitwiseOne) {
    auto bitwise = [](std::uint16_t crc, std::string_view bytes) {
        for (unsigned char b : bytes) {
            crc ^= b;
            for (int i = 0; i < 8; ++i)
                crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                                : static_cast<std::uint16_t>(crc >> 1);
        }
        return crc;
    };
    std::string bytes;
    for (int i = 0; i < 40; ++i)
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    for (std::uint16_t seed : {std::uint16_t{0}, std::uint16_t{0xC0C1}, std::uint16_t{0xFFFF}})
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            SCOPED_TRACE(std::to_string(length) + " bytes from " + std::to_string(seed));
            const std::string_view piece = std::string_view(bytes).substr(0, length);
            EXPECT_EQ(drawing::crc16(seed, piece), bitwise(seed, piece));
        }
}
