// The text a DXF writer formats its groups into: bytes kept in order across growth and reuse.

#include "drawing/dxf_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace drawing {
namespace {

TEST(DxfText, KeepsEveryByteInOrderAsItGrowsAndWhenFilledAgain) {
    // From no room, from less room than one piece, and from more than all of them.
    for (std::size_t capacity : {0, 3, 1 << 16}) {
        DxfText text(capacity);
        for (int fill = 0; fill < 2; ++fill) {
            std::string expected;
            for (std::size_t n : {0, 1, 7, 8, 16, 17, 4095, 5000, 1}) {
                const std::string piece(n, static_cast<char>('a' + n % 26));
                if (n % 2 == 0) {
                    text.append(piece);
                } else { // formatted in place, with room asked for beyond what is written
                    char *at = text.room(n + 40);
                    piece.copy(at, n);
                    text.end(at + n);
                }
                expected += piece;
            }
            EXPECT_EQ(text.view(), expected) << capacity << " " << fill;
            text.clear();
            EXPECT_EQ(text.size(), 0u);
        }
        DxfText taken = std::move(text);
        EXPECT_EQ(text.size(), 0u);
        EXPECT_EQ(taken.size(), 0u);
        taken.append("EOF");
        EXPECT_EQ(taken.view(), "EOF");
    }
}

} // namespace
} // namespace drawing
