#pragma once
// What the DXF and DWG writers share when they make the records or objects of plain entities
// a chunk at a time on worker threads: which entities may go, how many go in a chunk, how
// many threads make them.

#include <cstddef>
#include <optional>

namespace drawing {

class Entity;

// Entities per chunk: large enough that handing it over costs little beside making it, small
// enough that the chunks in flight add little to the memory of a large cloud.
inline constexpr std::size_t kChunkPoints = 4096;
inline constexpr std::size_t kChunkEntities = 2048;
// Chunks in flight per worker, so that none waits for the writer.
inline constexpr std::size_t kChunksPerWorker = 4;

// Kinds whose records and objects read nothing but their own fields, the database's layer
// names and the version: safe to make on another thread.
bool isPlainEntity(const Entity &e);

// `chosen` when it is set; otherwise a thread for each processor but the writer's, at most
// `most`, and none on one processor.
unsigned workerCount(const std::optional<unsigned> &chosen, unsigned most);

} // namespace drawing
