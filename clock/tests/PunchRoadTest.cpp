// The punch road at the clock window: typed IDs, the schedule test, the
// recorded rows and the texts shown, on a real company file at set moments.
#include "ClockFixture.h"

#include <QFile>
#include <QListWidget>

using namespace plax;
using namespace plax::test;

namespace {
// Day numbers as stored in TheDay of [Schedule Days], counting Sunday as 1, so Monday is 2 and
// Saturday is 7.
constexpr int Sunday = 1, Monday = 2, Saturday = 7;
// Each confirmation's first line ends in CR LF, and the text of the employee's message row follows
// it. With no such row, nothing follows.
const QString kCrLf = QStringLiteral("\r\n");

// One [Time Attendance] row as the tests compare it. Dates are text in the form 2024-01-08 and
// times are 09:00. The total is split into hours and minutes, so tests compare hrs * 60 + min.
struct Row {
    QString empId, tdate, clockIn, dateOut, clockOut;
    int hrs = 0, min = 0, week = 0;
    bool recalc = false;
};
} // namespace

class PunchRoad : public ClockTest {
protected:
    // Every row, in order of work date and then clock-in time, so r[0] is the earliest punch. In
    // the New Year test, K1's 22:00 row on 31 December comes before L2's 23:58 row, and both come
    // before the 1 January row.
    std::vector<Row> rows() {
        std::vector<Row> out;
        auto rs = db().openRecordset(QStringLiteral("SELECT * FROM [Time Attendance] ORDER BY TDate, ClockIn"));
        for (; !rs.eof(); rs.moveNext())
            out.push_back({rs["EmpID"].toString(), rs["TDate"].toString(), rs["ClockIn"].toString(),
                           rs["DateOut"].toString(), rs["ClockOut"].toString(), int(rs["TotalHrs"].toInt()),
                           int(rs["TotalMin"].toInt()), int(rs["Week"].toInt()), rs["Recalculate"].toBool()});
        return out;
    }
};

// An inactive employee, an unknown ID and an empty box are each refused the same way: one beep and
// a cleared box, with no row, no log line and no message box.
TEST_F(PunchRoad, UnknownAndInactiveIdsAreRefused) {
    employee("1001", "Anna", QStringLiteral("000"), std::nullopt, false);
    openWindow();
    for (const char* id : {"999", "1001", ""}) {
        const int beeps = boxes.beeps;
        punch(QLatin1String(id));
        EXPECT_EQ(window->lastMessage(), "*****  Invalid ID!  *****") << id;
        EXPECT_EQ(boxes.beeps, beeps + 1);
        EXPECT_EQ(window->txtID()->text(), "");
    }
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(window->lstLog()->count(), 0);
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(PunchRoad, ClockInAndOutWithMessageLogAndRoundedTotal) {
    // RoundTotal 15 brings the stored total to a multiple of 15 minutes.
    setting("Company Settings", "RoundTotal", "15");
    message("001", "Staff meeting at 3.");
    employee("A7", "Anna", QStringLiteral("000"), QStringLiteral("001"));
    openWindow();

    setNow(2024, 1, 8, 9, 0, 42); // seconds never reach the database
    punch("A7");
    // Employee A7's MsgNo 001 selects the Messages row whose text follows the CR LF.
    EXPECT_EQ(window->lastMessage(), "Thanks Anna.  Clocked In Sucessfully." + kCrLf + "Staff meeting at 3.");
    setNow(2024, 1, 8, 17, 7, 59);
    punch("A7");
    EXPECT_EQ(window->lastMessage(), "Thanks Anna.  Clocked Out Sucessfully." + kCrLf + "Staff meeting at 3.");

    ASSERT_EQ(window->lstLog()->count(), 2);
    // Log lines read ID, name, date as MM/DD/YY, and minute. So 01/08/24 is 8 January, and
    // 17:07:59 shows as 17:07.
    EXPECT_EQ(window->lstLog()->item(0)->text(), "A7, Anna, 01/08/24, 09:00 - Clocked In");
    EXPECT_EQ(window->lstLog()->item(1)->text(), "A7, Anna, 01/08/24, 17:07 - Clocked Out");
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].clockIn, "09:00");
    EXPECT_EQ(r[0].dateOut, "2024-01-08");
    EXPECT_EQ(r[0].clockOut, "17:07");
    EXPECT_EQ(r[0].hrs, 8); // 487 minutes round to 480
    EXPECT_EQ(r[0].min, 0);
    // Closing the row sets its Recalculate flag.
    EXPECT_TRUE(r[0].recalc);
    EXPECT_EQ(boxes.beeps, 0);
}

// A second Enter in the same minute finds the punch already there. At 09:00 and again at 12:00 it
// shows "record exists" and adds nothing, leaving one row and two log lines.
TEST_F(PunchRoad, TwoEntersInOneMinuteRecordOnePunch) {
    employee("B2", "Ben", QStringLiteral("000"));
    openWindow();
    punch("B2");
    punch("B2");
    EXPECT_EQ(window->lastMessage(), "Clock In/Out record exists!" + kCrLf);
    setNow(2024, 1, 8, 12, 0);
    punch("B2");
    punch("B2"); // the clock-out minute as well
    EXPECT_EQ(window->lastMessage(), "Clock In/Out record exists!" + kCrLf);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(window->lstLog()->count(), 2);
}

// The lookup ignores case, so typed "AB12" finds "ab12". The row and the current employee keep the
// ID as typed. MsgNo 042 has no Messages row, so nothing follows the CR LF.
TEST_F(PunchRoad, IdInOtherCaseIsFoundAndRecordedAsTyped) {
    employee("ab12", "Cleo", QStringLiteral("000"), QStringLiteral("042")); // no such message row
    openWindow();
    punch("AB12");
    EXPECT_EQ(window->lastMessage(), "Thanks Cleo.  Clocked In Sucessfully." + kCrLf);
    EXPECT_EQ(window->currentEmployee().EmpID, "AB12");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].empId, "AB12");
}

// GraceP 10 widens each scheduled window by ten minutes. Dora's Monday 08:00 start refuses 07:49,
// eleven minutes early, and allows 07:50. Sam's shift ending 06:00 allows 06:10 and refuses 06:11.
// Schedule "000" allows any moment, and an employee with no schedule number is refused with a
// beep.
TEST_F(PunchRoad, ScheduleDecidesWhoMayPunch) {
    setting("Company Settings", "GraceP", "10");
    message("001", "See HR.");
    employee("N0", "Nora", QStringLiteral("000"));
    employee("NS", "Ned", std::nullopt, QStringLiteral("001")); // no schedule number at all
    employee("D1", "Dora", QStringLiteral("001"), QStringLiteral("001"));
    employee("S7", "Sam", QStringLiteral("007"));
    scheduleDay("001", Monday, "08:00", "17:00");
    scheduleDay("007", Saturday, "22:00", "06:00");
    openWindow();

    setNow(2024, 1, 7, 3, 0); // Sunday night
    punch("N0");               // "000" is never tested
    EXPECT_EQ(window->lastMessage(), "Thanks Nora.  Clocked In Sucessfully." + kCrLf);

    setNow(2024, 1, 8, 12, 0);
    const int beeps = boxes.beeps;
    punch("NS");
    EXPECT_EQ(window->lastMessage(), "********** NOT SCHEDULED! **********" + kCrLf + "See HR.");
    EXPECT_EQ(boxes.beeps, beeps + 1);

    setNow(2024, 1, 8, 7, 49);
    punch("D1");
    EXPECT_EQ(window->lastMessage(), "********** NOT SCHEDULED! **********" + kCrLf + "See HR.");
    setNow(2024, 1, 8, 7, 50);
    punch("D1");
    EXPECT_EQ(window->lastMessage(), "Thanks Dora.  Clocked In Sucessfully." + kCrLf + "See HR.");

    // Saturday's overnight shift, seen from Sunday morning.
    setNow(2024, 1, 7, 6, 10);
    punch("S7");
    EXPECT_EQ(window->lastMessage(), "Thanks Sam.  Clocked In Sucessfully." + kCrLf);
    setNow(2024, 1, 7, 6, 11);
    punch("S7");
    EXPECT_EQ(window->lastMessage(), "********** NOT SCHEDULED! **********" + kCrLf);
    // Nora, Dora and Sam's first punch make three rows. Ned, Dora at 07:49 and Sam at 06:11 add
    // none.
    EXPECT_EQ(rowCount(), 3);
    (void)Sunday;
}

// With the work day starting at midnight, Tuesday 06:00 is a different work day from Monday 22:00.
// The second punch therefore opens a new row instead of closing the first, leaving two open rows.
TEST_F(PunchRoad, NightShiftIsNotClosedAcrossMidnightWithDayStartAtMidnight) {
    employee("E1", "Eve", QStringLiteral("000"));
    openWindow();
    setNow(2024, 1, 8, 22, 0);
    punch("E1");
    setNow(2024, 1, 9, 6, 0);
    punch("E1");
    EXPECT_EQ(window->lastMessage(), "Thanks Eve.  Clocked In Sucessfully." + kCrLf);
    EXPECT_EQ(rowCount("ClockOut IS NULL"), 2);
}

TEST_F(PunchRoad, DayStartFiveClosesMondayNightOnTuesdayMorning) {
    // WorkDay 2 starts weeks on Monday by the day numbers above.
    setting("Company Settings", "WorkDay", "2");
    setting("Company Settings", "DayStartTime", "05:00");
    // RoundTotal 0 leaves the total exact: 22:00 to 03:00 is 300 minutes.
    setting("Company Settings", "RoundTotal", "0");
    employee("F1", "Finn", QStringLiteral("000"));
    openWindow();
    setNow(2024, 1, 8, 22, 0);
    punch("F1");
    // Before the 05:00 day start, Tuesday 03:00 still belongs to Monday's work day, so it closes
    // Monday's row. DateOut then records the next calendar date.
    setNow(2024, 1, 9, 3, 0);
    punch("F1");
    EXPECT_EQ(window->lastMessage(), "Thanks Finn.  Clocked Out Sucessfully." + kCrLf);
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].tdate, "2024-01-08");
    EXPECT_EQ(r[0].dateOut, "2024-01-09");
    EXPECT_EQ(r[0].clockOut, "03:00");
    EXPECT_EQ(r[0].hrs * 60 + r[0].min, 300);
}

TEST_F(PunchRoad, ANightShiftIsClosedAcrossTheFirstDayOfAWeek) {
    setting("Company Settings", "RoundTotal", "0");
    employee("F1", "Finn", QStringLiteral("000"));
    // Day start 05:00: Monday 28 December 2026 starts week 1 of 2027, and its
    // 03:00 belongs to Sunday's work day in week 52. Day start 00:30: Monday
    // 14 December 00:15 belongs to Sunday the 13th's work day and week.
    const struct {
        const char* dayStart;
        int day, outHour, outMinute, week, minutes;
    } nights[] = {{"05:00", 27, 3, 0, 52, 300}, {"00:30", 13, 0, 15, 50, 135}};
    for (const auto& n : nights) {
        setting("Company Settings", "DayStartTime", QString::fromLatin1(n.dayStart));
        // The window is opened anew after each DayStartTime change, so each case runs on a freshly
        // loaded window.
        openWindow();
        setNow(2026, 12, n.day, 22, 0);
        punch("F1");
        setNow(2026, 12, n.day + 1, n.outHour, n.outMinute);
        punch("F1");
        EXPECT_EQ(window->lastMessage(), "Thanks Finn.  Clocked Out Sucessfully." + kCrLf) << n.dayStart;
        const auto r = rows();
        ASSERT_EQ(r.size(), 1u) << n.dayStart;
        EXPECT_EQ(r[0].week, n.week);
        EXPECT_EQ(r[0].hrs * 60 + r[0].min, n.minutes);
        // Emptying the table lets the next case again expect exactly one row.
        db().execute(QStringLiteral("DELETE FROM [Time Attendance]"));
    }
}

// An 08:30 punch after a 09:00 one on the same day becomes the clock-in, and 09:00 becomes the
// clock-out. That gives 30 minutes, and the log names the 08:30 punch as Clocked In.
TEST_F(PunchRoad, AForgottenEarlierPunchTurnsTheRow) {
    employee("G1", "Gus", QStringLiteral("000"));
    openWindow();
    punch("G1"); // 09:00
    setNow(2024, 1, 8, 8, 30);
    punch("G1");
    EXPECT_EQ(window->lastMessage(), "Thanks Gus.  Clocked In Sucessfully." + kCrLf);
    EXPECT_EQ(window->lstLog()->item(1)->text(), "G1, Gus, 01/08/24, 08:30 - Clocked In");
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].clockIn, "08:30");
    EXPECT_EQ(r[0].clockOut, "09:00");
    EXPECT_EQ(r[0].hrs * 60 + r[0].min, 30);
}

TEST_F(PunchRoad, AFailedRecordShowsTheErrorBoxAndKeepsTheId) {
    employee("H1", "Hal", QStringLiteral("000"));
    openWindow();
    // Renaming the table makes the punch's write fail, while the employee lookup still works.
    db().execute("ALTER TABLE [Time Attendance] RENAME TO Hidden");
    punch("H1");
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "An error occurred.  Please try again!");
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 3078"); // the engine's "no such table"
    EXPECT_EQ(window->txtID()->text(), "H1");
    EXPECT_EQ(window->lstLog()->count(), 0);

    db().execute("ALTER TABLE Hidden RENAME TO [Time Attendance]");
    // The ID kept in the box is sent again as it stands.
    QTest::keyClick(window->txtID(), Qt::Key_Return); // the same ID again
    EXPECT_EQ(window->lastMessage(), "Thanks Hal.  Clocked In Sucessfully." + kCrLf);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(PunchRoad, ABusyDatabaseIsWaitedFor) {
    employee("J1", "Jo", QStringLiteral("000"));
    openWindow();
    // TearDown puts this wait back to 250 ms.
    clk::frmClock::setPunchWaitMs(60 * 1000); // however slow the machine, the punch waits
    // The office program holds a write for a moment.
    OtherWriter office(company->path());
    // The lock is held 400 ms, well inside the punch's wait, so the punch waits and writes instead
    // of being kept.
    office.releaseIn(std::chrono::milliseconds(400));
    punch("J1");
    office.join();
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(window->lastMessage(), "Thanks Jo.  Clocked In Sucessfully." + kCrLf);
    EXPECT_EQ(rowCount(), 1);
}

// The office holds the lock longer than a punch waits, over midnight of New
// Year's Eve: IDs typed in a row are kept and answered at once, without a
// box. Closing asks first (No keeps the terminal, Yes ends it); started
// again, the terminal writes each punch at its minute, in the week of its
// date.
TEST_F(PunchRoad, TypedPunchesKeptOverNewYearAndAClosedTerminalLandAtTheirMinute) {
    // WorkDay 4 starts weeks on Wednesday, which is what puts 31 December 2024 in week 53 and 1
    // January 2025 in week 1.
    setting("Company Settings", "WorkDay", "4"); // weeks from Wednesday: 1 January 2025 starts week 1
    setting("Company Settings", "RoundTotal", "0");
    employee("K1", "Kai", QStringLiteral("000"));
    employee("L2", "Lou", QStringLiteral("000"));
    openWindow();
    setNow(2024, 12, 31, 22, 0);
    // This row is written before the lock is taken, and it is the only row present until the
    // terminal is started again.
    punch("K1"); // an open shift to close
    OtherWriter office(company->path());
    setNow(2024, 12, 31, 23, 58);
    punch("K1");
    // Under the lock, the punch is kept and answered with "Punch taken" and its minute, and the
    // box is cleared for the next ID.
    EXPECT_EQ(window->lastMessage(), "Thanks Kai.  Punch taken at 23:58." + kCrLf);
    EXPECT_EQ(window->txtID()->text(), "");
    punch("L2");
    setNow(2025, 1, 1, 0, 2);
    punch("K1");
    EXPECT_TRUE(boxes.messages.empty()) << boxes.texts().join(" / ").toStdString();
    EXPECT_EQ(window->lastMessage(), "Thanks Kai.  Punch taken at 00:02." + kCrLf);
    EXPECT_EQ(window->keptPunches().size(), 3);

    // The first close is answered No and keeps the window. The second is answered Yes and ends the
    // program, which SetUp's handler only notes.
    boxes.answers = {ui::Answer::No, ui::Answer::Yes};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(programEnded());
    window->close();
    EXPECT_TRUE(programEnded());
    ASSERT_EQ(boxes.messages.size(), 2u);
    // The second box lists the kept punches; these are the last two of them.
    EXPECT_TRUE(boxes.messages[1].text.contains("L2, Lou, 12/31/24, 23:58\r\nK1, Kai, 01/01/25, 00:02\r\n"));
    office.release();
    office.join();
    // A closed terminal writes none of its kept punches, even once the lock is free.
    EXPECT_EQ(rowCount(), 1);

    window.reset();
    setNow(2025, 1, 1, 0, 5);
    openWindow();
    // The new window takes the punches left on the disk and writes each at its own minute and
    // date.
    waitUntil([&] { return window->keptPunches().empty(); });
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].clockOut, "23:58");
    // K1's open row closes at 23:58: 22:00 to 23:58 is 118 minutes.
    EXPECT_EQ(r[0].hrs * 60 + r[0].min, 118);
    EXPECT_EQ((std::pair{r[1].empId, r[1].clockIn}), (std::pair{QString("L2"), QString("23:58")}));
    EXPECT_EQ((std::pair{r[2].empId, r[2].tdate}), (std::pair{QString("K1"), QString("2025-01-01")}));
    EXPECT_EQ(r[2].clockIn, "00:02");
    EXPECT_EQ((std::vector{r[0].week, r[1].week, r[2].week}), (std::vector{53, 53, 1}));
    ASSERT_EQ(window->lstLog()->count(), 3);
    EXPECT_EQ(window->lstLog()->item(0)->text(), "K1, Kai, 12/31/24, 23:58 - Clocked Out");
    EXPECT_EQ(window->lstLog()->item(2)->text(), "K1, Kai, 01/01/25, 00:02 - Clocked In");
    // Writing the left-over punches raises no box.
    EXPECT_EQ(boxes.messages.size(), 2u);
}

TEST_F(PunchRoad, ADatabaseThatDisappearsGivesTheErrorBoxUntilItIsBack) {
    employee("L1", "Lea", QStringLiteral("000"));
    openWindow();
    const QString path = company->path();
    const QString away = path + ".away";
    // With the file moved away, the punch fails, shows a box whose title ends in 3024, and leaves
    // the ID in place.
    ASSERT_TRUE(QFile::rename(path, away));
    punch("L1");
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.messages[0].title.endsWith("3024")) << boxes.messages[0].title.toStdString();
    EXPECT_EQ(window->txtID()->text(), "L1");

    ASSERT_TRUE(QFile::rename(away, path));
    QTest::keyClick(window->txtID(), Qt::Key_Return);
    EXPECT_EQ(window->lastMessage(), "Thanks Lea.  Clocked In Sucessfully." + kCrLf);
    // A connection of its own confirms the row is in the file at the path, which is now back in
    // place.
    auto fresh = db::Database::open(path);
    EXPECT_EQ(fresh->openRecordset("SELECT count(*) FROM [Time Attendance]").field(0).toInt(), 1);
}

TEST_F(PunchRoad, AFileReplacedInItsPlaceIsOpenedAfresh) {
    employee("M1", "Mo", QStringLiteral("000"));
    openWindow();
    punch("M1");
    const QString path = company->path();
    const QString copy = path + ".restored";
    // The checkpoint moves the write-ahead log into the main file, so the copy holds the 09:00
    // row.
    db().executeScript("PRAGMA wal_checkpoint(TRUNCATE);");
    ASSERT_TRUE(QFile::copy(path, copy));
    {
        auto restored = db::Database::open(copy);
        // A marker row that exists only in the copy, so the check below shows which file received
        // the punch.
        restored->execute("INSERT INTO Registry (RegKey, RegField, RegValue) VALUES ('Restored', 'x', 'y')");
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));

    setNow(2024, 1, 8, 12, 0);
    // This punch closes the 09:00 row in the replaced file. Both the marker and the 12:00
    // clock-out are seen through a connection of its own.
    punch("M1");
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(window->lastMessage(), "Thanks Mo.  Clocked Out Sucessfully." + kCrLf);
    auto fresh = db::Database::open(path);
    EXPECT_EQ(fresh->openRecordset("SELECT count(*) FROM Registry WHERE RegKey = 'Restored'").field(0).toInt(), 1);
    EXPECT_EQ(fresh->openRecordset("SELECT count(*) FROM [Time Attendance] WHERE ClockOut = '12:00'").field(0).toInt(),
              1);
}
