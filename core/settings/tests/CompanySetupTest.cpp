/*
 * Tests the company setup screen from loading the stored settings to saving them. Each test edits
 * the screen state `st`, calls save, and checks three things: the Registry rows written, the
 * settings `s` in force, and the message boxes recorded by `answers`, whose scripted answers stand
 * in for the user. A fresh company starts with rounding 5, grace 0, wages on, day start 00:00 and
 * a Monday week. The hooks capture the main caption and the stored database location in place of
 * the real program.
 */
#include "core/settings/CompanySetup.h"
#include "Fixture.h"
#include "core/common/Settings.h"
#include "platform/ui/Dialogs.h"
#include "testing/KillMidWrite.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace plax;
using namespace plax::settings;
using namespace plax::settings::fixture;

namespace {

// 2024-01-08 is a Monday, the stored week start, so shifts on it keep their week under the default
// settings.
const CalDate kMon = CalDate::ymd(2024, 1, 8);
const QString kRoundQuestion =
    QStringLiteral("You have changed the rounding value.\rTotal time will be updated.");
const QString kWeekQuestion =
    QStringLiteral("You have changed the week start day. \rThe database tables will be updated.");
const QString kDayQuestion =
    QStringLiteral("You have changed the day start time. \rThe database tables will be updated.");

// The fixture gives every test a temporary company file, an empty Registry and the settings of
// "Acme" as loaded from a file at "/data/Company07.mdb".
class CompanySetup : public ::testing::Test {
  protected:
    void SetUp() override {
        s.CompanyName = "Acme";
        st = LoadCompanySetup(s, "/data/Company07.mdb");
        hooks.setMainCaption = [this](const QString& c) { caption = c; };
        // Returning `storeWorks` lets a test make storing the location fail without touching the
        // file system.
        hooks.saveDatabaseLocation = [this](const QString& p) {
            storedPath = p;
            return storeWorks;
        };
    }
    void save() { SaveCompanySetup(co.db(), s, st, hooks); }
    int registryRows() { return count(co.db(), "SELECT count(*) FROM Registry"); }

    ::plax::test::TempCompany co;
    ui::ScriptedResponder answers;
    CompanySettings s;
    CompanySetupState st;
    CompanySetupHooks hooks;
    QString caption, storedPath;
    bool storeWorks = true;
};

// Saving with nothing changed must be a no-op: no Registry row, no message and no caption update.
TEST_F(CompanySetup, LoadShowsTheSettingsAndNothingCountsAsChanged) {
    EXPECT_EQ(st.companyName, "Acme");
    EXPECT_EQ(st.workWeekText(), "Monday");
    EXPECT_EQ(st.roundTotal, "5");
    EXPECT_EQ(st.graceP, "0");
    EXPECT_EQ(st.includeWagesTag, "1");
    EXPECT_EQ(st.dayStartTag, "00:00");
    EXPECT_FALSE(st.anyChanged());

    save();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(registryRows(), 0);
    EXPECT_TRUE(caption.isEmpty());
}

// Three values change but only two Registry rows appear, because the location goes through the
// hook, not the Registry.
TEST_F(CompanySetup, NameWagesAndLocationAreWrittenWithTheirSideEffects) {
    st.companyName = "O'Brien & Sons";
    st.includeWages = 0;
    st.dataFile = "/elsewhere/Company07.mdb";
    save();
    EXPECT_EQ(regValue(co.db(), "Company Settings", "CompanyName"), "O'Brien & Sons");
    EXPECT_EQ(s.CompanyName, "O'Brien & Sons");
    EXPECT_EQ(caption, "O'Brien & Sons --- Zelto Time & Attendance Management System ");
    EXPECT_EQ(regValue(co.db(), "Company Settings", "IncludeWages"), "0");
    EXPECT_FALSE(s.IncludeWages);
    EXPECT_EQ(storedPath, "/elsewhere/Company07.mdb");
    EXPECT_EQ(answers.texts(),
              QStringList{"Database location has changed. You need to restart the application in "
                          "order for the changes to take effect."});
    EXPECT_EQ(answers.last()->icon, ui::Icon::None);
    EXPECT_FALSE(st.anyChanged());

    // Saving the same values again writes nothing more.
    save();
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(registryRows(), 2);
}

// When the hook reports failure, no restart notice is shown and the location still counts as
// changed.
TEST_F(CompanySetup, LocationThatCouldNotBeStoredGivesNoRestartNotice) {
    storeWorks = false;
    st.dataFile = "/nowhere/x.mdb";
    save();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_TRUE(st.dataFileChanged()) << "the close question still offers it";
}

// Each bad value yields both messages in one save, in that order, and neither setting nor the
// Registry moves.
TEST_F(CompanySetup, InvalidRoundingAndGraceAreRefusedAndStayChanged) {
    for (const char* typed : {"60", "-1", "59.5"}) {
        st.roundTotal = typed;
        st.graceP = typed;
        answers.messages.clear();
        save();
        EXPECT_EQ(answers.texts(), (QStringList{"Invalid rounding value.", "Invalid grace period."}))
            << typed;
        EXPECT_EQ(answers.messages.front().icon, ui::Icon::Information);
        EXPECT_EQ(s.RoundTotal, 5);
        EXPECT_EQ(s.GraceP, 0);
        EXPECT_TRUE(st.roundTotalChanged());
        EXPECT_TRUE(st.anyChanged());
    }
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(CompanySetup, RoundingIsWrittenAsTypedAndItsUnitIsTheRoundedNumber) {
    // A shift from 08:00 to 16:07 lasts 487 minutes; its stored totals of 8 h 5 min are what
    // rounding to 5 gives.
    addShift(co.db(), "A", kMon, "08:00", kMon, "16:07", 2, 8, 5);
    answers.answers = {ui::Answer::Cancel};
    st.roundTotal = "7.5";
    save();
    // Cancel refuses only the recompute: the typed text is saved and the rounded unit 8 put in
    // force, while the rows keep their totals.
    EXPECT_EQ(regValue(co.db(), "Company Settings", "RoundTotal"), "7.5");
    EXPECT_EQ(s.RoundTotal, 8);
    EXPECT_EQ(answers.texts(), QStringList{kRoundQuestion});
    EXPECT_EQ(answers.last()->buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(count(co.db(), "SELECT TotalMin FROM [Time Attendance]"), 5) << "Cancel keeps the old totals";
    EXPECT_EQ(count(co.db(), "SELECT Recalculate FROM [Time Attendance]"), 0);

    st.roundTotal = "abc"; // no number: rounding off, and accepted
    save();                // OK
    EXPECT_EQ(regValue(co.db(), "Company Settings", "RoundTotal"), "abc");
    EXPECT_EQ(s.RoundTotal, 0);
    // With rounding off the shift's full 487 minutes are stored and the row is flagged for
    // recalculation.
    EXPECT_EQ(count(co.db(), "SELECT TotalHrs * 60 + TotalMin FROM [Time Attendance]"), 487);
    EXPECT_EQ(count(co.db(), "SELECT Recalculate FROM [Time Attendance]"), 1);
}

// What the screen puts in force is what the next start reads back.
TEST_F(CompanySetup, TypedNumbersMeanTheSameAfterTheNextStart) {
    answers.answers = {ui::Answer::Cancel};
    st.roundTotal = "12abc";
    st.graceP = " 7.5 min";
    save();
    EXPECT_EQ(s.RoundTotal, 12);
    EXPECT_EQ(s.GraceP, 8);
    CompanySettings loaded;
    LoadCompanySettings(co.db(), loaded);
    EXPECT_EQ(loaded.RoundTotal, 12);
    EXPECT_EQ(loaded.GraceP, 8);
    EXPECT_EQ(settingInt("abc"), 0);
    EXPECT_EQ(settingInt("2.5"), 2);
    EXPECT_EQ(settingInt("-3x"), -3);
}

// Rounding, week start and day start changed at once: three questions in
// that order, and totals recomputed before the week numbers.
TEST_F(CompanySetup, SeveralChangesRunInTheirFixedOrder) {
    // 2024-01-14 is a Sunday. The stored week is 2, which becomes 3 once weeks start on Sunday.
    const CalDate sun = CalDate::ymd(2024, 1, 14);
    addShift(co.db(), "A", sun, "08:00", sun, "16:07", 2, 8, 5);
    st.roundTotal = "15";
    st.workWeekIndex = 0; // Sunday
    st.dayStart = TimeOfDay::fromMinutes(6 * 60 + 30);
    st.graceP = "10";
    save();
    EXPECT_EQ(answers.texts(), (QStringList{kRoundQuestion, kWeekQuestion, kDayQuestion}));
    EXPECT_EQ(s.RoundTotal, 15);
    // List index 0 (Sunday) is stored as WorkDay 1, just as the default index 1 matches WorkDay 2.
    EXPECT_EQ(s.WorkDay, 1);
    EXPECT_EQ(s.DayStartHours, 6);
    EXPECT_EQ(s.GraceP, 10);
    EXPECT_EQ(regValue(co.db(), "Company Settings", "WorkDay"), "1");
    EXPECT_EQ(regValue(co.db(), "Company Settings", "DayStartTime"), "06:30");
    EXPECT_EQ(regValue(co.db(), "Company Settings", "GraceP"), "10");
    // 487 minutes under a unit of 15 become 480, and only then does the week recompute run.
    EXPECT_EQ(count(co.db(), "SELECT TotalHrs * 60 + TotalMin FROM [Time Attendance]"), 480);
    EXPECT_EQ(count(co.db(), "SELECT Week FROM [Time Attendance]"), 3);
    EXPECT_FALSE(st.anyChanged());
}

// Unlike the rounding question, cancelling the week or day question writes no setting. The week
// list returns to the stored day, while the day start stays pending.
TEST_F(CompanySetup, CancelledWeekStartBringsTheStoredDayBackAndDayStartStaysChanged) {
    answers.answers = {ui::Answer::Cancel, ui::Answer::Cancel};
    st.workWeekIndex = 3;
    st.dayStart = TimeOfDay::fromMinutes(300);
    save();
    EXPECT_EQ(answers.texts(), (QStringList{kWeekQuestion, kDayQuestion}));
    EXPECT_EQ(st.workWeekIndex, 1);
    EXPECT_FALSE(st.workWeekChanged());
    EXPECT_TRUE(st.dayStartChanged());
    EXPECT_EQ(registryRows(), 0);
    EXPECT_EQ(s.WorkDay, 2);
}

// A recompute that fails is reported, nothing of it stays, and the list
// shows the stored day again.
TEST_F(CompanySetup, FailedRecomputeIsReportedAndUndone) {
    // An open shift (no DateOut) whose every update the trigger aborts, so the week recompute
    // fails inside its transaction.
    addShift(co.db(), "A", CalDate::ymd(2024, 1, 14), "08:00", std::nullopt, "", 2, 0, 0);
    co.db().executeScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON [Time Attendance] "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    st.workWeekIndex = 0;
    save();
    // The first message is the week question, answered OK by default; the second is the error
    // report.
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(answers.messages[1].icon, ui::Icon::Critical);
    EXPECT_TRUE(answers.messages[1].title.startsWith("Zelto Error#: "));
    EXPECT_EQ(st.workWeekIndex, 1);
    EXPECT_EQ(s.WorkDay, 2);
    EXPECT_EQ(regValue(co.db(), "Company Settings", "WorkDay"), "<none>");
    EXPECT_EQ(count(co.db(), "SELECT Week FROM [Time Attendance]"), 2);
}

// The program ended (kill -9) at points through writing a new rounding
// unit after OK (the index of flagged rows dropped, the rows rewritten, the
// index built again, the commit): after a restart the file is whole, with
// the index, and holds the old unit with the old totals, or the new unit
// with every closed shift rounded to it and marked for the hours engine;
// never the new unit over old totals.
TEST_F(CompanySetup, AKillDuringTheRoundingUpdateLeavesAllOldOrAllNew) {
    // Unit 1 leaves each 487-minute shift unrounded, so old totals (487, unflagged) and new ones
    // (480, flagged) can be told apart.
    SaveRegValue(co.db(), "Company Settings", "RoundTotal", "1");
    {
        db::Database::Transaction tx(co.db());
        // 200 employees over 100 days, written in one transaction so the setup stays quick.
        for (int i = 0; i < 20000; ++i)
            addShift(co.db(), QString::number(i % 200), kMon.addDays(i / 200), "08:00", kMon.addDays(i / 200),
                     "16:07", 2, 8, 7);
        tx.commit();
    }
    // Closing the handle leaves the file whole on disk before it is copied as the starting point
    // of every run.
    co.handle().reset();
    const QString before = co.path() + ".before";
    ASSERT_TRUE(QFile::copy(co.path(), before));
    // Each byte count ends the child process at a different depth of the write: early, mid way and
    // late in the update.
    for (const qint64 at : {qint64(4096), qint64(64 * 1024), qint64(512 * 1024)}) {
        QString why;
        ASSERT_TRUE(test::killMidWrite(QStringLiteral(PLAX_ROUND_CHILD), {co.path(), "15"}, at, &why))
            << why.toStdString();

        auto restarted = co.reopen();
        EXPECT_EQ(restarted->openRecordset("PRAGMA integrity_check").field(0).toString(), "ok") << at;
        EXPECT_EQ(count(*restarted, "SELECT count(*) FROM sqlite_master WHERE name = 'TimeAttendance_Flagged'"), 1)
            << at;
        const QString unit = regValue(*restarted, "Company Settings", "RoundTotal");
        const bool after = unit == "15";
        EXPECT_TRUE(after || unit == "1") << unit.toStdString();
        // Every one of the 20000 rows must match the unit read back, so a file holding both old
        // and new totals fails here.
        EXPECT_EQ(count(*restarted, "SELECT count(*) FROM [Time Attendance] WHERE TotalHrs * 60 + TotalMin = ? "
                                    "AND Recalculate = ?",
                        {after ? 480 : 487, after ? 1 : 0}),
                  20000)
            << "unit " << unit.toStdString() << ", killed after " << at << " bytes";
        restarted.reset();
        // The file is restored from the copy, so each kill point starts from the same old state.
        ASSERT_TRUE(QFile::remove(co.path()) && QFile::copy(before, co.path()));
    }
}

} // namespace
