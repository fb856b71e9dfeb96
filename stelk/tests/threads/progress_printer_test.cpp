// The progress lines of the geometry loop, printed on a thread of their own, are the lines the
// loop would print itself one at a time, and all of them are out when the loop returns or a
// writer throws.

#include "geometry_export.hpp"
#include "protocol.hpp"

#include "process_runner.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace stelk;

namespace {

class Kind : public Marvane::Orvel::Base {
public:
    std::unique_ptr<Base> clone() const override { return std::make_unique<Kind>(*this); }
    std::int32_t typeId() const override { return 5; }
};

// Every third entry empty.
std::vector<std::shared_ptr<Marvane::Orvel::Base>> geometries(std::size_t count) {
    std::vector<std::shared_ptr<Marvane::Orvel::Base>> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(i % 3 == 2 ? nullptr : std::make_shared<Kind>());
    return list;
}

// The lines of the first `lines` geometries, printed one at a time.
std::vector<std::string> linesOneAtATime(std::size_t count, std::size_t lines) {
    std::ostringstream out;
    Protocol protocol(out, std::chrono::milliseconds(0));
    const auto total = static_cast<float>(count);
    float done = 0;
    for (std::size_t i = 0; i < count && done < static_cast<float>(lines); ++i) {
        if (i % 3 == 2)
            continue;
        protocol.printProgress(done * 100 / total);
        done += 1;
    }
    return testsupport::splitLines(out.str());
}

TEST(ProgressPrinter, TheLinesAreThoseOfTheLoopPrintingThemItself) {
    for (std::size_t count : {1u, 2u, 7u, 30000u}) {
        SCOPED_TRACE(count);
        std::ostringstream out;
        Protocol protocol(out, std::chrono::milliseconds(0));
        std::size_t written = 0;
        const GeometryWriters writers = {{5, [&](const Marvane::Orvel::Base &) { ++written; }}};
        exportGeometries(protocol, geometries(count), writers);
        protocol.printProgress(90);
        std::vector<std::string> expected = linesOneAtATime(count, count);
        expected.push_back("[PROGRESS] 90");
        EXPECT_EQ(testsupport::splitLines(out.str()), expected);
        EXPECT_EQ(written, count - count / 3);
    }
}

TEST(ProgressPrinter, AWriterThatThrowsFindsEveryLineBeforeItsOwnOut) {
    constexpr std::size_t kCount = 20000, kFailing = 12345; // written geometries before it
    std::ostringstream out;
    Protocol protocol(out, std::chrono::milliseconds(0));
    std::size_t written = 0;
    const GeometryWriters writers = {{5, [&](const Marvane::Orvel::Base &) {
                                          if (written++ == kFailing)
                                              throw std::runtime_error("writer");
                                      }}};
    EXPECT_THROW(exportGeometries(protocol, geometries(kCount), writers), std::runtime_error);
    protocol.printErrorLine(teighaError);
    std::vector<std::string> expected = linesOneAtATime(kCount, kFailing + 1);
    expected.push_back("[ERROR] Teigha Error");
    EXPECT_EQ(testsupport::splitLines(out.str()), expected);
}

} // namespace
