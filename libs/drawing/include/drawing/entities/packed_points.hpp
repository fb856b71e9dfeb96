#pragma once
// Points of one layer, each with a true colour of its own, held packed: a cloud of millions
// costs its coordinates and colours rather than an entity object per point. The files hold
// every point as a POINT entity of its own; the handles of a list's points run on from the
// list's handle, which is its first point's. BlockTableRecord::appendPoint fills the lists.

#include "drawing/entities/point.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace drawing {

class PackedPoints : public Entity {
public:
    // Points per list: a list's arrays are reserved whole, so memory is its points' data.
    static constexpr std::size_t kCapacity = std::size_t{1} << 16;

    PackedPoints();
    // Points appended, those the audit removed included.
    std::size_t count() const { return positions_.size(); }
    // Whether the audit removed the `i`-th point, which no file holds.
    bool isRemoved(std::size_t i) const { return !removed_.empty() && removed_[i]; }
    bool full() const { return count() == kCapacity; }
    // The handle the next point would take.
    Handle nextHandle() const { return handle() + count(); }
    // The caller has taken nextHandle() from the database's seed for it.
    void append(const Point3d &position, Rgb color);
    // The same for each position with the colour at the same index; they all fit.
    void append(std::span<const Point3d> positions, std::span<const Rgb> colors);

    const char *dxfName() const override { return Point::kDxfName; }
    // The writers write the parts; the list itself has no record.
    void writeDxfFields(DxfWriter &) const override {}
    // Each point is checked as a POINT entity; those that are invalid go when the audit
    // fixes errors, and the list goes when none is left.
    bool audit(AuditInfo &info) override;
    void collectPoints(PointSink &sink) const override;
    void transformBy(const Matrix3d &m) override;
    bool forEachPart(const std::function<void(const Entity &)> &part) const override;
    // forEachPart for the points from index `first` up to `last`, so that parts of one list
    // can be written on several threads.
    void forEachPartIn(std::size_t first, std::size_t last,
                       const std::function<void(const Entity &)> &part) const;

private:
    std::vector<Point3d> positions_;
    std::vector<Rgb> colors_;
    std::vector<bool> removed_; // empty while nothing was removed
    Vector3d normal_ = kZAxis;  // the same for every point: they move together
};

} // namespace drawing
