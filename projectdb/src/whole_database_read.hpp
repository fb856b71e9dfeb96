#pragma once
// The bytes of a connection's main database read from its file in one piece, where
// sqlite3_serialize would copy them a page at a time.

#include <sqlite3.h>

namespace Marvane::Orvel {

// The main database of `source` as one read transaction sees it, taken from the file with
// the connection's own handle while the transaction holds its lock, so that no writer can
// change the file in between. Null where the file alone does not hold the database (a WAL
// log beside it) or anything fails; otherwise `size` bytes that the caller frees with
// sqlite3_free.
unsigned char *readWholeDatabase(sqlite3 *source, sqlite3_int64 &size);

} // namespace Marvane::Orvel
