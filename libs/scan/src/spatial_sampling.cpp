// Greedy thinning in patch order: a point is kept when no point kept before it lies closer
// than the distance. The kept points are found through cubic cells one distance wide, so only
// the cells around a point need checking. Most points are crowded out by the kept point that
// crowded out their neighbour to the left or above, so those are tried before any cell.
#include "cached_angle.hpp"
#include "kept_point_cells.hpp"

#include <KespAlgo/spatial_sampling.hpp>
#include <sornbase/polar.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace KespAlgo {

namespace {

using sornscan::Cell;
constexpr uint32_t kNone = sornscan::KeptPointCells::kNone;

// Cells far beyond any real scan are clamped; they then only make the search wider.
int64_t CellOf(double coordinate, double width) {
    double c = std::floor(coordinate / width);
    constexpr double limit = 1e15;
    if (!(c > -limit))
        return static_cast<int64_t>(-limit);
    if (!(c < limit))
        return static_cast<int64_t>(limit);
    return static_cast<int64_t>(c);
}

// What a thinning needs besides its input, kept on the thread from patch to patch: the tables
// of the kept points grow over the first patches and then serve every other one as they are.
// Those of a patch with very many kept points are let go, so that the threads do not each hold
// them through the encoding of their patches.
struct Workspace {
    std::vector<sornbase::CartesianPoint> kept;
    sornscan::KeptPointCells cells;
    std::vector<sornscan::CachedAngle> columns;
    std::vector<uint32_t> owner;
};

constexpr size_t kLargestKeptWorkspace = size_t{1} << 18;

std::unique_ptr<Workspace> &ThreadWorkspace() {
    thread_local std::unique_ptr<Workspace> workspace;
    return workspace;
}

Workspace &ClearedWorkspace(unsigned firstSide) {
    std::unique_ptr<Workspace> &workspace = ThreadWorkspace();
    if (!workspace)
        workspace = std::make_unique<Workspace>();
    workspace->kept.clear();
    workspace->cells.Clear();
    workspace->columns.assign(firstSide, {});
    workspace->owner.assign(firstSide + size_t{2}, kNone);
    return *workspace;
}

void LetGoIfLarge() {
    std::unique_ptr<Workspace> &workspace = ThreadWorkspace();
    if (workspace &&
        workspace->kept.capacity() * sizeof(sornbase::CartesianPoint) + workspace->cells.Bytes() >
            kLargestKeptWorkspace)
        workspace.reset();
}

} // namespace

bool ComputeSpatialSampling(double distance, unsigned firstSide, unsigned secondSide,
                            const std::vector<float> &range, const std::vector<float> &phi,
                            const std::vector<float> &theta, std::vector<uint8_t> &keep) {
    size_t count = static_cast<size_t>(firstSide) * secondSide;
    if (range.size() != count || phi.size() != count || theta.size() != count)
        return false;
    keep.assign(count, 0);
    double width = distance / 1000.0; // millimetres to metres
    if (!(width > 0) || !std::isfinite(width)) {
        for (size_t k = 0; k < count; ++k)
            keep[k] = range[k] > 0;
        return true;
    }
    double limit = width * width;
    Workspace &workspace = ClearedWorkspace(firstSide);
    std::vector<sornbase::CartesianPoint> &kept = workspace.kept;
    sornscan::KeptPointCells &cells = workspace.cells;
    std::vector<sornscan::CachedAngle> &columns = workspace.columns; // azimuths, by column
    sornscan::CachedAngle row; // the elevation of the current row
    // Per patch column (one unused either side), the kept point that crowded out the column's
    // last point, or that point itself when kept. The points above are mostly crowded out by
    // a point that crowds this one too; so is the point before, whose one is held at hand.
    std::vector<uint32_t> &owner = workspace.owner;
    uint32_t before = kNone;
    constexpr double far = std::numeric_limits<double>::infinity(); // close to no point
    sornbase::CartesianPoint beforePoint{far, far, far};
    uint32_t lastKept = kNone;
    for (size_t k = 0, column = 0; k < count;
         ++k, column = column + 1 == firstSide ? 0 : column + 1) {
        if (!(range[k] > 0))
            continue;
        // As PolarToCartesian(range, theta, phi), from the cached values.
        sornscan::CachedAngle &azimuth = columns[column];
        azimuth.Update(theta[k]);
        row.Update(phi[k]);
        double horizontal = static_cast<double>(range[k]) * row.cosine;
        sornbase::CartesianPoint p{horizontal * azimuth.cosine, horizontal * azimuth.sine,
                                   static_cast<double>(range[k]) * row.sine};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        auto close = [&](const sornbase::CartesianPoint &q) {
            double ex = p.x - q.x, ey = p.y - q.y, ez = p.z - q.z;
            return ex * ex + ey * ey + ez * ez < limit;
        };
        // A likely point counts only if the search of the cells below would meet it: within
        // p - width and p + width as computed there, so in a cell between theirs.
        auto crowds = [&](const sornbase::CartesianPoint &q) {
            return close(q) && p.x - width <= q.x && q.x <= p.x + width && p.y - width <= q.y &&
                   q.y <= p.y + width && p.z - width <= q.z && q.z <= p.z + width;
        };
        uint32_t *own = &owner[column + 1];
        uint32_t witness = kNone;
        if (crowds(beforePoint)) {
            *own = before;
            continue;
        }
        auto crowdedBy = [&](uint32_t candidate) {
            return candidate != kNone && crowds(kept[candidate]);
        };
        if (crowdedBy(own[0]))
            witness = own[0];
        else if (crowdedBy(own[1]))
            witness = own[1];
        else if (crowdedBy(lastKept))
            witness = lastKept;
        if (witness == kNone) {
            Cell home{CellOf(p.x, width), CellOf(p.y, width), CellOf(p.z, width)};
            // A kept point closer than the distance lies within one width along each axis, so
            // in a cell from that of p - width to that of p + width.
            Cell low{CellOf(p.x - width, width), CellOf(p.y - width, width),
                     CellOf(p.z - width, width)};
            Cell high{CellOf(p.x + width, width), CellOf(p.y + width, width),
                      CellOf(p.z + width, width)};
            witness = cells.Find(low, high, [&](uint32_t q) { return close(kept[q]); });
            if (witness == kNone) {
                keep[k] = 1;
                witness = lastKept = static_cast<uint32_t>(kept.size());
                kept.push_back(p);
                cells.Add(home, lastKept);
            }
        }
        *own = before = witness;
        beforePoint = kept[witness];
    }
    LetGoIfLarge();
    return true;
}

} // namespace KespAlgo
