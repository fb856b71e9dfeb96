#include "drawing/entities/packed_points.hpp"

#include "drawing/error.hpp"

namespace drawing {

namespace {

// The POINT entity that stands for one point of the list while a writer looks at it.
class PartWriter {
public:
    PartWriter(const Entity &list, const Vector3d &normal) {
        HandleSeed::adopt(point_, list);
        point_.setLayer(list.layer(), false);
        point_.normal = normal;
    }
    // Without its colour, for the audit, which does not look at it.
    Point &at(Handle handle, const Point3d &position) {
        HandleSeed::setHandle(point_, handle);
        point_.position = position;
        return point_;
    }
    Point &at(Handle handle, const Point3d &position, Rgb color) {
        point_.setColor(Color::fromRgb(color.red, color.green, color.blue), false);
        return at(handle, position);
    }

private:
    Point point_;
};

} // namespace

PackedPoints::PackedPoints() {
    positions_.reserve(kCapacity);
    colors_.reserve(kCapacity);
}

void PackedPoints::append(const Point3d &position, Rgb color) {
    if (full())
        throw Error(ErrorCode::InvalidInput, "the point list is full");
    positions_.push_back(position);
    colors_.push_back(color);
}

void PackedPoints::append(std::span<const Point3d> positions, std::span<const Rgb> colors) {
    if (positions.size() != colors.size() || positions.size() > kCapacity - count())
        throw Error(ErrorCode::InvalidInput, "the points do not fit the list");
    positions_.insert(positions_.end(), positions.begin(), positions.end());
    colors_.insert(colors_.end(), colors.begin(), colors.end());
}

bool PackedPoints::audit(AuditInfo &info) {
    PartWriter part(*this, normal_);
    std::size_t kept = 0;
    bool sharedFieldsChecked = false;
    for (std::size_t i = 0; i < count(); ++i) {
        if (isRemoved(i))
            continue;
        // The first point's check settles the fields that every point shares (a repair stays
        // in the part); after it only a position can fail, and a finite one passes.
        if (sharedFieldsChecked && positions_[i].isFinite()) {
            ++kept;
            continue;
        }
        sharedFieldsChecked = true;
        Point &point = part.at(handle() + i, positions_[i]);
        if (point.audit(info) || !info.fixErrors) {
            ++kept;
            continue;
        }
        if (removed_.empty())
            removed_.resize(count());
        removed_[i] = true;
    }
    return kept > 0;
}

void PackedPoints::collectPoints(PointSink &sink) const {
    for (std::size_t i = 0; i < count(); ++i)
        if (!isRemoved(i))
            sink.add(positions_[i]);
}

void PackedPoints::transformBy(const Matrix3d &m) {
    for (Point3d &p : positions_)
        p = m.apply(p);
    normal_ = m.applyToVector(normal_).normalized();
}

bool PackedPoints::forEachPart(const std::function<void(const Entity &)> &write) const {
    forEachPartIn(0, count(), write);
    return true;
}

void PackedPoints::forEachPartIn(std::size_t first, std::size_t last,
                                 const std::function<void(const Entity &)> &write) const {
    PartWriter part(*this, normal_);
    for (std::size_t i = first; i < last && i < count(); ++i)
        if (!isRemoved(i))
            write(part.at(handle() + i, positions_[i], colors_[i]));
}

} // namespace drawing
