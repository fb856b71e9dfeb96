#pragma once
// The statements of one geometry load, each prepared on first use and reused for every row
// after it: a class table's row by rowid, a polyline's elements; and the last position and
// colour read.

#include "last_text_memo.hpp"
#include "orvel/geometry_value_text.hpp"
#include "prepared_query.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Marvane::Orvel {

class GeometryQueries {
public:
    explicit GeometryQueries(OrvelBase &file) : file_(file) {}

    // The query standing on the row of the table with that rowid, or null when the table
    // has no such row (a row of NULLs alone included). A table that does not exist fails
    // as the query of that one row would have.
    const PreparedQuery *rowOf(std::wstring_view table, std::uint64_t rowid);
    // Stepped by the caller: the rowid of every element of the polyline, ascending.
    PreparedQuery &elementsOf(std::uint64_t polylineId);
    LastTextMemo<Matrix44, matrixFromUtf8> positions;
    LastTextMemo<ColorRGB, colorFromStoredUtf8> colors;

private:
    // A walk over one table from a rowid on: rows asked for in ascending order, as the
    // saver writes them, are reached by stepping on instead of a new search.
    struct TableWalk {
        std::wstring table;
        std::unique_ptr<PreparedQuery> query;
        bool onRow = false;
        std::int64_t rowid = 0; // of the row the query stands on
    };
    bool stepTo(TableWalk &walk, std::int64_t rowid, bool fromStart);

    OrvelBase &file_;
    std::vector<TableWalk> byTable_;
    std::unique_ptr<PreparedQuery> elements_;
};

} // namespace Marvane::Orvel
