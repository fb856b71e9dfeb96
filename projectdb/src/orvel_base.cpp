#include "orvel/orvel_base.hpp"

#include "format_version.hpp"
#include "orvel/file_exists.hpp"
#include "orvel/number_text.hpp"
#include "orvel/orvel_exceptions.hpp"
#include "orvel/text_conversion.hpp"
#include "read_only_source.hpp"
#include "statement_error.hpp"
#include "whole_database_read.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace Marvane::Orvel {

namespace {

constexpr std::array<int, 4> supportedVersion = {0, 1, 0, 0};

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct BackupConnection {
    sqlite3 *handle = nullptr;
    ~BackupConnection() { sqlite3_close_v2(handle); }
};

// Copies the whole "main" database of source into destination in one step.
bool copyDatabase(sqlite3 *destination, sqlite3 *source) {
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        return false;
    const int stepResult = sqlite3_backup_step(backup, -1);
    const int finishResult = sqlite3_backup_finish(backup);
    return stepResult == SQLITE_DONE && finishResult == SQLITE_OK;
}

std::wstring quotedValue(const std::wstring &value) {
    std::wstring quoted;
    for (wchar_t c : value) {
        if (c == L'\'')
            quoted += L'\'';
        quoted += c;
    }
    return quoted;
}

std::wstring columnOf(const Row &row, const std::wstring &column) {
    auto found = row.find(column);
    return found == row.end() ? std::wstring() : found->second;
}

// Loads the whole "main" database of source into the empty memory connection destination
// as one block that destination owns: cheaper than a backup, which fills a page cache page by
// page. The header's log mode (bytes 18 and 19, 2 for WAL) becomes the legacy one, which is
// all a memory database can keep; a write-back into a WAL file sets it again.
bool loadDatabase(sqlite3 *destination, sqlite3 *source) {
    sqlite3_int64 size = 0;
    unsigned char *bytes = readWholeDatabase(source, size);
    if (!bytes)
        bytes = sqlite3_serialize(source, "main", &size, 0);
    if (!bytes)
        return copyDatabase(destination, source);
    if (size > 19 && bytes[18] == 2 && bytes[19] == 2)
        bytes[18] = bytes[19] = 1;
    // Freed by SQLite on failure as well as on close.
    return sqlite3_deserialize(destination, "main", bytes, size, size,
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) ==
           SQLITE_OK;
}

// SQLite's memory statistics take one process-wide lock for every allocation, which the
// threads that load parts of a file side by side would queue at; nothing here reads them.
// Only possible before SQLite's first use in the process, which is then this one.
void stopMemoryStatistics() {
    [[maybe_unused]] static const int result = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

} // namespace

void OrvelBase::ConnectionCloser::operator()(sqlite3 *database) const {
    sqlite3_close_v2(database);
}

OrvelBase::OrvelBase()
    : filePath(std::make_shared<std::wstring>()), writer(std::make_shared<std::wstring>()),
      customParameters(std::make_shared<std::wstring>()) {}

OrvelBase::~OrvelBase() = default;

void OrvelBase::open(std::wstring path) {
    checkAndConnect(path);
    try {
        readHeader();
        load();
    } catch (...) {
        // The first failure is the one the caller needs; a failing close must not hide it.
        try {
            close();
        } catch (...) {
            connection.reset();
        }
        throw;
    }
    close();
}

void OrvelBase::readHeader() {
    const Rows rows = query(L"SELECT * FROM header");
    if (rows.empty())
        return;
    *writer = columnOf(rows.front(), L"writer");
    *customParameters = columnOf(rows.front(), L"customParameters");
}

void OrvelBase::checkAndConnect(const std::wstring &path) {
    if (!fileExists(path))
        throw OrvelFileCannotBeFoundException("File Cannot Be Found");
    const auto version = readFormatVersion(path);
    if (version == std::array<int, 4>{})
        throw OrvelInvalidFileException("Invalid File");
    if (version != supportedVersion)
        throw OrvelInvalidVersionException("Invalid Database Version");
    *filePath = path;
    utf8Path = wideToUtf8(path);
    connect();
}

std::array<int, 4> OrvelBase::readFormatVersion(const std::wstring &path) {
    std::ifstream file(std::filesystem::path(wideToUtf8(path)), std::ios::binary);
    if (!file)
        return {};
    return findFormatVersion(file, formatText).value_or(std::array<int, 4>{});
}

void OrvelBase::connect() {
    stopMemoryStatistics();
    sqlite3 *memory = nullptr;
    // One thread at a time uses the copy: no lock around each call on it.
    const int memoryResult =
        sqlite3_open_v2(":memory:", &memory,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection.reset(memory);
    if (memoryResult != SQLITE_OK) {
        connection.reset();
        throw OrvelDatabaseCannotBeOpenException("Database Cannot Be Open");
    }
    // Reading the file needs no write access: a read-only input stays untouched.
    BackupConnection file;
    const bool copied = openReadOnlySource(utf8Path, &file.handle) == SQLITE_OK &&
                        loadDatabase(connection.get(), file.handle);
    if (!copied) {
        connection.reset();
        throw OrvelDatabaseCannotBeOpenException("Database Cannot Be Open");
    }
    query(L"PRAGMA encoding ='UTF-8'");
    query(L"PRAGMA synchronous = NORMAL");
    copyChanged = false;
    ownsCopy = true;
}

bool OrvelBase::connectToViewOf(OrvelBase &source) {
    if (!source.connection)
        return false;
    sqlite3_int64 size = 0;
    unsigned char *bytes =
        sqlite3_serialize(source.connection.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
    sqlite3 *view = nullptr;
    const int opened =
        sqlite3_open_v2(":memory:", &view,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection.reset(view);
    // Neither freed nor resized by the view: the source owns the bytes.
    if (!bytes || opened != SQLITE_OK ||
        sqlite3_deserialize(view, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) !=
            SQLITE_OK) {
        connection.reset();
        return false;
    }
    copyChanged = false;
    ownsCopy = false;
    return true;
}

void OrvelBase::close() {
    if (!connection)
        return;
    if (copyChanged) {
        BackupConnection file;
        const bool written = sqlite3_open_v2(utf8Path.c_str(), &file.handle, SQLITE_OPEN_READWRITE,
                                             nullptr) == SQLITE_OK &&
                             copyDatabase(file.handle, connection.get());
        if (!written)
            throw OrvelDatabaseCannotBeOpenException("Database Cannot Be Open");
    }
    releaseConnection();
    copyChanged = false;
}

void OrvelBase::releaseConnection() {
    // Giving a large copy's memory back costs as much as a good part of reading it: it is let
    // go on a thread of its own while the caller goes on with what it loaded.
    constexpr sqlite3_int64 kLargeCopy = sqlite3_int64{8} << 20;
    sqlite3_int64 size = 0;
    if (ownsCopy && sqlite3_serialize(connection.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY) &&
        size >= kLargeCopy)
        copyRelease =
            std::jthread([released = std::move(connection)]() mutable { released.reset(); });
    connection.reset();
}

Rows OrvelBase::query(const std::wstring &statement) {
    if (!connection)
        throw OrvelInternalErrorException("[OrvelBase] Database is null");
    const std::string utf8 = wideToUtf8(statement);
    sqlite3_stmt *prepared = nullptr;
    const int prepareResult = sqlite3_prepare_v2(connection.get(), utf8.c_str(),
                                                 static_cast<int>(utf8.size()), &prepared, nullptr);
    Statement guard(prepared);
    if (prepareResult != SQLITE_OK)
        throwStatementError(prepareResult, utf8);
    Rows rows;
    if (!prepared)
        return rows; // nothing but blanks or comments
    if (!sqlite3_stmt_readonly(prepared))
        copyChanged = true;

    const int columns = sqlite3_column_count(prepared);
    int stepResult;
    while ((stepResult = sqlite3_step(prepared)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < columns; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(prepared, i));
            if (!text)
                continue; // NULL
            const std::string value(text,
                                    static_cast<std::size_t>(sqlite3_column_bytes(prepared, i)));
            row.emplace(utf8ToWide(sqlite3_column_name(prepared, i)), utf8ToWide(value));
        }
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    if (stepResult != SQLITE_DONE)
        throwStatementError(stepResult, utf8);
    return rows;
}

std::uint64_t OrvelBase::insert(const std::wstring &table, const Row &row) {
    if (row.empty())
        return noRowId;
    try {
        std::wstring columns, values;
        for (const auto &[name, value] : row) {
            columns += L" " + name + L",";
            values += L" '" + quotedValue(value) + L"',";
        }
        columns.pop_back();
        values.pop_back();
        query(L"INSERT OR REPLACE INTO " + table + L"(" + columns + L") VALUES(" + values + L"); ");
        return static_cast<std::uint64_t>(sqlite3_last_insert_rowid(connection.get()));
    } catch (...) {
        return noRowId;
    }
}

bool OrvelBase::tableExists(const std::wstring &table) {
    return !query(L"SELECT name FROM sqlite_master WHERE type='table' AND name='" +
                  quotedValue(table) + L"'")
                .empty();
}

} // namespace Marvane::Orvel
