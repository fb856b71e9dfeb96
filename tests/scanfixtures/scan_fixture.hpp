#pragma once
// Synthetic structured scans written through the scan library, and the whole-grid read that
// tests compare files with.

#include "scene_model.hpp"

#include <sornbase/grid_topology.hpp>
#include <sornbase/value_types.hpp>
#include <sornio/scan_properties.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scanfixtures {

enum class FixtureCodec { Raw, ZLib, LZMA, ZLibTransposeDerive, LZMATransposeDerive };

struct FixtureRecipe {
    SceneKind scene = SceneKind::Room;
    int32_t firstCount = 256;  // points along the first direction (patch columns)
    int32_t secondCount = 192; // points along the second direction (patch lines)
    uint32_t patchSide = 64;
    bool intensity = true;
    bool color = false;
    double dropoutFraction = 0.02; // points without a return besides the scene's own
    // Each point's angles off the grid by up to half this share of a step either way, as a
    // scanner's measured angles are; 0: exactly on the grid.
    double angleJitter = 0;
    bool previews = true;
    bool thumbnail = true;
    FixtureCodec codec = FixtureCodec::ZLibTransposeDerive;
    bool jpegBytes = false; // intensity and colour through JPEG instead of the codec
    std::vector<sornbase::ImageCoordinates> missingPatches; // never written
    uint32_t seed = 1;
    unsigned threads = 0; // 0: one per processor
};

sornbase::GridTopology FixtureGrid(const FixtureRecipe &recipe);
// Properties with every carried member away from its default, so that a lost member shows.
sornio::ScanProperties FixtureProperties(const FixtureRecipe &recipe);

// Writes the scan; returns the map of EndCreation.
std::map<std::string, uint64_t> WriteFixtureScan(const std::string &path,
                                                 const FixtureRecipe &recipe);

// Every component of a scan over its whole grid, index j * firstCount + i; absent
// components stay empty.
struct GridValues {
    sornbase::GridTopology grid;
    std::vector<float> range, theta, phi;
    std::vector<uint8_t> intensity;
    std::vector<uint8_t> color; // three bytes a point
    size_t Index(int32_t i, int32_t j) const {
        return static_cast<size_t>(j) * grid.firstCount + i;
    }
};

GridValues ReadGridValues(const std::string &path);

} // namespace scanfixtures
