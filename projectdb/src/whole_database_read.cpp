#include "whole_database_read.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace Marvane::Orvel {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct BufferFree {
    void operator()(unsigned char *bytes) const { sqlite3_free(bytes); }
};
using Buffer = std::unique_ptr<unsigned char, BufferFree>;

// Runs the pragma and returns its one value as text; empty on failure.
std::string pragmaText(sqlite3 *source, const char *pragma) {
    sqlite3_stmt *prepared = nullptr;
    const int result = sqlite3_prepare_v2(source, pragma, -1, &prepared, nullptr);
    const Statement statement(prepared);
    if (result != SQLITE_OK || !prepared || sqlite3_step(prepared) != SQLITE_ROW)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0));
    return text ? std::string(text) : std::string();
}

sqlite3_int64 pragmaNumber(sqlite3 *source, const char *pragma) {
    const std::string text = pragmaText(source, pragma);
    sqlite3_int64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (sqlite3_int64{1} << 50))
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Holds a read transaction open for its lifetime.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3 *source) : source_(source) {
        open_ = sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction() {
        if (open_)
            sqlite3_exec(source_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    bool isOpen() const { return open_; }

private:
    sqlite3 *source_;
    bool open_ = false;
};

bool readRange(sqlite3_file *file, unsigned char *bytes, sqlite3_int64 first, sqlite3_int64 end) {
    // The reader takes an int count: large ranges are read in parts.
    constexpr sqlite3_int64 kMostPerRead = sqlite3_int64{1} << 30;
    for (sqlite3_int64 at = first; at < end;) {
        const int count = static_cast<int>(std::min(kMostPerRead, end - at));
        if (file->pMethods->xRead(file, bytes + at, count, at) != SQLITE_OK)
            return false;
        at += count;
    }
    return true;
}

// Large files are read in parts side by side: copying the pages and giving the new memory its
// pages takes one thread several times as long as the disk cache takes to hand them over.
// The reader of a file is a positioned read of its descriptor, which reads of other ranges do
// not disturb.
bool readFile(sqlite3_file *file, unsigned char *bytes, sqlite3_int64 size) {
    constexpr sqlite3_int64 kLeastPerPart = sqlite3_int64{4} << 20;
    constexpr unsigned kMostParts = 8;
    const auto parts = static_cast<unsigned>(std::max<sqlite3_int64>(
        1, std::min<sqlite3_int64>({size / kLeastPerPart, kMostParts,
                                    std::max(1u, std::thread::hardware_concurrency())})));
    std::vector<char> read(parts, 0);
    {
        std::vector<std::jthread> threads;
        for (unsigned k = 1; k < parts; ++k)
            threads.emplace_back([&, k] {
                read[k] = readRange(file, bytes, size * k / parts, size * (k + 1) / parts);
            });
        read[0] = readRange(file, bytes, 0, size / parts);
    }
    return std::all_of(read.begin(), read.end(), [](char ok) { return ok != 0; });
}

} // namespace

unsigned char *readWholeDatabase(sqlite3 *source, sqlite3_int64 &size) {
    const ReadTransaction transaction(source);
    if (!transaction.isOpen())
        return nullptr;
    // The first statement starts the read and takes the lock; in WAL mode pages may stand in
    // the log, which the file does not hold.
    if (pragmaText(source, "PRAGMA main.journal_mode") == "wal")
        return nullptr;
    const sqlite3_int64 pages = pragmaNumber(source, "PRAGMA main.page_count");
    const sqlite3_int64 pageSize = pragmaNumber(source, "PRAGMA main.page_size");
    if (pages <= 0 || pageSize <= 0)
        return nullptr;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return nullptr;
    const sqlite3_int64 total = pages * pageSize;
    Buffer bytes(
        static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(total))));
    if (!bytes || !readFile(file, bytes.get(), total))
        return nullptr;
    size = total;
    return bytes.release();
}

} // namespace Marvane::Orvel
