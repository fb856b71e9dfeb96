#pragma once
// The loaded geometries released on a thread of their own once the writers are done with
// them: freeing a large model costs as much as a good part of the save that follows, which
// goes on meanwhile.

#include "orvel/geometry.hpp"

#include <memory>
#include <thread>
#include <vector>

namespace stelk {

class ModelRelease {
public:
    // Takes the geometries over, leaving the list empty.
    explicit ModelRelease(std::vector<std::shared_ptr<Marvane::Orvel::Geometry>> &geometries);
    ~ModelRelease(); // returns once every geometry is released
    ModelRelease(const ModelRelease &) = delete;
    ModelRelease &operator=(const ModelRelease &) = delete;

private:
    std::jthread thread_;
};

} // namespace stelk
