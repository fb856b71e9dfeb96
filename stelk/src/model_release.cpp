#include "model_release.hpp"

namespace stelk {

ModelRelease::ModelRelease(std::vector<std::shared_ptr<Marvane::Orvel::Geometry>> &geometries)
    : thread_([released = std::move(geometries)]() mutable { released.clear(); }) {
    geometries.clear();
}

ModelRelease::~ModelRelease() {
    thread_.join();
}

} // namespace stelk
