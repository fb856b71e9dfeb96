#pragma once
// The records of packed points made a chunk at a time on worker threads and written in
// their order, so that the text of a large cloud is not made on the writer's thread alone.

#include "drawing/save_options.hpp"
#include "ordered_tasks.hpp"

#include <string>

namespace drawing {

class DxfWriter;
class PackedPoints;

class PointTexts {
public:
    PointTexts(DxfWriter &writer, const SaveOptions &options);

    // The records of every point of the list, after those given before.
    void add(const PackedPoints &points);
    // Writes every record given; before anything else is written.
    void drain();

private:
    DxfWriter &writer_;
    OrderedTasks<std::string> chunks_;
    bool inline_;
};

} // namespace drawing
