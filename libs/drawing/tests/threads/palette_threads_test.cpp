// Threads that look up the nearest palette index of colours no thread asked for before, at
// once and in different orders, get the answers a single thread gets.

#include "drawing/color.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace drawing;

TEST(PaletteThreads, ThreadsMeetingNewColoursAtOnceGetTheSameAnswers) {
    // A colour in every cube of the search, off its corner, that the other tests leave alone.
    std::vector<Rgb> colours;
    for (int r = 5; r < 256; r += 16)
        for (int g = 11; g < 256; g += 16)
            for (int b = 3; b < 256; b += 16)
                colours.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    constexpr int kThreads = 4;
    std::vector<std::vector<int>> answers(kThreads, std::vector<int>(colours.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread starts at another place, so that they meet on new colours.
            for (std::size_t k = 0; k < colours.size(); ++k) {
                const std::size_t i = (k + t * colours.size() / kThreads) % colours.size();
                answers[t][i] = nearestColorIndex(colours[i]);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (int t = 0; t < kThreads; ++t)
            ASSERT_EQ(answers[t][i], nearestColorIndex(colours[i])) << i << " " << t;
}
