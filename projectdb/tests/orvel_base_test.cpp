#include "orvel/orvel_base.hpp"
#include "orvel/orvel_exceptions.hpp"
#include "orvel/text_conversion.hpp"

#include "sql_fixture.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

using namespace Marvane::Orvel;
using testsupport::createDatabaseWithShell;
using testsupport::orvelHeaderSql;
using testsupport::queryWithShell;
namespace fs = std::filesystem;

namespace {

// A file object whose load runs what the test gives it.
class TestFile : public OrvelBase {
public:
    std::function<void(TestFile &)> onLoad = [](TestFile &) {};
    void save() override {}
    void load() override { onLoad(*this); }
    void createTables() override {}
};

std::wstring wide(const std::string &path) {
    return utf8ToWide(path);
}

struct Snapshot {
    std::string bytes;
    fs::file_time_type modified;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshotOf(const std::string &path) {
    return {testsupport::readFile(path), fs::last_write_time(path)};
}

class OrvelBaseTest : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("project.orvel");

    void makeProject(const std::string &extraSql = "",
                     const std::string &parameters = "Units='Feet'") {
        createDatabaseWithShell(path, orvelHeaderSql(parameters) + extraSql);
    }
};

} // namespace

TEST_F(OrvelBaseTest, ShellBuiltFileOpensAndItsHeaderIsRead) {
    makeProject();
    TestFile file;
    file.open(wide(path));
    EXPECT_EQ(*file.writer, L"marvane tests");
    EXPECT_EQ(*file.customParameters, L"Units='Feet'");
    EXPECT_EQ(*file.filePath, wide(path));
    EXPECT_EQ(file.utf8Path, path);
    EXPECT_THROW(file.query(L"SELECT 1"), OrvelInternalErrorException); // closed again
}

TEST_F(OrvelBaseTest, IdentificationAndVersionChecks) {
    struct Case {
        std::string name;
        std::string sql; // empty: a file of 0 bytes
        std::function<void(TestFile &, const std::wstring &)> expect;
    };
    auto throws = [](auto exceptionType) {
        return [](TestFile &file, const std::wstring &p) {
            EXPECT_THROW(file.open(p), decltype(exceptionType));
        };
    };
    auto opens = [](TestFile &file, const std::wstring &p) { EXPECT_NO_THROW(file.open(p)); };
    const std::vector<Case> cases = {
        {"empty", "", throws(OrvelInvalidFileException())},
        {"supported", orvelHeaderSql(""), opens},
        {"other version", orvelHeaderSql("", "0.2.0.0"), throws(OrvelInvalidVersionException())},
        {"all zeros", orvelHeaderSql("", "0.0.0.0"), throws(OrvelInvalidFileException())},
        {"three numbers", orvelHeaderSql("", "0.1.0"), throws(OrvelInvalidFileException())},
        {"no text", "CREATE TABLE header(writer TEXT); INSERT INTO header VALUES('w');",
         throws(OrvelInvalidFileException())},
        {"text in another table",
         "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('ORVEL File Format 0.1.0.0');"
         "CREATE TABLE header(writer TEXT, customParameters TEXT);"
         "INSERT INTO header VALUES('w', 'p');",
         opens},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name + ".orvel");
        if (c.sql.empty())
            testsupport::writeFile(file, "");
        else
            createDatabaseWithShell(file, c.sql);
        TestFile object;
        c.expect(object, wide(file));
    }
}

TEST_F(OrvelBaseTest, MissingFileIsNotFoundAndNotCreated) {
    TestFile file;
    EXPECT_THROW(file.open(wide(path)), OrvelFileCannotBeFoundException);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_THROW(file.open(wide(dir.path().string())), OrvelFileCannotBeFoundException);
}

TEST_F(OrvelBaseTest, HeaderVariants) {
    const std::string base = "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES("
                             "'ORVEL File Format 0.1.0.0');";
    const std::pair<std::string, std::wstring> cases[] = {
        {"CREATE TABLE header(writer TEXT); INSERT INTO header VALUES('w');", L"w"},
        {"CREATE TABLE header(writer TEXT, customParameters TEXT);"
         "INSERT INTO header VALUES('w', NULL);",
         L"w"},
        {"CREATE TABLE header(writer TEXT, customParameters TEXT);", L""},
    };
    int n = 0;
    for (const auto &[sql, writer] : cases) {
        const std::string file = dir.file("h" + std::to_string(n++) + ".orvel");
        createDatabaseWithShell(file, base + sql);
        TestFile object;
        object.open(wide(file));
        EXPECT_EQ(*object.writer, writer) << sql;
        EXPECT_EQ(*object.customParameters, L"") << sql;
    }
}

TEST_F(OrvelBaseTest, MissingHeaderTableFailsWithTheStatement) {
    createDatabaseWithShell(path, "CREATE TABLE notes(t TEXT);"
                                  "INSERT INTO notes VALUES('ORVEL File Format 0.1.0.0');");
    TestFile file;
    try {
        file.open(wide(path));
        FAIL() << "opened without a header";
    } catch (const OrvelInternalErrorException &error) {
        EXPECT_STREQ(error.what(), "Internal Error : Error in Execute Query, sql error code : "
                                   "1Query : SELECT * FROM header");
    }
}

TEST_F(OrvelBaseTest, ReadingLeavesTheFileUntouched) {
    makeProject("CREATE TABLE station(name TEXT); INSERT INTO station VALUES('S1');");
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    const Snapshot before = snapshotOf(path);
    TestFile file;
    file.onLoad = [](TestFile &f) { EXPECT_EQ(f.query(L"SELECT * FROM station").size(), 1u); };
    file.open(wide(path));
    EXPECT_EQ(snapshotOf(path), before);
}

TEST_F(OrvelBaseTest, ReadOnlyFileInReadOnlyFolderLoadsAndStaysUnchanged) {
    const fs::path folder = dir.path() / "readonly";
    fs::create_directory(folder);
    const std::string file = (folder / "project.orvel").string();
    createDatabaseWithShell(file, orvelHeaderSql("Scale='2'"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const Snapshot before = snapshotOf(file);
    TestFile object;
    EXPECT_NO_THROW(object.open(wide(file)));
    EXPECT_EQ(*object.customParameters, L"Scale='2'");
    EXPECT_EQ(snapshotOf(file), before);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "project.orvel");
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(OrvelBaseTest, WalDatabaseWhoseLogHoldsTheNewestRowsIsReadWithThem) {
    // The header is checkpointed into the file; the station stays in the log while the writer
    // is open. Its files copied then are a database and a log that a reader must both read.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("live.orvel").c_str(), &writer), SQLITE_OK);
    const std::string sql = "PRAGMA journal_mode=WAL;" + orvelHeaderSql("Units='Feet'") +
                            "PRAGMA wal_checkpoint(TRUNCATE);"
                            "CREATE TABLE station(name TEXT); INSERT INTO station VALUES('S1');";
    ASSERT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_GT(fs::file_size(dir.file("live.orvel-wal")), 0u);
    fs::copy_file(dir.file("live.orvel"), path);
    fs::copy_file(dir.file("live.orvel-wal"), path + "-wal");
    sqlite3_close(writer);

    TestFile file;
    std::size_t stations = 0;
    file.onLoad = [&](TestFile &f) { stations = f.query(L"SELECT * FROM station").size(); };
    EXPECT_NO_THROW(file.open(wide(path)));
    EXPECT_EQ(stations, 1u);
}

// The copy holds the whole database whatever its page size and size, in rollback and in WAL
// mode.
TEST_F(OrvelBaseTest, EveryPageOfTheFileIsInTheCopy) {
    struct Case {
        int pageSize;
        const char *journalMode;
        int rows; // of 200 bytes
        const wchar_t *sum;
    };
    for (const Case c :
         {Case{512, "DELETE", 3000, L"4501500"}, Case{4096, "DELETE", 3000, L"4501500"},
          Case{65536, "DELETE", 3000, L"4501500"}, Case{1024, "WAL", 3000, L"4501500"},
          Case{4096, "TRUNCATE", 3000, L"4501500"}, Case{4096, "DELETE", 80000, L"3200040000"}}) {
        SCOPED_TRACE(std::to_string(c.pageSize) + " " + c.journalMode + " " +
                     std::to_string(c.rows));
        fs::remove(path);
        makeProject("PRAGMA page_size=" + std::to_string(c.pageSize) +
                    "; PRAGMA journal_mode=" + c.journalMode +
                    "; CREATE TABLE t(a TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                    "SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(c.rows) + ") INSERT INTO t SELECT printf('%0200d', i) FROM n;");
        TestFile file;
        Rows rows;
        file.onLoad = [&](TestFile &f) {
            rows = f.query(L"SELECT count(*) AS n, sum(a) AS s, max(length(a)) AS l FROM t");
        };
        ASSERT_NO_THROW(file.open(wide(path)));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (Row{{L"n", std::to_wstring(c.rows)}, {L"s", c.sum}, {L"l", L"200"}}));
    }
}

// A writer that has not committed yet is not seen, and its rows are not half read.
TEST_F(OrvelBaseTest, AnUncommittedWriteIsNotInTheCopy) {
    makeProject("CREATE TABLE t(a TEXT); INSERT INTO t VALUES('before');");
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; INSERT INTO t SELECT 'during' FROM t; "
                           "INSERT INTO t SELECT 'during' FROM t;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    TestFile file;
    Rows rows;
    file.onLoad = [&](TestFile &f) { rows = f.query(L"SELECT a FROM t"); };
    EXPECT_NO_THROW(file.open(wide(path)));
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(rows, (Rows{{{L"a", L"before"}}}));
}

TEST_F(OrvelBaseTest, InsertWritesTheCopyBackOnClose) {
    makeProject("CREATE TABLE station(name TEXT, note TEXT);");
    TestFile file;
    std::uint64_t first = 0, second = 0;
    file.onLoad = [&](TestFile &f) {
        first = f.insert(L"station", {{L"name", L"O'Brien"}, {L"note", L"a"}});
        second = f.insert(L"station", {{L"name", L"x"}});
    };
    file.open(wide(path));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(queryWithShell(path, "SELECT rowid, name, quote(note) FROM station;"),
              "1|O'Brien|'a'\n2|x|NULL\n");
}

TEST_F(OrvelBaseTest, TableCreationWritesTheCopyBack) {
    makeProject();
    TestFile file;
    file.onLoad = [](TestFile &f) { f.query(L"CREATE TABLE layers(name TEXT)"); };
    file.open(wide(path));
    EXPECT_EQ(queryWithShell(path, "SELECT name FROM sqlite_master WHERE name='layers';"),
              "layers\n");
}

TEST_F(OrvelBaseTest, FailedInsertsReturnAllBitsSet) {
    makeProject("CREATE TABLE points(name TEXT NOT NULL, x REAL CHECK (x > 0));");
    TestFile file;
    file.onLoad = [](TestFile &f) {
        ASSERT_EQ(f.insert(L"points", {{L"name", L"p"}, {L"x", L"1"}}), 1u);
        EXPECT_EQ(f.insert(L"points", {}), OrvelBase::noRowId);
        EXPECT_EQ(f.insert(L"nowhere", {{L"a", L"1"}}), OrvelBase::noRowId);
        // A constraint failure must not report the previous row as written.
        EXPECT_EQ(f.insert(L"points", {{L"name", L"q"}, {L"x", L"-1"}}), OrvelBase::noRowId);
    };
    file.open(wide(path));
    EXPECT_EQ(file.insert(L"points", {{L"name", L"r"}}), OrvelBase::noRowId); // closed
    EXPECT_EQ(queryWithShell(path, "SELECT count(*) FROM points;"), "1\n");
}

TEST_F(OrvelBaseTest, QueryRowsAndErrors) {
    makeProject("CREATE TABLE t(a TEXT, b TEXT); INSERT INTO t VALUES(NULL, NULL);"
                "INSERT INTO t VALUES('\xC3\xA9', NULL);");
    TestFile file;
    file.onLoad = [](TestFile &f) {
        EXPECT_TRUE(f.query(L"SELECT * FROM t WHERE a IS NULL").empty());
        const Rows rows = f.query(L"SELECT a, b, 'x' AS a FROM t WHERE a IS NOT NULL");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (Row{{L"a", L"\u00e9"}}));
        EXPECT_EQ(f.query(L"SELECT 1 AS n; SELECT 2 AS n").front().at(L"n"), L"1");
        EXPECT_TRUE(f.tableExists(L"header"));
        EXPECT_FALSE(f.tableExists(L"nothing"));
        EXPECT_FALSE(f.tableExists(L"it's"));
        try {
            f.query(L"SELECT abs(-9223372036854775807 - 1)"); // fails while stepping
            ADD_FAILURE() << "step error not reported";
        } catch (const OrvelInternalErrorException &error) {
            EXPECT_STREQ(error.what(), "Internal Error : Error in Execute Query, sql error code "
                                       ": 1Query : SELECT abs(-9223372036854775807 - 1)");
        }
    };
    file.open(wide(path));
    try {
        file.query(L"SELECT 1");
        FAIL();
    } catch (const OrvelInternalErrorException &error) {
        EXPECT_STREQ(error.what(), "Internal Error : [OrvelBase] Database is null");
    }
}

TEST_F(OrvelBaseTest, LoadFailurePropagatesAfterClose) {
    makeProject();
    TestFile file;
    file.onLoad = [](TestFile &) { throw OrvelGeometryCorruptedException(); };
    EXPECT_THROW(file.open(wide(path)), OrvelGeometryCorruptedException);
    EXPECT_THROW(file.query(L"SELECT 1"), OrvelInternalErrorException);
}

TEST_F(OrvelBaseTest, FailedWriteBackIsReportedUnlessAnotherFailureCameFirst) {
    makeProject("CREATE TABLE t(a TEXT);");
    auto changeThenLoseTheFile = [this](TestFile &f) {
        f.insert(L"t", {{L"a", L"1"}});
        fs::remove(path);
    };
    {
        TestFile file;
        file.onLoad = changeThenLoseTheFile;
        EXPECT_THROW(file.open(wide(path)), OrvelDatabaseCannotBeOpenException);
        EXPECT_FALSE(fs::exists(path));
    }
    makeProject("CREATE TABLE t(a TEXT);");
    {
        TestFile file;
        file.onLoad = [&](TestFile &f) {
            changeThenLoseTheFile(f);
            throw std::logic_error("first");
        };
        EXPECT_THROW(file.open(wide(path)), std::logic_error);
    }
}

TEST_F(OrvelBaseTest, FormatVersionIsReadFromRawBytes) {
    const std::string chunkBorder((1 << 20) - 5, 'x');
    const std::pair<std::string, std::array<int, 4>> cases[] = {
        {"ORVEL File Format 0.1.0.0", {0, 1, 0, 0}},
        {"abc ORVEL File Format 12.3.45.6 trailing", {12, 3, 45, 6}},
        {chunkBorder + "ORVEL File Format 0.1.0.0", {0, 1, 0, 0}},
        {"ORVEL File Format 0.3.0.0 ORVEL File Format 0.1.0.0", {0, 3, 0, 0}},
        {"ORVEL File Format 0.1.0             7", {0, 0, 0, 0}}, // 7 lies past the window
        {"ORVEL File Format", {0, 0, 0, 0}},
        {"orvel file format 0.1.0.0", {0, 0, 0, 0}},
    };
    TestFile file;
    for (const auto &[bytes, version] : cases) {
        testsupport::writeFile(path, bytes);
        EXPECT_EQ(file.readFormatVersion(wide(path)), version) << bytes.substr(0, 60);
    }
    EXPECT_EQ(file.readFormatVersion(wide(dir.file("missing"))), (std::array<int, 4>{}));
}
