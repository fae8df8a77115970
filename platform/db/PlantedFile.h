#pragma once
// Database files that others can put where the program keeps its own (the
// week archives of a shared program folder): the program reads them, but
// anyone who can write the folder may have written them.
//
// Such a file is read whole into memory, and the engine reads those bytes
// and no others, so what was checked is what is read. Before the engine
// parses any of its schema (a crafted schema can crash its parser), the
// schema table on the file's first page is read by our own code: every
// object of the file must be a table of the expected layout, created by a
// bare "CREATE TABLE name (column type, ...)"; a view, a trigger, an index,
// a virtual table, a column rule or another column refuses the file, with
// nothing of it having run. A keyed file is first decrypted, in memory, by
// the engine's page by page copy, which reads no schema. All the work of
// the engine on the file is bounded by its size: a statement that goes
// past the bound is stopped, and raises.
//
// Threading: as Database.

#include "Database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace plax::db {

// A table such a file may hold: its name and its columns, in order.
struct TableLayout {
    QString name;
    QStringList columns;
};

// What tells the file read from another put in its place since: device,
// inode, size and time of the last change. size -1: no file.
struct FileStamp {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = -1;
    qint64 changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp fileStamp(const QString& path);

// The largest file opened this way.
constexpr qint64 kPlantedFileLimit = qint64(256) << 20;

// Opens the file at `path` to read, keyed with `key` unless it is plain.
// Tables of `layout` may be missing; nothing else may be there. `stamp`,
// when given, receives the stamp of the bytes read. Raises DbError:
// FileNotFound, NoPermission or CannotStart when the file cannot be read
// whole; Damaged when it is not of the layout (or too large), when the key
// does not open it, and when a statement on it goes past its bound.
std::unique_ptr<Database> openPlanted(const QString& path, const QString& key,
                                      const std::vector<TableLayout>& layout, FileStamp* stamp = nullptr);

// A new random key (256 bits) for Database::create and openPlanted, in the
// engine's form that takes the key as it is, without the cost of deriving
// one from a password at every open.
QString randomKey();

} // namespace plax::db
