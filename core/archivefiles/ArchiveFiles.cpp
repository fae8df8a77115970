/*
 * Describes the week archive files from one table list, tables(), which holds each archive table's
 * columns and their types. archiveTables, archiveSchema and archiveColumnList each build their
 * form from that list, so a column added there reaches all three. The key functions read the
 * company's [Archive Key] table, and add its first row when a protected company file has none. The
 * name functions build and read MMddyyyy.mdb paths in the Archive folder for the restore list.
 */
#include "ArchiveFiles.h"

#include <QDate>
#include <QDir>

namespace plax::archive {
namespace {

const QString kKeyTable = QStringLiteral("[Archive Key]");

struct ColumnType {
    const char* column;
    const char* type;
};
struct ArchiveTable {
    const char* name;
    std::vector<ColumnType> columns;
};

// The order of tables and columns here is the order of every list built from it. The static vector
// is built once, on the first call.
const std::vector<ArchiveTable>& tables() {
    static const std::vector<ArchiveTable> t{
        {"Time Attendance",
         {{"EmpID", "TEXT"},
          {"TDate", "TEXT"},
          {"Week", "INTEGER"},
          {"ClockIn", "TEXT"},
          {"DateOut", "TEXT"},
          {"ClockOut", "TEXT"},
          {"TotalHrs", "INTEGER"},
          {"TotalMin", "INTEGER"},
          {"Recalculate", "INTEGER"}}},
        {"Absence",
         {{"EmpID", "TEXT"},
          {"TDate", "TEXT"},
          {"Week", "INTEGER"},
          {"Reason", "TEXT"},
          {"Hours Paid", "REAL"}}},
        {"Info", {{"WorkDay", "INTEGER"}, {"DayStartTime", "TEXT"}, {"RoundTotal", "INTEGER"}}},
    };
    return t;
}

// A name as a statement writes it: in brackets when it holds a blank.
QString nameInSql(const char* name) {
    const QString n = QString::fromLatin1(name);
    // "Hours Paid" becomes "[Hours Paid]", while "EmpID" is returned as it is.
    return n.contains(QLatin1Char(' ')) ? QLatin1Char('[') + n + QLatin1Char(']') : n;
}

} // namespace

const std::vector<db::TableLayout>& archiveTables() {
    static const std::vector<db::TableLayout> layout = [] {
        std::vector<db::TableLayout> out;
        for (const ArchiveTable& t : tables()) {
            db::TableLayout l{QString::fromLatin1(t.name), {}};
            for (const ColumnType& c : t.columns)
                l.columns << QString::fromLatin1(c.column);
            out.push_back(l);
        }
        return out;
    }();
    return layout;
}

QString archiveSchema() {
    QString sql;
    for (const ArchiveTable& t : tables()) {
        QStringList columns;
        for (const ColumnType& c : t.columns)
            columns << nameInSql(c.column) + QLatin1Char(' ') + QString::fromLatin1(c.type);
        sql += QStringLiteral("CREATE TABLE %1 (%2);\n")
                   .arg(nameInSql(t.name), columns.join(QStringLiteral(", ")));
    }
    return sql;
}

QString archiveColumnList(const QString& table) {
    for (const ArchiveTable& t : tables()) {
        // The match ignores case, and a name that matches no table returns an empty string.
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        QStringList columns;
        for (const ColumnType& c : t.columns)
            columns << nameInSql(c.column);
        return columns.join(QStringLiteral(", "));
    }
    return {};
}

std::unique_ptr<db::Database> openArchive(const QString& path, const QString& key, db::FileStamp* stamp) {
    return db::openPlanted(path, key, archiveTables(), stamp);
}

QString archiveKey(db::Database& company) {
    if (!company.tableExists(QStringLiteral("Archive Key")))
        return {};
    db::Recordset rs =
        company.openRecordset(QStringLiteral("SELECT [Key] FROM %1 ORDER BY rowid").arg(kKeyTable));
    return rs.eof() ? QString() : rs.field(0).toString();
}

QString archiveKeyToWrite(db::Database& company) {
    QString key = archiveKey(company);
    // An existing key is returned even when the file is no longer protected, and an unprotected
    // file with no key gets an empty key, which means a plain archive.
    if (!key.isEmpty() || !company.isProtected())
        return key;
    key = db::randomKey();
    company.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ([Key] TEXT NOT NULL)").arg(kKeyTable));
    company.executeStrict(QStringLiteral("INSERT INTO %1 ([Key]) VALUES (?)").arg(kKeyTable), {key});
    return key;
}

QString archiveFolder(const QString& appPath) {
    // appPath is joined without a separator, so it must already end in one.
    return appPath + QStringLiteral("Archive");
}

QString archiveFileName(CalDate first) {
    // A week starting 5 March 2024 gives "03052024.mdb".
    return first.format(QStringLiteral("MMddyyyy")) + QStringLiteral(".mdb");
}

QString archivePath(const QString& appPath, CalDate first) {
    return archiveFolder(appPath) + QLatin1Char('/') + archiveFileName(first);
}

std::vector<ListedArchive> listedArchives(const QString& folder, const CompanySettings& s) {
    // The last date is first + 6, or first + 7 when the day starts after midnight.
    const int k = s.DayStartTime.minutes() != 0 ? 7 : 6;
    std::vector<ListedArchive> out;
    const QDir dir(folder);
    // Sorting by name puts month and day before the year, so the list is not in date order across
    // years.
    for (const QString& name : dir.entryList({QStringLiteral("????????.mdb")}, QDir::Files, QDir::Name)) {
        bool ok = false;
        name.left(8).toInt(&ok);
        // toInt accepts a sign, so names such as "+1012024" would parse; names with '+' or '-' are
        // rejected here.
        if (!ok || name.left(8).contains(QLatin1Char('-')) || name.left(8).contains(QLatin1Char('+')))
            continue;
        // Month and day are counted on from 1 January, as the name was read.
        const QDate q = QDate(name.mid(4, 4).toInt(), 1, 1)
                            .addMonths(name.left(2).toInt() - 1)
                            .addDays(name.mid(2, 2).toInt() - 1);
        // A year of "0000" gives an invalid date and is skipped, while out-of-range months or days
        // roll over instead: "13012024" reads as 1 January 2025.
        if (!q.isValid())
            continue;
        const CalDate d = CalDate::ymd(q.year(), q.month(), q.day());
        out.push_back({dir.filePath(name), d, d.addDays(k)});
    }
    return out;
}

QStringList archiveEntries(const QString& appPath, const CompanySettings& s) {
    QStringList out;
    for (const ListedArchive& a : listedArchives(archiveFolder(appPath), s))
        out << a.first.toShortDate() + QStringLiteral(" --> ") + a.last.toShortDate();
    return out;
}

} // namespace plax::archive
