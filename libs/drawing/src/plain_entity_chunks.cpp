#include "plain_entity_chunks.hpp"

#include "drawing/entities/line.hpp"
#include "drawing/entities/point.hpp"

#include <algorithm>
#include <thread>
#include <typeinfo>

namespace drawing {

bool isPlainEntity(const Entity &e) {
    const std::type_info &kind = typeid(e);
    return kind == typeid(Line) || kind == typeid(Point);
}

unsigned workerCount(const std::optional<unsigned> &chosen, unsigned most) {
    if (chosen)
        return *chosen;
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, most);
}

} // namespace drawing
