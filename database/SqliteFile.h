#pragma once

#include <QString>

namespace SqliteFile {

// How a SQLite practice file is opened so that nothing is created beside it, as a URI.
// Read-only, a file in rollback-journal mode creates nothing; one in WAL mode would get its
// -wal and -shm files made and left behind (a read-only connection may not remove them):
// - with no -wal file, or an empty one, the file holds everything, and "immutable" reads it
//   without looking for either;
// - with both there, another program has it open: read-only uses them as they are and sees
//   that program's latest changes;
// - with a -wal but no -shm (a copy, or a writer that stopped), the changes in the -wal can
//   only be read with a new -shm: `privateCopy` is set, and the caller reads a copy of both.
QString uri(const QString& path, bool* privateCopy);

} // namespace SqliteFile
