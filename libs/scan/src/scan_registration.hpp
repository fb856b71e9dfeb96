#pragma once
// How one scan sits against the panorama: the rotation from scan to image directions, when
// one was found, and the match scores.

#include "rotation_search.hpp"

#include <array>
#include <functional>
#include <optional>

namespace kespalgo {

// The widest search level, for scans and images fine enough.
constexpr int kFinestSearchWidth = 512;

struct RegistrationRequest {
    std::optional<Rotation> start; // from manual matches
    bool useStartAsGiven = false;
    double coarsening = 1; // of the finest search level
};

struct Registration {
    std::optional<Rotation> rotation;
    std::array<float, 4> scores{}; // as ColorizationData holds them
};

// imageSize: the panorama's, from its header; levels gives its grey levels once they are made,
// or null when it could not be decoded, which leaves the scan unregistered.
Registration RegisterScan(const sornio::KespScanReader &reader, ImageSize imageSize,
                          const std::function<ImageLevels *()> &levels,
                          const RegistrationRequest &request,
                          const std::function<bool()> &stopRequested,
                          const std::function<void(double)> &progress);

} // namespace kespalgo
