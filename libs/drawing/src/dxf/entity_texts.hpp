#pragma once
// The records of the ENTITIES section, those of the plain kinds (packed points, lines,
// points) made a chunk at a time on worker threads and written in their order, so that
// the text of a large drawing is not made on the writer's thread alone.

#include "drawing/dxf_text.hpp"
#include "drawing/save_options.hpp"
#include "ordered_tasks.hpp"

#include <functional>
#include <mutex>
#include <vector>

namespace drawing {

class DxfWriter;
class Entity;

class EntityTexts {
public:
    EntityTexts(DxfWriter &writer, const SaveOptions &options);

    // The records of the entity, after those given before.
    void add(const Entity &entity);
    // Writes every record given.
    void drain();

private:
    void giveRun();
    void give(std::function<void(DxfWriter &)> make);
    void writeOldest();
    DxfText spareText();
    DxfWriter &writer_;
    // Texts written out, for the next chunks to fill: their memory stays mapped and near, not
    // given back and asked for again for every chunk. Before chunks_, whose workers use them.
    std::mutex spareMutex_;
    std::vector<DxfText> spare_;
    OrderedTasks<DxfText> chunks_;
    bool inline_;
    std::vector<const Entity *> run_; // whole entities not yet given
};

} // namespace drawing
