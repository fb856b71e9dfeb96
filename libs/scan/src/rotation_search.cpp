#include "rotation_search.hpp"

#include "in_order.hpp"
#include "parallel_chunks.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>

namespace kespalgo {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMaxTilt = 20 * kDegree;
constexpr double kSweepStep = 3 * kDegree;
constexpr size_t kSweepCandidates = 4;
constexpr int kMaxMoves = 400;
// The last step at the finest level, in pixels.
constexpr double kFinestStep = 1.0 / 16;
// Fewer samples than this say nothing about a rotation.
constexpr size_t kMinSamples = 64;
// The heading sweep wants this many edge samples at its level.
constexpr size_t kMinSweepSamples = 1500;
// From this many samples, one correlation is spread over every processor in chunks of
// kSampleChunk; below, whole correlations are.
constexpr size_t kSpreadSamples = 16384;
constexpr size_t kSampleChunk = 4096;

// Weighted correlation coefficient of two series; 0 when either does not vary.
class Correlator {
public:
    void Add(double a, double b, double w) {
        sw_ += w;
        sa_ += w * a;
        sb_ += w * b;
        saa_ += w * a * a;
        sbb_ += w * b * b;
        sab_ += w * a * b;
    }
    double Value() const {
        if (sw_ <= 0)
            return 0;
        double ma = sa_ / sw_, mb = sb_ / sw_;
        double va = saa_ / sw_ - ma * ma, vb = sbb_ / sw_ - mb * mb;
        double cov = sab_ / sw_ - ma * mb;
        if (va <= 1e-9 || vb <= 1e-9)
            return 0;
        return cov / std::sqrt(va * vb);
    }

private:
    double sw_ = 0, sa_ = 0, sb_ = 0, saa_ = 0, sbb_ = 0, sab_ = 0;
};

// Area of a panorama row relative to the equator's.
float RowWeight(int y, int height) {
    double elevation = std::numbers::pi / 2 - std::numbers::pi * (y + 0.5) / height;
    return static_cast<float>(std::cos(elevation));
}

// Central differences, wrapping across the seam and stopping at the poles.
GreyImage GradientMagnitude(const GreyImage &grey) {
    GreyImage edges{grey.width, grey.height, std::vector<float>(grey.values.size(), 0)};
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) {
            int left = (x + grey.width - 1) % grey.width, right = (x + 1) % grey.width;
            int up = std::max(0, y - 1), down = std::min(grey.height - 1, y + 1);
            float gx = (grey.At(right, y) - grey.At(left, y)) * 0.5f;
            float gy = (grey.At(x, down) - grey.At(x, up)) * 0.5f;
            edges.values[static_cast<size_t>(y) * grey.width + x] = std::hypot(gx, gy);
        }
    return edges;
}

// The same differences on the scan panorama, where the four neighbours hold data.
std::optional<float> ScanGradient(const ScanPanorama &p, int x, int y) {
    int left = (x + p.width - 1) % p.width, right = (x + 1) % p.width;
    if (y == 0 || y + 1 >= p.height || !p.Valid(left, y) || !p.Valid(right, y) ||
        !p.Valid(x, y - 1) || !p.Valid(x, y + 1))
        return std::nullopt;
    float gx = (p.At(right, y) - p.At(left, y)) * 0.5f;
    float gy = (p.At(x, y + 1) - p.At(x, y - 1)) * 0.5f;
    return std::hypot(gx, gy);
}

} // namespace

const GreyImage &ImageLevels::EdgesAtWidth(int width) {
    auto found = edges_.find(width);
    if (found == edges_.end())
        found = edges_.emplace(width, GradientMagnitude(AtWidth(width))).first;
    return found->second;
}

const GreyImage &ImageLevels::AtWidth(int width) {
    auto found = levels_.find(width);
    if (found == levels_.end())
        found = levels_.emplace(width, GreyLevels(luminance_, width, width / 2)).first;
    return found->second;
}

RotationSearch::RotationSearch(const ScanPanorama &finest, ImageLevels &image) {
    ScanPanorama level = finest;
    std::vector<Level> fineFirst;
    while (true) {
        Level l;
        l.width = level.width;
        l.image = &image.AtWidth(level.width);
        l.edgeImage = &image.EdgesAtWidth(level.width);
        // Sized once: growing by doubling would hold two copies at a time.
        l.samples.reserve(static_cast<size_t>(std::count_if(level.count.begin(), level.count.end(),
                                                            [](uint32_t n) { return n != 0; })));
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                if (!level.Valid(x, y))
                    continue;
                Vec3 direction = DirectionAt(x + 0.5, y + 0.5, level.width, level.height);
                float weight = RowWeight(y, level.height);
                l.samples.push_back({direction, level.At(x, y), weight});
                if (auto gradient = ScanGradient(level, x, y))
                    l.edgeSamples.push_back({direction, *gradient, weight});
            }
        fineFirst.push_back(std::move(l));
        if (level.width / 2 < kCoarsestWidth)
            break;
        level = level.Halved();
    }
    levels_.assign(std::make_move_iterator(fineFirst.rbegin()),
                   std::make_move_iterator(fineFirst.rend()));
}

double RotationSearch::Correlation(const Rotation &rotation, const std::vector<Sample> &samples,
                                   const GreyImage &image) {
    if (samples.size() < kMinSamples)
        return 0;
    auto imageValue = [&](const Sample &s) {
        PixelPosition at = PixelOf(rotation.Apply(s.direction), image.width, image.height);
        return image.Sample(at.x, at.y);
    };
    Correlator c;
    if (samples.size() < kSpreadSamples) {
        for (const Sample &s : samples)
            c.Add(s.intensity, imageValue(s), s.weight);
        return c.Value();
    }
    // The image reads, most of the work, are made on every processor; the sums are then made
    // in the samples' order, so the value is the one a single thread makes.
    thread_local std::vector<float> buffer;
    std::vector<float> &values = buffer; // this thread's, for the chunks on the others
    values.resize(samples.size());
    sornscan::ForEachChunk(samples.size(), kSampleChunk, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            values[k] = imageValue(samples[k]);
    });
    for (size_t k = 0; k < samples.size(); ++k)
        c.Add(samples[k].intensity, values[k], samples[k].weight);
    return c.Value();
}

double RotationSearch::Correlation(const Rotation &rotation, const Level &level) const {
    return Correlation(rotation, level.edgeSamples, *level.edgeImage);
}

void RotationSearch::Climb(const Rotation &base, std::array<double, 3> &angles, const Level &level,
                           double step, double finalStep, double &best,
                           const std::function<bool()> &stopRequested) const {
    auto rotationOf = [&](const std::array<double, 3> &a) {
        return Rotation::FromAngles(a[0], a[1], a[2]) * base;
    };
    constexpr int kTrials = 6; // one step either way on each axis, in the order tried
    auto trialOf = [&](int t) {
        std::array<double, 3> trial = angles;
        int axis = t / 2;
        trial[axis] += (t % 2 == 0 ? 1.0 : -1.0) * step;
        if (axis > 0 && std::fabs(trial[axis]) > kMaxTilt)
            return std::optional<std::array<double, 3>>{};
        return std::optional{trial};
    };
    // A level whose correlations spread their own samples gains nothing from trials worked
    // out ahead, which would be thrown away whenever an earlier one improves.
    const bool spreadTrials = level.edgeSamples.size() < kSpreadSamples;
    best = Correlation(rotationOf(angles), level);
    for (int moves = 0; step >= finalStep && moves < kMaxMoves && !stopRequested(); ++moves) {
        bool improved = false;
        // Spread, the trials still to come are worked out together from the angles as they
        // stand; the first that improves is taken, and those after it are worked out anew
        // from the moved angles, so that the climb goes exactly as one trial at a time.
        for (int next = 0; next < kTrials;) {
            std::vector<std::pair<int, std::array<double, 3>>> batch;
            for (int t = next; t < kTrials; ++t) {
                if (auto trial = trialOf(t)) {
                    batch.emplace_back(t, *trial);
                    if (!spreadTrials)
                        break;
                }
            }
            if (batch.empty())
                break;
            // Returns false once the angles have moved: the rest of the batch is stale.
            auto take = [&](size_t k, double value) {
                next = batch[k].first + 1;
                if (!(value > best))
                    return true;
                best = value;
                angles = batch[k].second;
                improved = true;
                return false;
            };
            std::array<double, kTrials> values;
            sornscan::ForEachChunk(batch.size(), 1, [&](size_t begin, size_t end) {
                for (size_t k = begin; k < end; ++k)
                    values[k] = Correlation(rotationOf(batch[k].second), level);
            });
            for (size_t k = 0; k < batch.size() && take(k, values[k]); ++k) {
            }
        }
        if (!improved)
            step /= 2;
    }
}

double RotationSearch::ClimbLevels(const Rotation &base, std::array<double, 3> &angles,
                                   size_t firstLevel, double finestStep,
                                   const std::function<bool()> &stopRequested) const {
    double best = 0;
    for (size_t k = firstLevel; k < levels_.size(); ++k) {
        const Level &level = levels_[k];
        double pixel = 2 * std::numbers::pi / level.width;
        bool finest = k + 1 == levels_.size();
        Climb(base, angles, level, pixel, finest ? pixel * finestStep : pixel / 4, best,
              stopRequested);
    }
    return best;
}

Rotation RotationSearch::SearchAll(const std::function<bool()> &stopRequested,
                                   const std::function<void(double)> &progress) const {
    // The sweep runs at the coarsest level that has enough samples to be trusted, in steps
    // of at most a pixel there.
    size_t first = 0;
    while (first + 1 < levels_.size() && levels_[first].edgeSamples.size() < kMinSweepSamples)
        ++first;
    const Level &swept = levels_[first];
    const double sweepStep = std::min(kSweepStep, 2 * std::numbers::pi / swept.width);
    const int steps = static_cast<int>(std::lround(2 * std::numbers::pi / sweepStep));
    // Every heading, and below every candidate's climb, is worked out on its own, on every
    // processor; the choices between them are made in order, as one thread makes them.
    std::vector<double> sweep(steps);
    sornscan::ForEachInOrder<double>(
        steps,
        [&](size_t k) {
            return stopRequested()
                       ? 0.0
                       : Correlation(Rotation::FromAngles(static_cast<double>(k) * sweepStep, 0, 0),
                                     swept);
        },
        [&](size_t k, double value) {
            sweep[k] = value;
            return !stopRequested();
        });
    // The best local maxima of the heading sweep are each climbed through every level and
    // compared at the finest, where the most samples speak.
    std::vector<int> peaks;
    for (int k = 0; k < steps; ++k)
        if (sweep[k] >= sweep[(k + 1) % steps] && sweep[k] >= sweep[(k + steps - 1) % steps])
            peaks.push_back(k);
    std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return sweep[a] > sweep[b]; });
    peaks.resize(std::min(peaks.size(), kSweepCandidates));
    progress(0.1);

    std::array<double, 3> bestAngles{0, 0, 0};
    double bestValue = -2;
    struct Climbed {
        std::array<double, 3> angles;
        double value;
    };
    sornscan::ForEachInOrder<Climbed>(
        peaks.size(),
        [&](size_t c) {
            Climbed climbed{{peaks[c] * sweepStep, 0, 0}, -2};
            if (!stopRequested())
                climbed.value = ClimbLevels(Rotation{}, climbed.angles, first, 0.5, stopRequested);
            return climbed;
        },
        [&](size_t c, const Climbed &climbed) {
            if (stopRequested())
                return false;
            if (climbed.value > bestValue) {
                bestValue = climbed.value;
                bestAngles = climbed.angles;
            }
            progress(0.1 + 0.8 * static_cast<double>(c + 1) / peaks.size());
            return true;
        });
    const Level &finest = levels_.back();
    double pixel = 2 * std::numbers::pi / finest.width;
    Climb(Rotation{}, bestAngles, finest, pixel / 2, pixel * kFinestStep, bestValue, stopRequested);
    progress(1);
    return Rotation::FromAngles(bestAngles[0], bestAngles[1], bestAngles[2]);
}

Rotation RotationSearch::RefineFrom(const Rotation &start,
                                    const std::function<bool()> &stopRequested,
                                    const std::function<void(double)> &progress) const {
    std::array<double, 3> angles{0, 0, 0};
    ClimbLevels(start, angles, 0, kFinestStep, stopRequested);
    progress(1);
    return Rotation::FromAngles(angles[0], angles[1], angles[2]) * start;
}

MatchScores RotationSearch::Scores(const Rotation &rotation) const {
    const Level &finest = levels_.back();
    return {Correlation(rotation, finest), Correlation(rotation, finest.samples, *finest.image)};
}

} // namespace kespalgo
