#include "CompanySchema.h"

#include "core/types/WorkWeek.h"

#include <set>
#include <tuple>

namespace plax::schema {

void createTables(db::Database& db) {
    db::Database::Transaction tx(db);
    db.executeScript(QString::fromUtf8(companySchemaSql()));
    tx.commit();
}

std::unique_ptr<db::Database> createCompanyDatabase(const QString& path, const QString& password) {
    auto db = db::Database::create(path, password);
    createTables(*db);
    return db;
}

namespace {

// The week version 1 stored for a punch (d, t).
int version1Week(CalDate d, TimeOfDay t, const CompanySettings& s) {
    const CalDate end = WeekStart(WorkDate(d, t, s), s).addDays((167 + s.DayStartHours) / 24);
    const int w = WeekNumber(d, s);
    return d == end && t < s.DayStartTime ? w - 1 : w;
}

int repairEarlyPunchWeeks(db::Database& db, const CompanySettings& s) {
    if (s.DayStartTime.minutes() == 0)
        return 0; // no punch lies before the day start
    struct Found {
        db::Value rowid, empId;
        CalDate tdate;
        TimeOfDay clockIn;
        int stored, week;
    };
    std::vector<Found> found;
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rowid, EmpID, TDate, ClockIn, Week FROM [Time Attendance] WHERE ClockIn < ?"),
        {s.DayStartTime});
    for (; !rs.eof(); rs.moveNext()) {
        const auto d = rs.field(2).toDate();
        const auto t = rs.field(3).toTime();
        if (!d || !t || rs.field(4).isNull())
            continue;
        const int stored = int(rs.field(4).toInt());
        const int week = upgradedWeek(*d, *t, stored, s);
        if (week != stored)
            found.push_back({rs.field(0), rs.field(1), *d, *t, stored, week});
    }
    db::Query hoursGone = db.prepare(
        QStringLiteral("DELETE FROM [Hours Worked] WHERE EmpID = ? AND TDate = ? AND Week = ?"));
    db::Query setWeek =
        db.prepare(QStringLiteral("UPDATE [Time Attendance] SET Week = ?, Recalculate = 1 WHERE rowid = ?"));
    db::Query mark = db.prepare(QStringLiteral(
        "UPDATE [Time Attendance] SET Recalculate = 1 WHERE EmpID = ? AND TDate BETWEEN ? AND ? AND Week = ?"));
    for (const Found& f : found) {
        // The week it leaves: its day's hours and the split of the days after.
        hoursGone.execute({f.empId, f.tdate, f.stored});
        mark.execute({f.empId, f.tdate, WeekEnd(f.tdate, s.DayStartTime, s), f.stored});
        setWeek.execute({f.week, f.rowid});
        mark.execute({f.empId, f.tdate, WeekEnd(f.tdate, f.clockIn, s), f.week});
    }
    return int(found.size());
}

// The rows of every employee-week whose stored hours hold overtime while
// its regular hours are short of 40 (by more than a rounding error), which
// counting its shifts in date order never gives, are marked for the hours
// engine. Weeks with overtime are found first (few), then each one's
// regular hours are added up by the table's key.
void markWeeksSplitOutOfOrder(db::Database& db, const CompanySettings& s) {
    constexpr double kRoundingError = 1e-6;
    std::set<std::tuple<QString, std::int32_t, int>> weeks; // employee, first date, number
    db::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT EmpID, TDate, Week FROM [Hours Worked] WHERE [OT Hrs] > 0"));
    for (; !rs.eof(); rs.moveNext()) {
        const auto d = rs.field(1).toDate();
        if (!d)
            continue;
        const PayWeek w = RowPayWeek(*d, int(rs.field(2).toInt()), s);
        weeks.emplace(db::sql::nocaseKey(rs.field(0).toString()), w.first.days(), w.number);
    }
    db::Query straight = db.prepare(QStringLiteral("SELECT total([Straight Hrs]) FROM [Hours Worked] "
                                                   "WHERE EmpID = ? AND Week = ? AND TDate BETWEEN ? AND ?"));
    db::Query mark = db.prepare(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1 "
                                               "WHERE EmpID = ? AND Week = ? AND TDate BETWEEN ? AND ?"));
    for (const auto& [emp, first, number] : weeks) {
        const auto [from, to] = RowDatesOf({CalDate::fromDays(first), number}, s);
        const db::Params rows{emp, number, from, to};
        if (straight.scalar(rows).toDouble() < kWeeklyStraightHours - kRoundingError)
            mark.execute(rows);
    }
}

// Version 4's indexes, each made unless the file has it already.
void addHistoryIndexes(db::Database& db) {
    for (const char* name : {"TimeAttendance_Date", "TimeAttendance_MultiDay", "Absence_Date"})
        db.executeScript(indexStatement(QString::fromLatin1(name))
                             .replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS ")));
}

} // namespace

QString indexStatement(const QString& name) {
    const QString sql = QString::fromUtf8(companySchemaSql());
    const qsizetype from = sql.indexOf(QStringLiteral("CREATE INDEX %1 ON ").arg(name));
    const qsizetype end = from < 0 ? -1 : sql.indexOf(QLatin1Char(';'), from);
    if (end < 0)
        throw db::DbError(db::err::General, QStringLiteral("company.sql has no index %1.").arg(name));
    return sql.mid(from, end - from);
}

QString indexCondition(const QString& name) {
    const QString statement = indexStatement(name);
    const qsizetype where = statement.indexOf(QStringLiteral(" WHERE "));
    return where < 0 ? QString() : statement.mid(where + 7);
}

int upgradedWeek(CalDate d, TimeOfDay t, int stored, const CompanySettings& s) {
    const int week = WeekNumber(d, t, s);
    return stored != week && stored == version1Week(d, t, s) ? week : stored;
}

int upgradeCompanyDb(db::Database& db, const CompanySettings& s) {
    const auto version = [&db] {
        return int(db.openRecordset(QStringLiteral("PRAGMA user_version")).field(0).toInt());
    };
    // A file up to date (every start but one) is only read: no write lock
    // for a clock terminal to wait on.
    if (version() >= kSchemaVersion)
        return 0;
    db::Database::Transaction tx(db);
    const int from = version();
    if (from >= kSchemaVersion)
        return 0; // another program brought it up to date meanwhile
    int rewritten = 0;
    if (from < kWorkDateWeeksVersion)
        rewritten = repairEarlyPunchWeeks(db, s);
    if (from < kDateOrderSplitVersion)
        markWeeksSplitOutOfOrder(db, s);
    if (from < kHistoryIndexesVersion)
        addHistoryIndexes(db);
    db.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    tx.commit();
    return rewritten;
}

} // namespace plax::schema
