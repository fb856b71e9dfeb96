// The geometries handed to a release are gone from the list at once and released, on a thread
// of their own, by the time the release is destroyed; geometries shared elsewhere stay.

#include "model_release.hpp"

#include "orvel/marks.hpp"

#include <gtest/gtest.h>

using namespace stelk;

TEST(ModelRelease, EveryGeometryIsReleasedWhenTheReleaseEnds) {
    std::vector<std::shared_ptr<Marvane::Orvel::Geometry>> geometries;
    std::vector<std::weak_ptr<Marvane::Orvel::Geometry>> watched;
    for (int i = 0; i < 1000; ++i) {
        geometries.push_back(std::make_shared<Marvane::Orvel::Segment>());
        watched.push_back(geometries.back());
    }
    const std::shared_ptr<Marvane::Orvel::Geometry> kept = geometries[10];
    {
        ModelRelease release(geometries);
        EXPECT_TRUE(geometries.empty());
    }
    for (std::size_t i = 0; i < watched.size(); ++i)
        EXPECT_EQ(watched[i].expired(), i != 10) << i;
    EXPECT_EQ(kept.use_count(), 1);
}
