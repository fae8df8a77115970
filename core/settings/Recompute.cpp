#include "Recompute.h"

#include "core/common/Settings.h"
#include "core/schema/CompanySchema.h"
#include "core/types/WorkWeek.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace plax::settings {
namespace {

const QString kCompanyKey = QStringLiteral("Company Settings");

// The caller hears about progress after this many rows.
constexpr int kProgressChunk = 2000;

class Ticker {
  public:
    Ticker(const RecomputeProgress& progress, int total) : progress_(progress), total_(total) {
        if (progress_)
            progress_(0, total_);
    }
    void step() { advance(1); }
    void advance(int rows) {
        const int before = done_ / kProgressChunk;
        done_ += rows;
        if (done_ / kProgressChunk != before && progress_)
            progress_(done_, total_);
    }
    void finish() {
        if (progress_)
            progress_(total_, total_);
    }

  private:
    const RecomputeProgress& progress_;
    int total_;
    int done_ = 0;
};

// [Time Attendance] is read this many rows at a time: ten years of a
// company's clock data are never held whole.
constexpr int kChunkRows = 2000;

// The rows of [Time Attendance] that meet `condition`, with `columns`
// (the rowid after them), handed to `onRow` chunk by chunk in rowid order.
// `onRow` may rewrite the row it is given, never its rowid.
template <typename OnRow>
void forEachAttendanceRow(db::Database& db, const QString& columns, const QString& condition, OnRow onRow) {
    db::Query chunk =
        db.prepare(QStringLiteral("SELECT %1, rowid FROM [Time Attendance] WHERE rowid > ? %2 "
                                  "ORDER BY rowid LIMIT %3")
                       .arg(columns, condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition)
                       .arg(kChunkRows));
    const int rowidField = int(columns.count(QLatin1Char(',')) + 1);
    db::Value after(std::numeric_limits<qint64>::min());
    for (;;) {
        db::Recordset rs = chunk.openRecordset({after});
        const int rows = rs.recordCount();
        for (; !rs.eof(); rs.moveNext()) {
            onRow(rs);
            after = rs.field(rowidField);
        }
        if (rows < kChunkRows)
            return;
    }
}

// While the rounding sets the recalculation flag of every closed shift,
// `work` runs without the index of flagged rows, which is built again
// afterwards in one sorted pass: kept, it would take an entry at a
// scattered place for each row flagged. Inside the caller's transaction.
template <typename Work>
void withFlagIndexRebuilt(db::Database& db, Work work) {
    const QString index = QStringLiteral("TimeAttendance_Flagged");
    const bool present = !db::sql::indexedBy(db, index).isEmpty();
    if (present)
        db.executeScript(QStringLiteral("DROP INDEX ") + db::sql::quoteIdent(index));
    work();
    if (present)
        db.executeScript(schema::indexStatement(index));
}

int attendanceRows(db::Database& db) {
    return int(db.openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance]")).field(0).toInt());
}

db::Recordset readDateWeeks(db::Database& db, const QString& table) {
    // Holidays has no other key than the date; absences are keyed by employee and date.
    return table == QLatin1String("Holidays")
               ? db.openRecordset(QStringLiteral("SELECT TDate, Week FROM Holidays"))
               : db.openRecordset(QStringLiteral("SELECT EmpID, TDate, Week FROM Absence"));
}

// A stored week that differs from `week` (Null differs from everything).
bool weekDiffers(const db::Value& stored, int week) {
    return stored.isNull() || stored.toInt() != week;
}

void attendanceWeeks(db::Database& db, const CompanySettings& s, Ticker& ticker, RecomputeCounts& counts) {
    db::Query update = db.prepare(QStringLiteral(
        "UPDATE [Time Attendance] SET Week = ? WHERE EmpID = ? AND TDate = ? AND ClockIn = ?"));
    forEachAttendanceRow(db, QStringLiteral("EmpID, TDate, ClockIn, Week"), QString(),
                         [&](const db::Recordset& rs) {
                             ++counts.rows;
                             ticker.step();
                             const auto tdate = rs.field(1).toDate();
                             const auto clockIn = rs.field(2).toTime();
                             if (!tdate || !clockIn)
                                 return; // no week can be told for a row without a readable date and time
                             const int week = WeekNumber(*tdate, *clockIn, s); // the week of its work date
                             if (!weekDiffers(rs.field(3), week))
                                 return;
                             update.execute({week, rs.field(0), rs.field(1), rs.field(2)});
                             ++counts.rewritten;
                         });
    db.execute(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1 WHERE Recalculate = 0"));
}

void dateWeeks(db::Database& db, const QString& table, db::Recordset& rs, const CompanySettings& s,
               Ticker& ticker, RecomputeCounts& counts) {
    const bool holidays = table == QLatin1String("Holidays");
    db::Query update =
        db.prepare(holidays ? QStringLiteral("UPDATE Holidays SET Week = ? WHERE TDate = ?")
                            : QStringLiteral("UPDATE Absence SET Week = ? WHERE EmpID = ? AND TDate = ?"));
    const QString dateField = QStringLiteral("TDate");
    const QString weekField = QStringLiteral("Week");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++counts.rows;
        ticker.step();
        const auto tdate = rs.field(dateField).toDate();
        if (!tdate)
            continue;
        const int week = WeekNumber(*tdate, s);
        if (!weekDiffers(rs.field(weekField), week))
            continue;
        if (holidays)
            update.execute({week, rs.field(dateField)});
        else
            update.execute({week, rs.field(QStringLiteral("EmpID")), rs.field(dateField)});
        ++counts.rewritten;
    }
}

const QString kClosedShifts = QStringLiteral("DateOut IS NOT NULL AND ClockOut IS NOT NULL");

// The length of the shift (TDate, ClockIn, DateOut, ClockOut) given from
// argument `from` on, rounded with s.RoundTotal, in 32-bit minutes, so a
// shift of any length keeps hours and minutes that agree; nullopt when one
// of them does not read.
std::optional<std::int32_t> roundedLength(const db::FunctionArgs& args, int from, const CompanySettings& s) {
    QByteArrayView text[4];
    for (int i = 0; i < 4; ++i) {
        const auto t = args.text(from + i);
        if (!t)
            return std::nullopt;
        text[i] = *t;
    }
    // Read as Value::toDate and toTime read a column's text.
    const auto tdate = CalDate::fromIsoUtf8(text[0]);
    const auto clockIn = TimeOfDay::parseUtf8(text[1]);
    const auto dateOut = CalDate::fromIsoUtf8(text[2]);
    const auto clockOut = TimeOfDay::parseUtf8(text[3]);
    if (!tdate || !clockIn || !dateOut || !clockOut)
        return std::nullopt;
    return ShiftMinutes(*tdate, *clockIn, *dateOut, *clockOut, s);
}

// RoundedHours(rowid, TDate, ClockIn, DateOut, ClockOut) and
// RoundedMinutes(...) for the rounding's statement: the hours and minutes of
// the row's rounded length, Null when it does not read. The length is
// worked out once for a row and kept for the other of the two.
void defineRoundedLength(db::Database& db, const CompanySettings& s) {
    struct Last {
        qint64 rowid = 0;
        bool known = false;
        std::optional<std::int32_t> minutes;
    };
    const auto length = [s, last = std::make_shared<Last>()](const db::FunctionArgs& args) {
        const qint64 rowid = args.toInt(0);
        if (!last->known || last->rowid != rowid)
            *last = {rowid, true, roundedLength(args, 1, s)};
        return last->minutes;
    };
    db.defineFunction(QStringLiteral("RoundedHours"), 5, [length](const db::FunctionArgs& args) {
        const auto m = length(args);
        return m ? db::Value(qint64(MinutesToHours(*m))) : db::Value();
    });
    db.defineFunction(QStringLiteral("RoundedMinutes"), 5, [length](const db::FunctionArgs& args) {
        const auto m = length(args);
        return m ? db::Value(qint64(MinutesRemainder(*m))) : db::Value();
    });
}

// The rounding writes the rows of this many rowids at a time, telling the
// caller between them.
constexpr qint64 kRoundingChunk = 10000;

// Closed shifts get their totals under s.RoundTotal and the recalculation
// flag; inside the caller's transaction. One statement writes each closed
// shift once, its totals computed by the program's own rounding for each
// row (a row whose date or time does not read keeps its totals).
void shiftTotals(db::Database& db, const CompanySettings& s, const RecomputeProgress& progress,
                 RecomputeCounts& counts) {
    defineRoundedLength(db, s);
    db::Recordset span = db.openRecordset(QStringLiteral("SELECT min(rowid), max(rowid) FROM [Time Attendance]"));
    if (span.field(0).isNull())
        return;
    const qint64 first = span.field(0).toInt(), last = span.field(1).toInt();
    Ticker ticker(progress, int(std::min<qint64>(last - first + 1, std::numeric_limits<int>::max())));
    db::Query update = db.prepare(
        QStringLiteral("UPDATE [Time Attendance] SET "
                       "TotalHrs = coalesce(RoundedHours(rowid, TDate, ClockIn, DateOut, ClockOut), TotalHrs), "
                       "TotalMin = coalesce(RoundedMinutes(rowid, TDate, ClockIn, DateOut, ClockOut), TotalMin), "
                       "Recalculate = 1 WHERE rowid BETWEEN ? AND ? AND %1")
            .arg(kClosedShifts));
    withFlagIndexRebuilt(db, [&] {
        for (qint64 from = first; from <= last; from += kRoundingChunk) {
            const qint64 to = std::min(last, from + kRoundingChunk - 1);
            counts.rows += update.execute({from, to});
            ticker.advance(int(to - from + 1));
        }
    });
    counts.rewritten = counts.rows;
    ticker.finish();
}

} // namespace

RecomputeCounts RecomputeShiftTotals(db::Database& db, const CompanySettings& s,
                                     const RecomputeProgress& progress) {
    RecomputeCounts counts;
    db::Database::Transaction tx(db);
    shiftTotals(db, s, progress, counts);
    tx.commit();
    return counts;
}

RecomputeCounts ApplyRoundTotal(db::Database& db, CompanySettings& s, const QString& typed, int unit,
                                const RecomputeProgress& progress) {
    CompanySettings next = s;
    next.RoundTotal = unit;
    RecomputeCounts counts;
    {
        db::Database::Transaction tx(db);
        SaveRegValue(db, kCompanyKey, QStringLiteral("RoundTotal"), typed);
        shiftTotals(db, next, progress, counts);
        tx.commit();
    }
    s.RoundTotal = unit;
    return counts;
}

RecomputeCounts ApplyWorkDay(db::Database& db, CompanySettings& s, int workDay,
                             const RecomputeProgress& progress) {
    CompanySettings next = s;
    next.WorkDay = workDay;
    RecomputeCounts counts;
    {
        db::Database::Transaction tx(db);
        SaveRegValue(db, kCompanyKey, QStringLiteral("WorkDay"), QString::number(workDay));
        db::Recordset absence = readDateWeeks(db, QStringLiteral("Absence"));
        db::Recordset holidays = readDateWeeks(db, QStringLiteral("Holidays"));
        Ticker ticker(progress, attendanceRows(db) + absence.recordCount() + holidays.recordCount());
        attendanceWeeks(db, next, ticker, counts);
        dateWeeks(db, QStringLiteral("Absence"), absence, next, ticker, counts);
        dateWeeks(db, QStringLiteral("Holidays"), holidays, next, ticker, counts);
        db.execute(QStringLiteral("DELETE FROM [Hours Worked]"));
        tx.commit();
        ticker.finish();
    }
    s.WorkDay = workDay;
    return counts;
}

RecomputeCounts ApplyDayStart(db::Database& db, CompanySettings& s, TimeOfDay dayStart,
                              const RecomputeProgress& progress) {
    CompanySettings next = s;
    next.setDayStart(dayStart);
    RecomputeCounts counts;
    {
        db::Database::Transaction tx(db);
        SaveRegValue(db, kCompanyKey, QStringLiteral("DayStartTime"), dayStart.toHm());
        Ticker ticker(progress, attendanceRows(db));
        attendanceWeeks(db, next, ticker, counts);
        db.execute(QStringLiteral("DELETE FROM [Hours Worked]"));
        tx.commit();
        ticker.finish();
    }
    s.setDayStart(dayStart);
    return counts;
}

} // namespace plax::settings
