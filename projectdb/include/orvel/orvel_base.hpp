#pragma once
// The root of the file object: checks an Orvel file, works on an in-memory copy of it, runs
// statements, inserts rows and reads the header. Subclasses load and save the model.

#include "orvel/row.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct sqlite3;

namespace Marvane::Orvel {

class OrvelBase {
public:
    // What insert returns when nothing could be written.
    static constexpr std::uint64_t noRowId = ~std::uint64_t{0};

    OrvelBase();
    OrvelBase(const OrvelBase &) = delete;
    OrvelBase &operator=(const OrvelBase &) = delete;
    // Releases a connection left open by a failed close without writing anything back.
    virtual ~OrvelBase();

    virtual void save() = 0;
    virtual void load() = 0;
    virtual void createTables() = 0;

    // Checks and connects, reads the header, loads the model and closes again, also when a
    // step fails; the first failure reaches the caller.
    void open(std::wstring path);
    void checkAndConnect(const std::wstring &path);
    // The four version numbers after the format text, or four zeros.
    std::array<int, 4> readFormatVersion(const std::wstring &path);
    void connect();
    // Writes the in-memory copy back into the file only when a statement changed it, then
    // closes. A failed write-back keeps the copy open and throws.
    void close();

    // Runs the first statement of the text; rows without any non-NULL column are left out.
    Rows query(const std::wstring &statement);
    // INSERT OR REPLACE of one row; its rowid, or noRowId on any failure.
    std::uint64_t insert(const std::wstring &table, const Row &row);
    bool tableExists(const std::wstring &table);

    std::shared_ptr<std::wstring> filePath;
    std::shared_ptr<std::wstring> writer;
    std::shared_ptr<std::wstring> customParameters;
    std::wstring formatText = L"ORVEL File Format ";
    std::wstring nullText = L"ORVEL UNKNOWN NULL";
    std::string utf8Path;

protected:
    // Connects to a read-only view of the source's open copy, sharing its bytes, for reading
    // parts of it on another thread while nothing writes to it. False when the copy is not
    // one block in memory; this object then stays unconnected.
    bool connectToViewOf(OrvelBase &source);

private:
    // Statements prepared once and stepped many times run on the same connection.
    friend class PreparedQuery;
    struct ConnectionCloser {
        void operator()(sqlite3 *database) const;
    };
    void readHeader();
    void releaseConnection();

    std::unique_ptr<sqlite3, ConnectionCloser> connection;
    // Set by every statement that can write: only then does close write the file.
    bool copyChanged = false;
    // The connection holds a copy of its own, not a view of another object's.
    bool ownsCopy = false;
    // Lets go of a large copy after close; joined before the next one starts and on
    // destruction.
    std::jthread copyRelease;
};

} // namespace Marvane::Orvel
