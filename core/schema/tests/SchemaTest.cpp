#include "core/schema/CompanySchema.h"
#include "core/types/WorkWeek.h"
#include "testing/KillMidWrite.h"
#include "testing/TempCompany.h"

#include <QFile>
#include <QProcess>
#include <random>
#include <gtest/gtest.h>

using namespace plax;

TEST(Schema, HasEveryPermanentTable) {
    test::TempCompany c;
    for (const char* t : {"Employee", "Department", "Schedule", "Schedule Days", "Holidays", "Absence", "Messages",
                          "Registry", "Time Attendance", "Hours Worked"})
        EXPECT_TRUE(c.db().tableExists(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(c.db().columns(QStringLiteral("Employee")).contains(QStringLiteral("Hire Date")));
    EXPECT_TRUE(c.db().columns(QStringLiteral("Employee")).contains(QStringLiteral("Other ID")));
}

TEST(Schema, RulesOfTheColumns) {
    test::TempCompany c;
    auto& d = c.db();
    auto strict = [&](const QString& sql) {
        try {
            d.executeStrict(sql);
        } catch (const db::DbError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Schedule (ScheduleNo) VALUES ('0001')")), 3163);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Schedule (ScheduleNo) VALUES ('1a2')")), 3464);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Schedule (ScheduleNo) VALUES ('001')")), 0);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Department (DepartmentNo) VALUES ('A B')")), 3464);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO [Schedule Days] VALUES ('001', 8, '08:00', '16:00')")), 3464);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO [Schedule Days] VALUES ('001', 2, '08:00', '16:00')")), 0);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO [Schedule Days] VALUES ('001', 2, '09:00', '17:00')")), 3022);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Holidays VALUES ('New Year', '2024-01-01', 1)")), 0);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Holidays VALUES ('Again', '2024-01-01', 1)")), 3022);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Absence VALUES ('e1', '2024-01-02', 1, 'Sick', 8)")), 0);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO Absence VALUES ('E1', '2024-01-02', 1, 'Sick', 8)")), 3022);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO [Hours Worked] (EmpID, TDate, Week) VALUES ('1', '2024-01-02', 1)")), 0);
    EXPECT_EQ(strict(QStringLiteral("INSERT INTO [Hours Worked] (EmpID, TDate, Week) VALUES ('1', '2024-01-02', 1)")),
              3022);
    // An open shift: no clock-out, zero totals, marked for the hours engine.
    d.execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('1', '2024-01-02', 1, '08:00')"));
    auto rs = d.openRecordset(QStringLiteral("SELECT * FROM [Time Attendance]"));
    EXPECT_TRUE(rs["ClockOut"].isNull());
    EXPECT_TRUE(rs["DateOut"].isNull());
    EXPECT_EQ(rs["TotalHrs"].toInt(), 0);
    EXPECT_EQ(rs["TotalMin"].toInt(), 0);
    EXPECT_TRUE(rs["Recalculate"].toBool());
}

TEST(Schema, DemoCompanyIsConsistent) {
    test::TempCompany c;
    c.fillDemo(CalDate::ymd(2024, 6, 12));
    auto& d = c.db();
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT count(*) FROM Employee")).field(0).toInt(), 12);
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT count(*) FROM Employee WHERE Status = 0")).field(0).toInt(), 2);
    // Every punch row is closed and belongs to a known employee.
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance] t LEFT JOIN Employee e "
                                             "ON e.ID = t.EmpID WHERE e.ID IS NULL OR t.ClockOut IS NULL"))
                  .field(0)
                  .toInt(),
              0);
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT count(*) FROM [Schedule Days] WHERE EndTime <= StartTime"))
                  .field(0)
                  .toInt(),
              5);
}

// A file of version 1 holds the week numbers that version gave punches
// before the day start; the upgrade mends those rows and no other.
TEST(Schema, UpgradeGivesEarlyPunchesTheWeekOfTheirWorkDate) {
    const auto company = [](int dayStart) {
        auto c = std::make_unique<test::TempCompany>();
        c->db().executeScript(QStringLiteral("PRAGMA user_version = 1"));
        CompanySettings s;
        s.WorkDay = 2;
        s.setDayStart(TimeOfDay::fromMinutes(dayStart));
        return std::make_pair(std::move(c), s);
    };
    const auto row = [](test::TempCompany& c, const char* date, const char* in, int week) {
        c.db().executeStrict(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, "
                                            "Recalculate) VALUES ('A', ?, ?, ?, 0)"),
                             {QString::fromLatin1(date), week, QString::fromLatin1(in)});
        c.db().executeStrict(
            QStringLiteral("INSERT OR IGNORE INTO [Hours Worked] (EmpID, TDate, Week, [Straight Hrs]) VALUES ('A', ?, ?, 8)"),
            {QString::fromLatin1(date), week});
    };
    const auto state = [](test::TempCompany& c) {
        QStringList out;
        db::Recordset rs = c.db().openRecordset(QStringLiteral(
            "SELECT TDate, ClockIn, Week, Recalculate, (SELECT count(*) FROM [Hours Worked] h WHERE h.EmpID = t.EmpID "
            "AND h.TDate = t.TDate AND h.Week = t.Week) FROM [Time Attendance] t ORDER BY TDate, ClockIn"));
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 w%3 r%4 h%5")
                       .arg(rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString(),
                            rs.field(3).toString(), rs.field(4).toString());
        return out;
    };

    // Day start 06:00: the Monday that starts week 1 of 2027 gave week 0.
    auto [six, sixSettings] = company(6 * 60);
    row(*six, "2026-12-24", "08:00", 52);
    row(*six, "2026-12-28", "03:00", 0);
    row(*six, "2026-12-28", "07:00", 1);
    row(*six, "2026-03-11", "03:00", 0); // a week typed in the editor
    EXPECT_EQ(schema::upgradeCompanyDb(six->db(), sixSettings), 1);
    EXPECT_EQ(state(*six), (QStringList{"2026-03-11 03:00 w0 r0 h1", "2026-12-24 08:00 w52 r0 h1",
                                        "2026-12-28 03:00 w52 r1 h0", "2026-12-28 07:00 w1 r0 h1"}));
    EXPECT_EQ(six->db().openRecordset(QStringLiteral("SELECT count(*) FROM [Hours Worked] WHERE Week = 0"))
                  .field(0).toInt(), 1); // only the typed row's
    EXPECT_EQ(six->db().openRecordset(QStringLiteral("PRAGMA user_version")).field(0).toInt(),
              schema::kSchemaVersion);

    // Day start 00:30: 00:15 on a Monday gave Monday's week (51), on a Sunday
    // the week before (49); both belong to Sunday's week, 50. The rest of
    // the week the Monday row leaves is marked for the hours engine.
    auto [half, halfSettings] = company(30);
    row(*half, "2026-12-13", "00:15", 49);
    row(*half, "2026-12-14", "00:15", 51);
    row(*half, "2026-12-15", "09:00", 51);
    row(*half, "2026-12-22", "09:00", 52);
    EXPECT_EQ(schema::upgradeCompanyDb(half->db(), halfSettings), 2);
    EXPECT_EQ(state(*half), (QStringList{"2026-12-13 00:15 w50 r1 h0", "2026-12-14 00:15 w50 r1 h0",
                                         "2026-12-15 09:00 w51 r1 h1", "2026-12-22 09:00 w52 r0 h1"}));

    // Once upgraded, a file is left alone.
    half->db().executeStrict(QStringLiteral("UPDATE [Time Attendance] SET Week = 51 WHERE TDate = '2026-12-14'"));
    EXPECT_EQ(schema::upgradeCompanyDb(half->db(), halfSettings), 0);
    EXPECT_EQ(half->db().openRecordset(QStringLiteral("SELECT Week FROM [Time Attendance] WHERE TDate = '2026-12-14'"))
                  .field(0).toInt(), 51);
}

// A file of version 2 may hold weeks split with later days counted before
// earlier ones: overtime while fewer than 40 regular hours. The upgrade
// marks the rows of those weeks, and only those, for the hours engine, and
// adds the indexes a new file has; none of the week repair of version 1
// runs (its weeks are those of version 2 already). Once only.
TEST(Schema, UpgradeFromVersion2MarksTheWeeksSplitOutOfDateOrderAndAddsTheIndexes) {
    const auto indexes = [](db::Database& d) {
        QStringList out;
        db::Recordset rs = d.openRecordset(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString() + QLatin1Char(' ') + rs.field(1).toString();
        return out;
    };
    test::TempCompany fresh, c;
    c.db().executeScript(QStringLiteral("DROP INDEX TimeAttendance_Date; DROP INDEX TimeAttendance_MultiDay; "
                                        "DROP INDEX Absence_Date; PRAGMA user_version = 2;"));
    ASSERT_NE(indexes(c.db()), indexes(fresh.db()));
    CompanySettings s;
    s.WorkDay = 2;
    s.setDayStart(*TimeOfDay::fromHm(6, 0));
    const auto row = [&](const char* emp, CalDate d, const char* in, int week, int minutes, double straight,
                         double overtime) {
        const QString id = QString::fromLatin1(emp);
        c.db().executeStrict(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, TotalHrs, "
                                            "TotalMin, Recalculate) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                             {id, d, week, QString::fromLatin1(in), minutes / 60, minutes % 60});
        c.db().executeStrict(QStringLiteral("INSERT INTO [Hours Worked] (EmpID, TDate, Week, [Straight Hrs], "
                                            "[OT Hrs]) VALUES (?, ?, ?, ?, ?)"),
                             {id, d, week, straight, overtime});
    };
    // Five days of 9 hours: the Monday split last (35 + 10), or the week in
    // date order (40 + 5).
    const auto nineHourWeek = [&](const char* emp, CalDate mon, bool mondayLast) {
        for (int d = 0; d < 5; ++d) {
            const bool over = d == 4 || (mondayLast && d == 0);
            row(emp, mon.addDays(d), "08:00", WeekNumber(mon, s), 9 * 60, over ? 4 : 9, over ? 5 : 0);
        }
    };
    const CalDate mon = CalDate::ymd(2024, 1, 8); // week 2
    // A split out of order, B in order; the 03:00 shift on the next Monday
    // is still the week's.
    for (const char* emp : {"A", "B"}) {
        nineHourWeek(emp, mon, emp[0] == 'A');
        row(emp, mon.addDays(7), "03:00", 2, 60, 0, 1);
    }
    // C: 8 h 20 a day, 40 regular hours to a rounding error and 1.67 over.
    const double h = 25.0 / 3;
    for (int d = 0; d < 5; ++d)
        row("C", mon.addDays(d), "08:00", 2, 500, d < 4 ? h : 40 - 4 * h, d < 4 ? 0 : 5 * h - 40);
    // D: a week of 40 + 5 in date order, then next Monday's day shift, the
    // first of week 3, stored as overtime.
    nineHourWeek("D", mon, false);
    row("D", mon.addDays(7), "08:00", 3, 2 * 60, 0, 2);
    // E: the week of New Year 2027 (28 December to 1 January, week 1) in
    // date order, its Friday in the new year; the week after it out of
    // order.
    nineHourWeek("E", CalDate::ymd(2026, 12, 28), false);
    nineHourWeek("E", CalDate::ymd(2027, 1, 4), true);
    // F: week 0 on the Monday that starts week 1 of 2027: what version 1
    // gave, but in a file of version 2 a week typed in the editor.
    row("F", CalDate::ymd(2026, 12, 28), "03:00", 0, 60, 1, 0);

    EXPECT_EQ(schema::upgradeCompanyDb(c.db(), s), 0);
    const auto marked = [&] {
        return c.db()
            .openRecordset(QStringLiteral("SELECT group_concat(EmpID || ' ' || TDate, ', ') FROM (SELECT * FROM "
                                          "[Time Attendance] WHERE Recalculate <> 0 ORDER BY EmpID, TDate)"))
            .field(0)
            .toString()
            .toStdString();
    };
    EXPECT_EQ(marked(), "A 2024-01-08, A 2024-01-09, A 2024-01-10, A 2024-01-11, A 2024-01-12, A 2024-01-15, "
                        "D 2024-01-15, E 2027-01-04, E 2027-01-05, E 2027-01-06, E 2027-01-07, E 2027-01-08");
    EXPECT_EQ(indexes(c.db()), indexes(fresh.db()));
    EXPECT_EQ(c.db().openRecordset(QStringLiteral("SELECT Week FROM [Time Attendance] WHERE EmpID = 'F'")).field(0).toInt(),
              0);
    EXPECT_EQ(c.db().openRecordset(QStringLiteral("PRAGMA user_version")).field(0).toInt(), schema::kSchemaVersion);
    // Once: the marks the hours engine clears are not set again.
    c.db().executeStrict(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 0"));
    EXPECT_EQ(schema::upgradeCompanyDb(c.db(), s), 0);
    EXPECT_EQ(marked(), "");
}

// The program ended (kill -9) at points through its start's upgrade of a
// file of version 2 (ten thousand shifts, a week in three split out of
// date order): its next start finds the file whole and brings it to where
// an upgrade not cut short brings it, with every row once.
TEST(Schema, AKillDuringTheUpgradeLeavesTheFileWholeForTheNextStart) {
    test::TempCompany c;
    c.db().executeScript(QStringLiteral("DROP INDEX TimeAttendance_Date; DROP INDEX TimeAttendance_MultiDay; "
                                        "DROP INDEX Absence_Date; PRAGMA user_version = 2;"));
    {
        db::Database::Transaction tx(c.db());
        db::Query shift = c.db().prepare(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, "
                                                        "ClockIn, DateOut, ClockOut, TotalHrs, Recalculate) "
                                                        "VALUES (?, ?, ?, '08:00', ?, '17:00', 9, 0)"));
        db::Query hours = c.db().prepare(QStringLiteral(
            "INSERT INTO [Hours Worked] (EmpID, TDate, Week, [Straight Hrs], [OT Hrs]) VALUES (?,?,?,?,?)"));
        const CalDate first = CalDate::ymd(2023, 1, 2);
        for (int e = 0; e < 100; ++e)
            for (int w = 0; w < 20; ++w)
                for (int d = 0; d < 5; ++d) {
                    const CalDate day = first.addDays(7 * w + d);
                    const bool over = d == 4 || (d == 0 && (e + w) % 3 == 0); // Monday split last
                    const QString id = QString::number(1000 + e);
                    shift.execute({id, day, WeekNumber(day, CompanySettings{}), day});
                    hours.execute({id, day, WeekNumber(day, CompanySettings{}), over ? 4 : 9, over ? 5 : 0});
                }
        tx.commit();
    }
    c.handle().reset();
    const QString v2 = c.path() + QStringLiteral(".v2");
    ASSERT_TRUE(QFile::copy(c.path(), v2));
    const auto start = [](const QString& path) {
        return QProcess::execute(QStringLiteral(PLAX_UPGRADE_CHILD), {path}) == 0;
    };
    const auto state = [](const QString& path) {
        auto db = db::Database::open(path);
        QString out = db->openRecordset(QStringLiteral("PRAGMA integrity_check")).field(0).toString();
        for (const char* sql :
             {"PRAGMA user_version", "SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'index'",
              "SELECT count(*) FROM [Time Attendance] WHERE Recalculate <> 0",
              "SELECT group_concat(EmpID || TDate || Week || ClockIn || Recalculate, ',') FROM "
              "(SELECT * FROM [Time Attendance] ORDER BY EmpID, TDate, ClockIn)",
              "SELECT group_concat(EmpID || TDate || Week || [Straight Hrs] || [OT Hrs], ',') FROM "
              "(SELECT * FROM [Hours Worked] ORDER BY EmpID, TDate, Week)"})
            out += QLatin1Char('|') + db->openRecordset(QString::fromLatin1(sql)).field(0).toString();
        return out;
    };
    ASSERT_TRUE(start(c.path()));
    const QString upgraded = state(c.path());
    ASSERT_TRUE(upgraded.startsWith(QStringLiteral("ok|%1|").arg(schema::kSchemaVersion)))
        << upgraded.left(200).toStdString();

    for (const qint64 at : {qint64(4096), qint64(64 * 1024), qint64(512 * 1024)}) {
        QFile::remove(c.path());
        ASSERT_TRUE(QFile::copy(v2, c.path()));
        QString why;
        ASSERT_TRUE(test::killMidWrite(QStringLiteral(PLAX_UPGRADE_CHILD), {c.path()}, at, &why))
            << why.toStdString();
        ASSERT_TRUE(start(c.path())) << at;
        EXPECT_TRUE(state(c.path()) == upgraded) << "killed after " << at << " bytes";
    }
}

// The multi-day index holds exactly the shifts whose clock-out date lies
// two days or more after their date as julianday() counts the days, over
// month and year ends, leap days and centuries.
TEST(Schema, MultiDayIndexHoldsTheShiftsOfTwoDaysOrMore) {
    test::TempCompany c;
    auto& d = c.db();
    const QString condition = schema::indexCondition(QStringLiteral("TimeAttendance_MultiDay"));
    ASSERT_FALSE(condition.isEmpty());
    std::mt19937 random(42);
    const CalDate first = CalDate::ymd(1, 1, 1);
    {
        db::Database::Transaction tx(d);
        db::Query add = d.prepare(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, DateOut, "
                                                 "ClockOut) VALUES (?, ?, 1, '08:00', ?, '09:00')"));
        for (int i = 0; i < 4000; ++i) {
            // Dates near the ends of months and years, some in centuries
            // that are no leap years.
            const int year = i % 4 == 0 ? int(random() % 9999) + 1 : 1896 + int(random() % 210);
            const CalDate monthEnd = CalDate::ymd(year, int(random() % 12) + 1, 1).addDays(-1);
            const CalDate in = monthEnd.addDays(int(random() % 5) - 2);
            if (in < first)
                continue;
            add.execute({QString::number(i), in, in.addDays(int(random() % 5) - 1)});
        }
        tx.commit();
    }
    const auto ids = [&d](const QString& sql) {
        QStringList out;
        db::Recordset rs = d.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        out.sort();
        return out;
    };
    const QStringList byIndex = ids(QStringLiteral("SELECT EmpID FROM [Time Attendance] INDEXED BY "
                                                   "TimeAttendance_MultiDay WHERE ") + condition);
    EXPECT_EQ(byIndex, ids(QStringLiteral("SELECT EmpID FROM [Time Attendance] WHERE ") +
                           db::sql::daysBetween(QStringLiteral("TDate"), QStringLiteral("DateOut")) +
                           QStringLiteral(" > 1")));
    EXPECT_GT(byIndex.size(), 500);
}

TEST(Schema, ProgramsLinkSqlcipherOnly) {
    const QString bin = QStringLiteral(PLAX_PROGRAM_DIR) + QStringLiteral("/mkcompany");
    if (!QFile::exists(bin))
        GTEST_SKIP() << "mkcompany not built";
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {bin});
    ASSERT_TRUE(ldd.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("libsqlcipher")));
    EXPECT_FALSE(out.contains(QStringLiteral("libsqlite3")));
}
