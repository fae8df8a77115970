#include "ImportTestSupport.h"
#include "attendance/ClockImport.h"
#include "attendance/HoursEngine.h"
#include "attendance/WeekList.h"
#include "attendance/archive/WeekArchive.h"
#include "attendance/editor/ClockGrid.h"
#include "core/pairing/PunchPairing.h"
#include "core/settings/Recompute.h"
#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"
#include "testing/TempCompany.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

using namespace plax;

namespace {

TimeOfDay hm(int h, int m) { return *TimeOfDay::fromHm(h, m); }

struct Hours {
    double straight = 0, overtime = 0, dt = -1;
};

QString rowKey(const QString& emp, const QString& date, const QString& week) {
    return emp + QLatin1Char('|') + date + QLatin1Char('|') + week;
}

// Every [Hours Worked] row, by employee, date and week.
std::map<QString, Hours> storedHours(db::Database& db) {
    std::map<QString, Hours> out;
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM [Hours Worked]"));
    for (; !rs.eof(); rs.moveNext())
        out[rowKey(rs["EmpID"].toString(), rs["TDate"].toString(), rs["Week"].toString())] = {
            rs["Straight Hrs"].toDouble(), rs["OT Hrs"].toDouble(), rs["DT Hrs"].toDouble()};
    return out;
}

// What [Hours Worked] holds when every employee-week is computed from
// scratch: a shift counts in the week of its date under the number it
// carries, except that a shift on a week's first date that carries another
// number than that week's (one begun before the day start, or a number
// typed in the Time Sheet) counts in the week before; a week's shifts are
// taken in date and clock-in order, the first 40 hours straight time and
// the rest overtime, except that the week's first shift is all straight
// time however long; the hours are summed per employee, date and week.
std::map<QString, Hours> fromScratch(db::Database& db, const CompanySettings& s) {
    struct Row {
        QString emp;
        CalDate date;
        int week, in, minutes;
    };
    std::vector<Row> rows;
    auto rs = db.openRecordset(QStringLiteral("SELECT EmpID, TDate, Week, ClockIn, TotalHrs * 60 + TotalMin "
                                              "FROM [Time Attendance] WHERE Week IS NOT NULL"));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.field(0).toString(), *rs.field(1).toDate(), int(rs.field(2).toInt()),
                        rs.field(3).toTime()->minutes(), int(rs.field(4).toInt())});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.emp, a.date, a.in) < std::tie(b.emp, b.date, b.in);
    });
    std::map<QString, Hours> expected;
    std::map<std::tuple<QString, int, int>, double> weekSoFar;
    for (const Row& r : rows) {
        const auto weekStart = [&s](CalDate d) { return d.addDays(-((d.weekday() - s.WorkDay + 7) % 7)); };
        const bool weekBefore = r.date == weekStart(r.date) && r.week != WeekNumber(r.date, s);
        const CalDate first = weekStart(weekBefore ? r.date.addDays(-1) : r.date);
        const auto week = std::make_tuple(r.emp, first.days(), r.week);
        const double h = r.minutes / 60.0;
        const auto before = weekSoFar.find(week);
        const double straight = before == weekSoFar.end() ? h : std::clamp(40.0 - before->second, 0.0, h);
        weekSoFar[week] += h;
        Hours& day = expected[rowKey(r.emp, r.date.toIso(), QString::number(r.week))];
        day.straight += straight;
        day.overtime += h - straight;
        day.dt = 0;
    }
    return expected;
}

// The stored hours are those computed from scratch, and no flag is left.
void expectComputedFromScratch(db::Database& db, const CompanySettings& s) {
    const auto stored = storedHours(db);
    const auto expected = fromScratch(db, s);
    for (const auto& [key, h] : expected) {
        const auto it = stored.find(key);
        if (it == stored.end()) {
            ADD_FAILURE() << "no row " << key.toStdString();
            continue;
        }
        EXPECT_NEAR(it->second.straight, h.straight, 1e-9) << key.toStdString();
        EXPECT_NEAR(it->second.overtime, h.overtime, 1e-9) << key.toStdString();
        EXPECT_EQ(it->second.dt, 0) << key.toStdString();
    }
    for (const auto& [key, h] : stored)
        EXPECT_TRUE(expected.count(key)) << "a row without its shifts " << key.toStdString();
    EXPECT_EQ(
        db.openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance] WHERE Recalculate <> 0"))
            .field(0)
            .toInt(),
        0);
}

class HoursEngine : public ::testing::Test {
protected:
    void SetUp() override { settings.WorkDay = 2; }
    db::Database& db() { return company.db(); }

    // A closed shift of `minutes` starting at `in` on `d`, with the week of d.
    void shift(const QString& emp, CalDate d, TimeOfDay in, int minutes, bool flagged,
               std::optional<int> week = {}) {
        const DateTimeMin out = DateTimeMin::fromTotalMinutes(DateTimeMin{d, in}.totalMinutes() + minutes);
        db().execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, DateOut, ClockOut, "
                                    "TotalHrs, TotalMin, Recalculate) VALUES (?,?,?,?,?,?,?,?,?)"),
                     {emp, d, week.value_or(WeekNumber(d, settings)), in, out.date, out.time, minutes / 60,
                      minutes % 60, flagged});
    }
    // The employee's [Hours Worked] rows.
    std::size_t hours(const QString& emp = QStringLiteral("E1")) {
        return std::size_t(
            db().openRecordset(QStringLiteral("SELECT count(*) FROM [Hours Worked] WHERE EmpID = ?"), {emp})
                .field(0)
                .toInt());
    }
    Hours at(CalDate d, std::optional<int> week = {}, const QString& emp = QStringLiteral("E1")) {
        const auto all = storedHours(db());
        const auto it =
            all.find(rowKey(emp, d.toIso(), QString::number(week.value_or(WeekNumber(d, settings)))));
        return it == all.end() ? Hours{} : it->second;
    }
    int flagged() {
        return int(db().openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance] WHERE Recalculate <> 0"))
                       .field(0)
                       .toInt());
    }

    test::TempCompany company;
    CompanySettings settings;
    const CalDate mon = CalDate::ymd(2024, 1, 8); // a Monday, week 2
};

} // namespace

TEST_F(HoursEngine, WeeklySplitAtFortyHours) {
    const int day[] = {9, 9, 9, 9, 6};
    for (int i = 0; i < 5; ++i)
        shift(QStringLiteral("E1"), mon.addDays(i), hm(8, 0), day[i] * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(at(mon.addDays(i)).straight, 9);
        EXPECT_DOUBLE_EQ(at(mon.addDays(i)).overtime, 0);
    }
    EXPECT_DOUBLE_EQ(at(mon.addDays(4)).straight, 4);
    EXPECT_DOUBLE_EQ(at(mon.addDays(4)).overtime, 2);
    EXPECT_DOUBLE_EQ(at(mon.addDays(4)).dt, 0);
    EXPECT_EQ(flagged(), 0);
    // A second run finds nothing to do and changes nothing.
    const auto before = hours();
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_EQ(hours(), before);
}

TEST_F(HoursEngine, SplitAtTheBoundary) {
    EXPECT_DOUBLE_EQ(splitWeekHours(8, 32).straight, 8);
    EXPECT_DOUBLE_EQ(splitWeekHours(8, 32).overtime, 0);
    EXPECT_DOUBLE_EQ(splitWeekHours(9, 32).straight, 8);
    EXPECT_DOUBLE_EQ(splitWeekHours(9, 32).overtime, 1);
    EXPECT_DOUBLE_EQ(splitWeekHours(5, 40).straight, 0);
    EXPECT_DOUBLE_EQ(splitWeekHours(5, 41).overtime, 5);
    // No row in the week yet: all straight, however long.
    EXPECT_DOUBLE_EQ(splitWeekHours(44, std::nullopt).straight, 44);
    EXPECT_DOUBLE_EQ(splitWeekHours(44, std::nullopt).overtime, 0);
    // A row of 0 hours counts as a row.
    EXPECT_DOUBLE_EQ(splitWeekHours(44, 0.0).straight, 40);

    // The first shift of a week is all straight time even beyond 40 hours.
    shift(QStringLiteral("E1"), mon, hm(6, 0), 44 * 60, true);
    shift(QStringLiteral("E1"), mon.addDays(3), hm(8, 0), 8 * 60 + 20, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_DOUBLE_EQ(at(mon).straight, 44);
    EXPECT_DOUBLE_EQ(at(mon.addDays(3)).straight, 0);
    EXPECT_DOUBLE_EQ(at(mon.addDays(3)).overtime, 8 + 20.0 / 60);
}

TEST_F(HoursEngine, TwoShiftsOfOneDateShareOneRow) {
    shift(QStringLiteral("E1"), mon.addDays(1), hm(6, 0), 3 * 60, true);
    shift(QStringLiteral("E1"), mon.addDays(1), hm(13, 0), 5 * 60, true);
    shift(QStringLiteral("E1"), mon, hm(8, 0), 34 * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    // Monday 34; Tuesday: 3 straight (37), then 3 straight + 2 overtime.
    EXPECT_EQ(hours(), 2u);
    EXPECT_DOUBLE_EQ(at(mon.addDays(1)).straight, 6);
    EXPECT_DOUBLE_EQ(at(mon.addDays(1)).overtime, 2);
}

// A week of 45 hours is 40 straight and 5 overtime, whichever of its days
// was computed last: a new open shift on Monday, flagged alone as the import
// flags it, leaves Monday's 9 hours straight time and Friday's overtime.
TEST_F(HoursEngine, AFlaggedDayRebuildsItsWholeWeekInDateOrder) {
    for (int i = 0; i < 5; ++i)
        shift(QStringLiteral("E1"), mon.addDays(i), hm(8, 0), 9 * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    db().execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) "
                                "VALUES ('E1', ?, ?, '20:00')"),
                 {mon, WeekNumber(mon, settings)});
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_DOUBLE_EQ(at(mon).straight, 9);
    EXPECT_DOUBLE_EQ(at(mon).overtime, 0);
    EXPECT_DOUBLE_EQ(at(mon.addDays(3)).straight, 9);
    EXPECT_DOUBLE_EQ(at(mon.addDays(4)).straight, 4);
    EXPECT_DOUBLE_EQ(at(mon.addDays(4)).overtime, 5);
}

TEST_F(HoursEngine, EarlyClockInOnAWeeksFirstDateCountsAgainstTheWeekBefore) {
    settings.setDayStart(hm(6, 0));
    // 38 hours in the week before, then Monday 03:00 to 07:00 (previous week's number).
    shift(QStringLiteral("E1"), mon.addDays(-3), hm(8, 0), 38 * 60, true);
    const int prevWeek = WeekNumber(mon, hm(3, 0), settings);
    ASSERT_EQ(prevWeek, 1);
    shift(QStringLiteral("E1"), mon, hm(3, 0), 4 * 60, true, prevWeek);
    // A Monday day shift of the new week is not affected by either.
    shift(QStringLiteral("E1"), mon, hm(9, 0), 8 * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_DOUBLE_EQ(at(mon, prevWeek).straight, 2);
    EXPECT_DOUBLE_EQ(at(mon, prevWeek).overtime, 2);
    EXPECT_DOUBLE_EQ(at(mon).straight, 8);
}

// A number typed in the Time Sheet may leave a row's week at odds with its
// date: each row still counts in one week (that of its date and number), so
// each [Hours Worked] row is written once, however often the weeks are run.
TEST_F(HoursEngine, RowsOfTypedWeekNumbersCountInOneWeekEach) {
    settings.setDayStart(hm(6, 0));
    const CalDate next = mon.addDays(7);
    shift(QStringLiteral("E1"), mon, hm(3, 0), 4 * 60, true, 1); // Sunday's, in week 1
    shift(QStringLiteral("E1"), mon, hm(7, 0), 2 * 60, true, 1); // typed: week 1 too
    shift(QStringLiteral("E1"), mon.addDays(2), hm(8, 0), 38 * 60, true);
    shift(QStringLiteral("E1"), next, hm(3, 0), 60, true, 2);    // Sunday's, in week 2
    shift(QStringLiteral("E1"), next, hm(7, 0), 3 * 60, true, 2); // typed: week 2 too
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(RecalcHoursWorked(db(), settings));
        EXPECT_DOUBLE_EQ(at(mon, 1).straight, 6);
        EXPECT_DOUBLE_EQ(at(next, 2).straight, 2); // after Wednesday's 38 hours
        EXPECT_DOUBLE_EQ(at(next, 2).overtime, 2);
        db().execute(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1"));
    }
}

TEST_F(HoursEngine, OpenShiftAndEmptyRuns) {
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_EQ(hours(), 0u);
    db().execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('E1', ?, 2, "
                                "'08:00')"),
                 {mon});
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    ASSERT_EQ(hours(), 1u);
    EXPECT_DOUBLE_EQ(at(mon).straight, 0);
    EXPECT_DOUBLE_EQ(at(mon).overtime, 0);
    EXPECT_EQ(flagged(), 0);
}

TEST_F(HoursEngine, AFlaggedShiftRebuildsItsWholeDay) {
    // A closed morning shift already counted, then a new afternoon shift is
    // flagged alone (as the terminal does): the day keeps the morning's hours.
    shift(QStringLiteral("E1"), mon, hm(6, 0), 4 * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    shift(QStringLiteral("E1"), mon, hm(13, 0), 3 * 60, true);
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_DOUBLE_EQ(at(mon).straight, 7);
    EXPECT_EQ(flagged(), 0);
}

TEST_F(HoursEngine, AFailureHalfWayIsRepairedByTheNextRun) {
    for (const char* emp : {"A", "B", "C"})
        for (int i = 0; i < 5; ++i)
            shift(QString::fromLatin1(emp), mon.addDays(i), hm(8, 0), 9 * 60, true);
    // B's Wednesday cannot be written.
    db().executeScript(QStringLiteral("CREATE TRIGGER fail_b BEFORE INSERT ON [Hours Worked] "
                                      "WHEN NEW.EmpID = 'B' AND NEW.TDate = '2024-01-10' "
                                      "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    EXPECT_FALSE(RecalcHoursWorked(db(), settings));
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(hours(QStringLiteral("A")), 5u);
    // B's Monday and Tuesday stay rebuilt; B keeps its flags until all its
    // days are rebuilt, and C was not reached.
    EXPECT_EQ(hours(QStringLiteral("B")), 2u);
    EXPECT_EQ(hours(QStringLiteral("C")), 0u);
    EXPECT_EQ(flagged(), 5 + 5);

    db().executeScript(QStringLiteral("DROP TRIGGER fail_b"));
    EXPECT_TRUE(RecalcHoursWorked(db(), settings));
    EXPECT_EQ(flagged(), 0);
    for (const char* emp : {"A", "B", "C"}) {
        EXPECT_DOUBLE_EQ(at(mon.addDays(4), {}, QString::fromLatin1(emp)).straight, 4) << emp;
        EXPECT_DOUBLE_EQ(at(mon.addDays(4), {}, QString::fromLatin1(emp)).overtime, 5) << emp;
    }
}

// Many random weeks against a plain model: a full rebuild splits each
// employee's week in date and clock-in order, and flagging any day up to the
// end of its week (as every writer does) and running again changes nothing.
TEST_F(HoursEngine, MatchesARunningWeeklyTotalAndRepeatedRunsAgree) {
    settings.setDayStart(hm(6, 0));
    std::srand(20240108);
    struct Row {
        QString emp;
        CalDate date;
        int week, in, minutes;
    };
    std::vector<Row> rows;
    for (int e = 0; e < 6; ++e)
        for (int day = 0; day < 42; ++day) {
            const CalDate d = mon.addDays(day);
            const int n = std::rand() % 3; // 0 to 2 shifts
            for (int k = 0; k < n; ++k) {
                const int in = k == 0 ? (std::rand() % 2 ? 3 * 60 : 7 * 60) : 15 * 60; // some before the day start
                const int minutes = 60 + std::rand() % (13 * 60);
                // The week of the clock-in punch, as the pairing gives it.
                const TimeOfDay t = TimeOfDay::fromMinutes(in);
                const int week = WeekNumber(d, t, settings);
                rows.push_back({QStringLiteral("R%1").arg(e), d, week, in, minutes});
                shift(rows.back().emp, d, TimeOfDay::fromMinutes(in), minutes, true, week);
            }
        }
    ASSERT_TRUE(RecalcHoursWorked(db(), settings));
    expectComputedFromScratch(db(), settings);

    // Flag random days to the end of their week and run again.
    for (int i = 0; i < 40; ++i) {
        const Row& r = rows[size_t(std::rand()) % rows.size()];
        db().execute(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1 WHERE EmpID = ? AND TDate "
                                    "BETWEEN ? AND ? AND Week = ?"),
                     {r.emp, r.date, WeekEnd(r.date, TimeOfDay::fromMinutes(r.in), settings), r.week});
    }
    ASSERT_TRUE(RecalcHoursWorked(db(), settings));
    expectComputedFromScratch(db(), settings);
}

// Random histories written by every writer of attendance rows, in any order:
// punch files (with lone punches, as a second clock's download holds them)
// through the import, punches at the terminal, Time Sheet edits (a week
// number typed over the computed one too) and deletions, weeks archived and
// restored, a new rounding unit; over three weeks, across New Year for half
// of the histories. Whenever the hours engine has run (the import runs it,
// the report screen does), every employee-week holds what computing it from
// scratch gives.
TEST(HoursEngineWriters, EveryWeekIsItsShiftsComputedFromScratchWhateverWroteThem) {
    constexpr unsigned kSequences = 16, kSteps = 24;
    const QStringList ids{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")};
    for (unsigned seed = 1; seed <= kSequences && !::testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        test::ImportCompany c;
        c.settings.WorkDay = 1 + pick(7);
        c.settings.setDayStart(TimeOfDay::fromMinutes(std::array{0, 30, 6 * 60}[size_t(pick(3))]));
        c.settings.RoundTotal = std::array{0, 5, 15}[size_t(pick(3))];
        const CompanySettings& s = c.settings;
        c.addEmployees(ids);
        const QString archives = archive::archiveFolder(c.dir());
        QDir().mkpath(archives);
        ui::ScriptedResponder answers;
        // Three weeks, across New Year for some seeds.
        const CalDate first = WeekStart(seed % 2 ? CalDate::ymd(2026, 12, 21) : CalDate::ymd(2024, 1, 8), s);
        const auto anyDate = [&] { return first.addDays(pick(21)); };
        const auto anyTime = [&] { // mostly in the morning
            return TimeOfDay::fromMinutes(pick(2) ? 6 * 60 + pick(5 * 60) : pick(1440));
        };
        const auto after = [&](CalDate d, TimeOfDay in, int minutes) {
            return DateTimeMin::fromTotalMinutes(DateTimeMin{d, in}.totalMinutes() + minutes);
        };
        const auto later = [&](CalDate d, TimeOfDay in) { return after(d, in, 3 * 60 + pick(9 * 60)); };
        const auto terminal = pairing::PairingOptions::forTerminal();
        std::map<QString, archive::ArchiveWeek> archived;

        for (unsigned step = 0; step < kSteps && !::testing::Test::HasFailure(); ++step) {
            const QString& id = ids[pick(int(ids.size()))];
            switch (pick(10)) {
            case 0:
            case 1: { // a download: a run of shifts of 7 to 11 hours, and lone punches
                QByteArray file;
                const auto punch = [&](const QString& emp, CalDate d, TimeOfDay t) {
                    file += QStringLiteral("%1,%2,%3\r\n").arg(emp, d.toMdy2(), t.toHm()).toLatin1();
                };
                const CalDate from = first.addDays(7 * pick(3) + pick(2));
                for (int day = 0, days = 3 + pick(4); day < days; ++day) {
                    const TimeOfDay in = TimeOfDay::fromMinutes(5 * 60 + pick(4 * 60));
                    const DateTimeMin out = after(from.addDays(day), in, 7 * 60 + pick(4 * 60));
                    punch(id, from.addDays(day), in);
                    punch(id, out.date, out.time);
                }
                for (int lone = 1 + pick(3); lone > 0; --lone)
                    punch(ids[pick(int(ids.size()))], anyDate(), anyTime());
                c.writeClockTxt(file);
                ImportClockData(c.db(), s, c.dataPath(), {}, {}, archives);
                expectComputedFromScratch(c.db(), s);
                break;
            }
            case 2: { // the terminal: a clock-in, and often its clock-out
                const CalDate d = anyDate();
                const TimeOfDay in = anyTime();
                pairing::recordPunch(c.db(), s, terminal, id, d, in);
                if (pick(3) > 0) {
                    const DateTimeMin out = later(d, in);
                    pairing::recordPunch(c.db(), s, terminal, id, out.date, out.time);
                }
                break;
            }
            case 3:
            case 4:
            case 5: { // the Time Sheet: one row of a week changed, added or deleted
                editor::ClockGrid grid(c.db(), s);
                grid.setChosenEmployee(id);
                editor::ClockPeriod week;
                // Mostly the week of one of the employee's shifts.
                const db::Value shiftDate =
                    c.db()
                        .openRecordset(QStringLiteral("SELECT max(TDate) FROM (SELECT TDate FROM [Time Attendance] "
                                                      "WHERE EmpID = ? ORDER BY TDate LIMIT ?)"),
                                       {id, 1 + pick(8)})
                        .field(0);
                week.payPeriodText = (pick(4) && shiftDate.toDate() ? *shiftDate.toDate() : anyDate()).toShortDate();
                grid.load(week);
                const int rows = grid.rowCount();
                const int row = pick(rows + 1);
                if (row < rows && pick(4) == 0) {
                    grid.deleteRows({row});
                    break;
                }
                if (row == rows) {
                    const CalDate d = anyDate();
                    const TimeOfDay in = anyTime();
                    const DateTimeMin out = later(d, in);
                    grid.setValue(row, editor::colTDate, d);
                    grid.setValue(row, editor::colClockIn, in);
                    grid.setValue(row, editor::colDateOut, out.date);
                    grid.setValue(row, editor::colClockOut, out.time);
                } else {
                    const CalDate d = *grid.value(row, editor::colTDate).toDate();
                    switch (pick(5)) {
                    case 0:
                        grid.setValue(row, editor::colTDate, d.addDays(pick(5) - 2));
                        break;
                    case 1:
                        grid.setValue(row, editor::colClockIn, anyTime());
                        break;
                    case 2:
                        grid.setValue(row, editor::colClockOut, pick(4) ? db::Value(anyTime()) : db::Value());
                        break;
                    case 3: // the number of the week before or after typed over the week's own
                        grid.setValue(row, editor::colWeek, WeekNumber(d.addDays(pick(2) ? -7 : 7), s));
                        break;
                    default:
                        grid.setValue(row, editor::colDateOut, d.addDays(pick(2)));
                        break;
                    }
                }
                try {
                    grid.saveRow();
                } catch (const db::DbError&) {
                    grid.cancelRow(); // a shift that ends before it starts, or one that is there already
                }
                break;
            }
            case 6: { // a week of the list archived
                const QStringList entries = weekListEntries(c.db(), s);
                if (entries.isEmpty())
                    break;
                const auto week = archive::weekOfEntry(entries[pick(int(entries.size()))], s);
                ASSERT_TRUE(week);
                const QString path = archive::archivePath(c.dir(), week->first);
                archive::archiveWeek(c.db(), s, path, *week);
                archived[path] = *week;
                break;
            }
            case 7: { // an archived week restored
                if (archived.empty())
                    break;
                const auto it = std::next(archived.begin(), pick(int(archived.size())));
                archive::restoreWeek(c.db(), s, it->first, it->second);
                archived.erase(it);
                break;
            }
            case 8: { // a new rounding unit on the company settings screen
                const int unit = std::array{0, 5, 6, 15}[size_t(pick(4))];
                settings::ApplyRoundTotal(c.db(), c.settings, QString::number(unit), unit);
                break;
            }
            default: // the report screen opened
                ASSERT_TRUE(RecalcHoursWorked(c.db(), s));
                expectComputedFromScratch(c.db(), s);
            }
        }
        ASSERT_TRUE(RecalcHoursWorked(c.db(), s));
        expectComputedFromScratch(c.db(), s);
    }
}
