#include "HoursEngine.h"

#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <map>
#include <vector>

namespace plax {
namespace {

// A transaction is committed once it has run this long, between employees.
constexpr qint64 kTransactionMs = 50;

// The statements of one run, prepared once and reused for every employee.
// The flagged rows are looked for through their own index, named here: a
// customer's file has no statistics, and without them the engine would walk
// each flagged employee's whole history by another index.
struct Statements {
    Statements(db::Database& db, const QString& flagged)
        : firstEmployee(db.prepare(QStringLiteral("SELECT EmpID FROM [Time Attendance] %1 "
                                                  "WHERE Recalculate <> 0 ORDER BY EmpID LIMIT 1")
                                       .arg(flagged))),
          // The flagged employees one by one, each found by one step through
          // the index, never by reading every flagged row of those before.
          nextEmployee(db.prepare(QStringLiteral("SELECT EmpID FROM [Time Attendance] %1 "
                                                 "WHERE Recalculate <> 0 AND EmpID > ? ORDER BY EmpID LIMIT 1")
                                      .arg(flagged))),
          // The employee's flagged shifts.
          flaggedShifts(db.prepare(QStringLiteral("SELECT TDate, Week, ClockIn, TotalHrs * 60 + TotalMin "
                                                  "FROM [Time Attendance] %1 WHERE EmpID = ? AND Recalculate <> 0")
                                       .arg(flagged))),
          // How many shifts the employee has in a range of dates (read from
          // an index alone), and the shifts themselves.
          countShifts(db.prepare(QStringLiteral("SELECT count(*) FROM [Time Attendance] "
                                                "WHERE EmpID = ? AND TDate BETWEEN ? AND ?"))),
          shifts(db.prepare(QStringLiteral("SELECT TDate, Week, ClockIn, TotalHrs * 60 + TotalMin "
                                           "FROM [Time Attendance] WHERE EmpID = ? AND TDate BETWEEN ? AND ?"))),
          // The employee's [Hours Worked] rows in a range of dates.
          recorded(db.prepare(QStringLiteral("SELECT TDate, Week FROM [Hours Worked] "
                                             "WHERE EmpID = ? AND TDate BETWEEN ? AND ?"))),
          remove(db.prepare(QStringLiteral("DELETE FROM [Hours Worked] WHERE EmpID = ? AND TDate = ? AND Week = ?"))),
          insert(db.prepare(QStringLiteral("INSERT INTO [Hours Worked] "
                                           "(EmpID, TDate, Week, [Straight Hrs], [OT Hrs], [DT Hrs]) "
                                           "VALUES (?, ?, ?, ?, ?, 0)"))),
          insertMany(db.prepare(QStringLiteral("INSERT INTO [Hours Worked] "
                                               "(EmpID, TDate, Week, [Straight Hrs], [OT Hrs], [DT Hrs]) VALUES ") +
                                QStringList(kRowsPerInsert, QStringLiteral("(?, ?, ?, ?, ?, 0)"))
                                    .join(QStringLiteral(", ")))),
          clear(db.prepare(QStringLiteral("UPDATE [Time Attendance] %1 SET Recalculate = 0 "
                                          "WHERE EmpID = ? AND Recalculate <> 0")
                               .arg(flagged))) {}

    // [Hours Worked] rows are written this many to a statement.
    static constexpr std::size_t kRowsPerInsert = 64;
    db::Query firstEmployee, nextEmployee, flaggedShifts, countShifts, shifts, recorded, remove, insert,
        insertMany, clear;
};

struct Shift {
    CalDate date;
    db::Value dateValue; // the date as stored, converted once
    double hours = 0;
};

// One employee-week: its shifts in date and clock-in order ((TDate, ClockIn)
// is unique per employee, so a shift is one row).
struct Week {
    std::map<std::pair<std::int32_t, int>, Shift> shifts;
    int flagged = 0; // of those, the flagged rows
};
using WeekKey = std::pair<std::int32_t, qint64>; // first date, number

// One [Hours Worked] row being built.
struct DayRow {
    const Shift* shift; // its first shift
    qint64 week;
    double straight = 0;
    double overtime = 0;
};

// The shifts of one row of `rs` (TDate, Week, ClockIn, minutes) added to
// the employee-week it counts in; a row without a week is no week's shift.
void takeShift(const db::Recordset& rs, const CompanySettings& s, std::map<WeekKey, Week>& weeks,
               bool flagged) {
    const auto date = rs.field(0).toDate();
    const auto clockIn = rs.field(2).toTime();
    const db::Value minutes = rs.field(3);
    if (!date || !clockIn || minutes.isNull())
        throw db::typeMismatch();
    if (rs.field(1).isNull())
        return;
    const qint64 number = rs.field(1).toInt();
    const PayWeek w = RowPayWeek(*date, int(number), s);
    Week& week = weeks[{w.first.days(), number}];
    week.shifts.try_emplace({date->days(), clockIn->minutes()},
                            Shift{*date, rs.field(0), double(minutes.toInt()) / 60.0});
    week.flagged += flagged ? 1 : 0;
}

// Rebuilds every week of one employee that holds a flagged row, each from
// scratch in date and clock-in order, inside the caller's transaction (which
// holds the write lock, so nobody changes the employee's rows meanwhile).
// A flag marks its whole week: whichever day a writer flagged, and however
// the week's other rows were split before, the week's [Hours Worked] rows
// are what its shifts give in their order.
void rebuildEmployee(Statements& st, const CompanySettings& s, const QString& id) {
    const db::Value emp(id);
    std::map<WeekKey, Week> weeks;
    {
        db::Recordset rs = st.flaggedShifts.openRecordset({emp});
        for (; !rs.eof(); rs.moveNext())
            takeShift(rs, s, weeks, true);
    }

    // The weeks in runs of dates at most a week apart: the other rows of a
    // run are looked for at once.
    struct Run {
        CalDate from, to;
        std::vector<WeekKey> weeks;
        int flagged = 0;
    };
    std::vector<Run> runs;
    for (const auto& [key, week] : weeks) {
        const auto [from, to] = RowDatesOf({CalDate::fromDays(key.first), int(key.second)}, s);
        if (runs.empty() || from > runs.back().to.addDays(7))
            runs.push_back({from, to, {}, 0});
        Run& run = runs.back();
        run.from = std::min(run.from, from);
        run.to = std::max(run.to, to);
        run.weeks.push_back(key);
        run.flagged += week.flagged;
    }
    for (const Run& run : runs) {
        const db::Params span{emp, run.from, run.to};
        // The weeks' unflagged shifts, read only where the run holds more
        // rows than its flagged ones (after an import it seldom does).
        if (st.countShifts.scalar(span).toInt() != run.flagged) {
            std::map<WeekKey, Week> read;
            db::Recordset rs = st.shifts.openRecordset(span);
            for (; !rs.eof(); rs.moveNext())
                takeShift(rs, s, read, false);
            for (const WeekKey& key : run.weeks)
                weeks[key].shifts = std::move(read[key].shifts);
        }
        // The weeks' [Hours Worked] rows go, to be made again from their
        // shifts; those of other weeks in the same dates stay.
        db::Recordset rs = st.recorded.openRecordset(span);
        for (; !rs.eof(); rs.moveNext()) {
            const auto date = rs.field(0).toDate();
            if (!date)
                throw db::typeMismatch();
            const qint64 number = rs.field(1).toInt();
            if (weeks.count({RowPayWeek(*date, int(number), s).first.days(), number}))
                st.remove.execute({emp, rs.field(0), rs.field(1)});
        }
    }

    std::vector<DayRow> rebuilt;
    for (const auto& [key, week] : weeks) {
        // Each shift's split sees the hours of those before it. The first
        // shift of a date makes the date's row; a later one adds its hours
        // to it.
        std::optional<double> prior;
        const std::size_t firstRow = rebuilt.size();
        for (const auto& [order, sh] : week.shifts) {
            const HoursSplit split = splitWeekHours(sh.hours, prior);
            prior = prior.value_or(0.0) + sh.hours;
            if (rebuilt.size() > firstRow && rebuilt.back().shift->date == sh.date) {
                rebuilt.back().straight = split.straight + rebuilt.back().straight;
                rebuilt.back().overtime = split.overtime + rebuilt.back().overtime;
            } else {
                rebuilt.push_back({&sh, key.second, split.straight, split.overtime});
            }
        }
    }

    // Whole statements of kRowsPerInsert rows, then the rest a row each.
    const auto rowOf = [&](std::size_t i) {
        const DayRow& r = rebuilt[i];
        return db::Params{emp, r.shift->dateValue, r.week, r.straight, r.overtime};
    };
    constexpr std::size_t kMany = Statements::kRowsPerInsert;
    std::size_t i = 0;
    for (; rebuilt.size() - i >= kMany; i += kMany) {
        db::Params rows;
        for (std::size_t j = i; j < i + kMany; ++j) {
            const db::Params row = rowOf(j);
            rows.insert(rows.end(), row.begin(), row.end());
        }
        st.insertMany.execute(rows);
    }
    for (; i < rebuilt.size(); ++i)
        st.insert.execute(rowOf(i));
    // All of the employee's flagged weeks are rebuilt now.
    st.clear.execute({emp});
}

} // namespace

HoursSplit splitWeekHours(double h, std::optional<double> prior) {
    if (!prior || h + *prior < kWeeklyStraightHours)
        return {h, 0.0};
    const double rest = kWeeklyStraightHours - *prior;
    if (rest <= 0)
        return {0.0, h};
    return {rest, h - rest};
}

bool RecalcHoursWorked(db::Database& db, const CompanySettings& settings, const HoursProgress& progress) {
    ui::WaitCursor wait;
    // A rebuilt day whose commit a power cut undoes keeps its flags, and the
    // next run rebuilds it: the commits need no flush of their own (over a
    // long history the flushes of the scattered pages it writes would cost
    // more than the work).
    db::Database::RedoableWork redoable(db);
    std::optional<db::Database::Transaction> tx;
    try {
        Statements st(db, db::sql::indexedBy(db, QStringLiteral("TimeAttendance_Flagged")));
        QStringList employees;
        for (db::Value emp = st.firstEmployee.scalar(); !emp.isNull(); emp = st.nextEmployee.scalar({emp}))
            employees << emp.toString();
        const int total = int(employees.size());
        if (progress && total > 0)
            progress(0, total);
        QElapsedTimer timer;
        int done = 0;
        for (const QString& emp : employees) {
            if (!tx) {
                tx.emplace(db);
                timer.start();
            }
            rebuildEmployee(st, settings, emp);
            ++done;
            if (timer.elapsed() >= kTransactionMs) {
                tx->commit();
                tx.reset();
                // Time for a waiting writer (a clock terminal, which tries
                // again every millisecond) to take the lock first.
                QThread::msleep(5);
                if (progress)
                    progress(done, total);
            }
        }
        if (tx)
            tx->commit();
        if (progress && total > 0)
            progress(total, total);
        return true;
    } catch (const std::exception&) {
        // What was done stays done: keep it, never roll it back.
        try {
            if (tx && db.inTransaction())
                tx->commit();
        } catch (const std::exception&) {
        }
        return false;
    }
}

} // namespace plax
