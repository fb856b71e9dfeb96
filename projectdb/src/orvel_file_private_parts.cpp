// Loading a large geometry table in parts, each on a thread of its own with a read-only view
// of the one in-memory copy: the rows are read and their numbers parsed side by side, and
// the parts appended in rowid order give what one walk gives.

#include "orvel/geometry_tables.hpp"
#include "orvel/orvel_file_private.hpp"
#include "prepared_query.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <thread>

namespace Marvane::Orvel {

namespace {

// Rows of a part: enough that a thread and a view of its own cost little beside them.
constexpr std::int64_t kLeastRowsPerPart = 8192;
constexpr unsigned kMostParts = 8;

std::string partWalk(std::int64_t first, std::int64_t last) {
    return "SELECT rowid, * FROM geometry WHERE rowid BETWEEN " + std::to_string(first) + " AND " +
           std::to_string(last) + " ORDER BY rowid";
}

} // namespace

std::vector<std::int64_t> OrvelFilePrivate::geometryPartStarts() {
    const unsigned processors = std::thread::hardware_concurrency();
    PreparedQuery count(*this, "SELECT count(*) FROM geometry");
    count.restart();
    const std::int64_t rows = count.next() ? count.int64(0) : 0;
    const std::int64_t parts =
        std::min<std::int64_t>(std::min(processors, kMostParts), rows / kLeastRowsPerPart);
    std::vector<std::int64_t> starts;
    if (parts < 2)
        return starts;
    // The rowid range cut into equal spans, found without stepping through the rows: with
    // rowids as the saver writes them, one after another, each span holds as many rows. A
    // part's rows and their order do not depend on where the cuts fall. One bound a
    // statement, so that each is read off one end of the table.
    PreparedQuery least(*this, "SELECT min(rowid) FROM geometry");
    PreparedQuery most(*this, "SELECT max(rowid) FROM geometry");
    least.restart();
    most.restart();
    if (!least.next() || !most.next())
        return starts;
    const __int128 first = least.int64(0), span = __int128{most.int64(0)} - first + 1;
    for (std::int64_t k = 1; k < parts; ++k)
        starts.push_back(static_cast<std::int64_t>(first + span * k / parts));
    return starts;
}

bool OrvelFilePrivate::loadGeometryParts(const std::vector<std::int64_t> &starts) {
    struct Part {
        OrvelFilePrivate file;
        std::string walk;
        std::exception_ptr error;
    };
    std::vector<std::unique_ptr<Part>> parts; // after the first, which this object loads
    for (std::size_t k = 0; k < starts.size(); ++k) {
        auto part = std::make_unique<Part>();
        part->file.nullText = nullText;
        const std::int64_t last =
            k + 1 < starts.size() ? starts[k + 1] - 1 : std::numeric_limits<std::int64_t>::max();
        part->walk = partWalk(starts[k], last);
        if (!part->file.connectToViewOf(*this))
            return false;
        parts.push_back(std::move(part));
    }
    std::exception_ptr firstError;
    {
        std::vector<std::jthread> threads;
        for (auto &part : parts)
            threads.emplace_back([&part = *part] {
                try {
                    part.file.loadGeometryRows(part.walk);
                } catch (...) {
                    part.error = std::current_exception();
                }
            });
        try {
            loadGeometryRows(partWalk(std::numeric_limits<std::int64_t>::min(), starts[0] - 1));
        } catch (...) {
            firstError = std::current_exception();
        }
    } // every part is done here
    if (firstError)
        std::rethrow_exception(firstError);
    for (auto &part : parts) {
        adoptPart(part->file);
        if (part->error)
            std::rethrow_exception(part->error);
    }
    return true;
}

void OrvelFilePrivate::adoptPart(OrvelFilePrivate &part) {
    const auto &readByPart = part.layerCache;
    for (auto &geometry : part.geometries) {
        if (geometry && geometry->layer &&
            std::find(readByPart.begin(), readByPart.end(), geometry->layer) != readByPart.end()) {
            const auto &id = geometry->layer->id;
            const auto same = std::find_if(layerCache.begin(), layerCache.end(), [&](auto &l) {
                return l && l->id && id && *l->id == *id;
            });
            if (same != layerCache.end())
                geometry->layer = *same;
            else
                layerCache.push_back(geometry->layer);
        }
        geometries.push_back(std::move(geometry));
    }
    part.geometries.clear();
}

} // namespace Marvane::Orvel
