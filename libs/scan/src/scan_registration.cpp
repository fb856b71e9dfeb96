#include "scan_registration.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kespalgo {

namespace {

// A coarsened search still keeps this many panorama pixels with data at its finest level,
// where the scan and the image allow: a scan that covers little of the sphere needs a fine
// level to be told apart from lookalike places.
constexpr size_t kMinFinestPixels = 4000;

// A power of two times the coarsest width, no finer than the image or the scan's points allow.
int FinestWidth(const sornio::KespScanReader &reader, ImageSize image) {
    sornio::ScanProperties properties;
    reader.GetScanInformation(properties);
    double spacing =
        std::max(std::fabs(properties.grid.firstStep), std::fabs(properties.grid.secondStep));
    double cap = std::min<double>(kFinestSearchWidth, image.width);
    if (spacing > 0)
        // Two points a pixel at least, so that neighbouring pixels hold data; float steps
        // fall a little short.
        cap = std::min(cap, std::numbers::pi / spacing + 0.5);
    int width = kCoarsestWidth;
    while (width * 2 <= cap)
        width *= 2;
    return width;
}

size_t PixelsWithData(const ScanPanorama &panorama) {
    return static_cast<size_t>(std::count_if(panorama.count.begin(), panorama.count.end(),
                                             [](uint32_t n) { return n != 0; }));
}

// Halves the panorama towards the coarsened width while enough pixels keep data.
ScanPanorama Coarsened(ScanPanorama panorama, double coarsening) {
    const double target = kFinestSearchWidth / std::max(1.0, coarsening);
    while (panorama.width > target && panorama.width / 2 >= kCoarsestWidth) {
        ScanPanorama half = panorama.Halved();
        if (PixelsWithData(half) < kMinFinestPixels)
            break;
        panorama = std::move(half);
    }
    return panorama;
}

} // namespace

Registration RegisterScan(const sornio::KespScanReader &reader, ImageSize imageSize,
                          const std::function<ImageLevels *()> &levels,
                          const RegistrationRequest &request,
                          const std::function<bool()> &stopRequested,
                          const std::function<void(double)> &progress) {
    Registration result;
    // Without intensity there is nothing to compare: manual matches are all there is.
    if (!reader.IsComponentAvailable(sornbase::ComponentType::Intensity)) {
        result.rotation = request.start;
        progress(1);
        return result;
    }
    ScanPanorama panorama =
        RenderScanPanorama(reader, FinestWidth(reader, imageSize), stopRequested,
                           [&](double share) { progress(0.5 * share); });
    if (stopRequested())
        return result;
    ImageLevels *image = levels();
    if (!image)
        return {};
    RotationSearch search(Coarsened(std::move(panorama), request.coarsening), *image);
    auto searchProgress = [&](double share) { progress(0.5 + 0.5 * share); };
    Rotation rotation;
    if (request.start && request.useStartAsGiven)
        rotation = *request.start;
    else if (request.start)
        rotation = search.RefineFrom(*request.start, stopRequested, searchProgress);
    else
        rotation = search.SearchAll(stopRequested, searchProgress);
    MatchScores scores = search.Scores(rotation);
    bool recognised = scores.edges >= kAcceptedEdges;
    if (recognised || request.start)
        result.rotation = rotation;
    result.scores = {recognised ? static_cast<float>(scores.edges) : 0.0f,
                     recognised ? static_cast<float>(std::max(0.0, scores.intensity)) : 0.0f,
                     static_cast<float>(scores.edges),
                     static_cast<float>(rotation.Heading() * 180 / std::numbers::pi)};
    progress(1);
    return result;
}

} // namespace kespalgo
