#pragma once
// Week archive files: "Archive/MMDDYYYY.mdb" in the program folder, one per
// work week, named by the week's first date. Their names, the restore's
// list of them, their tables and their key; no widgets here.
//
// Archives of a protected company are keyed with the company's archive key,
// a random key kept in the company file (the table [Archive Key]), so an
// archive is as protected as the company file, and a later change or
// clearing of the password, which carries the table along, leaves every
// archive readable by the program. A company never protected has plain
// archives; once it has a key, its archives are keyed with it whatever its
// password. Plain archives are read as before.

#include "core/types/CompanySettings.h"
#include "platform/db/PlantedFile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace plax::archive {

// AppPath + "Archive" (no trailing separator).
QString archiveFolder(const QString& appPath);
// "MMDDYYYY.mdb" of the week's first date.
QString archiveFileName(CalDate first);
QString archivePath(const QString& appPath, CalDate first);

// The tables of an archive file and their columns, in order: the two live
// tables' (no keys, no rules) and the one-row Info table.
const std::vector<db::TableLayout>& archiveTables();
// The statements that create them in a new archive.
QString archiveSchema();
// The columns of the archive table `table` as a statement names them
// ("EmpID, TDate, ..., [Hours Paid]").
QString archiveColumnList(const QString& table);

// Opens the archive at `path` to read (db::openPlanted: read whole, its
// tables checked before anything of it runs, the reading bounded), keyed
// with `key` unless it is plain. Raises a DbError, Damaged for a file that
// is not an archive.
std::unique_ptr<db::Database> openArchive(const QString& path, const QString& key,
                                          db::FileStamp* stamp = nullptr);

// The key the company's archives are read with; empty when it has none.
QString archiveKey(db::Database& company);
// The key a new archive is written with, inside the caller's write
// transaction: the company's key, made now when the company file is
// protected and has none yet; empty (a plain archive) otherwise.
QString archiveKeyToWrite(db::Database& company);

// One archive of the restore list: the file and the week it stands for,
// from the first date to first + 6 (+ 7 when the day starts later than
// midnight).
struct ListedArchive {
    QString path;
    CalDate first;
    CalDate last;
};

// The "????????.mdb" files of `folder` whose names read as MMDDYYYY, in
// name order (none when there is no folder).
std::vector<ListedArchive> listedArchives(const QString& folder, const CompanySettings& s);

// The entries of the restore list, one per listed archive: the first and
// the last date in the short date format, " --> " between them.
QStringList archiveEntries(const QString& appPath, const CompanySettings& s);

} // namespace plax::archive
