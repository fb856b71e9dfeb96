// The object map's places: every handle's latest offset, in handle order, also once offsets
// pass 32 bits and the list is widened in the middle of a save.

#include "dwg/r2000/dwg_context.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using drawing::Handle;
using drawing::dwg::ObjectPlaces;
using Placed = std::vector<std::pair<Handle, std::uint64_t>>;

Placed placesOf(const ObjectPlaces &places) {
    Placed out;
    places.forEach([&](Handle h, std::uint64_t offset) { out.emplace_back(h, offset); });
    return out;
}

TEST(DwgObjectPlaces, KeepEveryOffsetInHandleOrderAcrossTheWidening) {
    constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
    ObjectPlaces places;
    places.reserve(8);
    places.set(5, 100);
    places.set(2, k4GiB - 2);
    places.set(5, 300);       // a later object of a handle replaces the earlier one
    places.set(3, k4GiB - 1); // the narrow form's "no object" value: widens
    places.set(7, k4GiB + 12345);
    places.set(20, 3 * k4GiB); // beyond the handles foreseen
    places.set(2, 7);
    EXPECT_EQ(places.count(), 5u);
    EXPECT_EQ(placesOf(places),
              (Placed{{2, 7}, {3, k4GiB - 1}, {5, 300}, {7, k4GiB + 12345}, {20, 3 * k4GiB}}));
}

TEST(DwgObjectPlaces, StayNarrowBelowFourGiB) {
    ObjectPlaces places;
    places.reserve(2);
    places.set(0, 0);
    places.set(9, (std::uint64_t{1} << 32) - 2);
    EXPECT_EQ(places.count(), 2u);
    EXPECT_EQ(placesOf(places), (Placed{{0, 0}, {9, (std::uint64_t{1} << 32) - 2}}));
}

} // namespace
