// The pages of the sections cut as their bytes come: together each section's bytes in order,
// each page full but the last, whether the bytes come at once or in pieces, and handed back in
// the order they were cut.

#include "dwg/page_stream.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace drawing;

TEST(DwgPageStream, PagesJoinToTheSectionAtEveryPageSize) {
    const std::vector<std::string> objects = {"MARK", "abcde", "f", "ghijklmnopq", "rs", "t"};
    std::string whole;
    for (const std::string &o : objects)
        whole += o;
    struct Case {
        const char *name;
        std::vector<std::string> pieces;
    };
    const Case kinds[] = {
        {"bytes at once", {whole}},
        {"objects behind a mark", objects},
        {"no bytes", {}},
    };
    for (const Case &c : kinds)
        for (std::size_t limit : {1u, 3u, 4u, 7u, 24u, 100u})
            for (unsigned workers : {0u, 2u}) {
                SCOPED_TRACE(std::string(c.name) + ", pages of " + std::to_string(limit) + ", " +
                             std::to_string(workers) + " workers");
                std::string bytes;
                for (const std::string &p : c.pieces)
                    bytes += p;
                std::map<std::size_t, std::string> joined; // by section
                std::map<std::size_t, std::size_t> pages;
                dwg::PageStream<std::string> stream(
                    workers, [](const std::string &data) { return "<" + data + ">"; },
                    [&](std::string coded, const dwg::PageCut &cut) {
                        std::string &section = joined[cut.section];
                        EXPECT_EQ(cut.offset, section.size());
                        EXPECT_EQ(coded, "<" + bytes.substr(cut.offset, cut.size) + ">");
                        EXPECT_EQ(cut.size, std::min(limit, bytes.size() - section.size()));
                        section += coded.substr(1, coded.size() - 2);
                        ++pages[cut.section];
                    });
                // Two sections of the same bytes, the second one first.
                for (std::size_t section : {5u, 2u}) {
                    stream.beginSection(section, limit);
                    for (const std::string &p : c.pieces)
                        stream.write(p);
                    stream.endSection();
                }
                stream.finish();
                for (std::size_t section : {5u, 2u}) {
                    EXPECT_EQ(joined[section], bytes);
                    EXPECT_EQ(pages[section], (bytes.size() + limit - 1) / limit);
                }
            }
}
