#pragma once
// Finds the rotation that takes scan directions to panorama directions by comparing the scan's
// intensity panorama with the image's grey levels, coarse to fine (COLORIZATION.md).

#include "panorama_image.hpp"
#include "rotation.hpp"
#include "scan_panorama.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kespalgo {

// The grey levels of one image at each width the searches ask for, made once.
class ImageLevels {
public:
    // largestWidth: the widest level any search will ask for.
    ImageLevels(const RgbImage &image, int largestWidth)
        : luminance_(Luminance(image, largestWidth)) {}
    const GreyImage &AtWidth(int width);
    // The gradient magnitude of the grey levels at that width.
    const GreyImage &EdgesAtWidth(int width);

private:
    GreyImage luminance_;
    std::map<int, GreyImage> levels_;
    std::map<int, GreyImage> edges_;
};

struct MatchScores {
    double edges = 0;     // weighted correlation of the gradient magnitudes
    double intensity = 0; // weighted correlation of intensity and grey level
};

// The smallest search width; the finest is chosen by the caller.
constexpr int kCoarsestWidth = 64;
// Below this edge correlation the image is not taken as showing the scan's surroundings.
constexpr double kAcceptedEdges = 0.3;

class RotationSearch {
public:
    // finest: the scan panorama at the finest search width (a power of two times
    // kCoarsestWidth); the coarser levels are halved from it.
    RotationSearch(const ScanPanorama &finest, ImageLevels &image);

    // Any heading, tilts up to about 20 degrees.
    Rotation SearchAll(const std::function<bool()> &stopRequested,
                       const std::function<void(double)> &progress) const;
    // Only near the start, at every level from the coarsest.
    Rotation RefineFrom(const Rotation &start, const std::function<bool()> &stopRequested,
                        const std::function<void(double)> &progress) const;
    MatchScores Scores(const Rotation &rotation) const;

private:
    struct Sample {
        Vec3 direction;
        float intensity;
        float weight;
    };
    struct Level {
        int width = 0;
        const GreyImage *image = nullptr;
        const GreyImage *edgeImage = nullptr;
        std::vector<Sample> samples;
        std::vector<Sample> edgeSamples; // gradient magnitudes of the scan panorama
    };
    static double Correlation(const Rotation &rotation, const std::vector<Sample> &samples,
                              const GreyImage &image);
    // What the search climbs: the edge correlation.
    double Correlation(const Rotation &rotation, const Level &level) const;
    // Pattern search over heading, pitch and roll applied after base, from the given angles.
    void Climb(const Rotation &base, std::array<double, 3> &angles, const Level &level, double step,
               double finalStep, double &best, const std::function<bool()> &stopRequested) const;
    // Climbs every level from firstLevel on, ending at finestStep pixels at the finest;
    // returns the correlation reached there.
    double ClimbLevels(const Rotation &base, std::array<double, 3> &angles, size_t firstLevel,
                       double finestStep, const std::function<bool()> &stopRequested) const;

    std::vector<Level> levels_; // coarsest first
};

} // namespace kespalgo
