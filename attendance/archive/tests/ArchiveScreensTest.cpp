#include "ArchiveTestSupport.h"
#include "attendance/archive/WeekArchive.h"
#include "attendance/archive/frmArchive.h"
#include "attendance/archive/frmUnarchive.h"
#include "core/common/Globals.h"
#include "platform/ui/Dialogs.h"
#include "testing/ScreenEvents.h"
#include "testing/SmallDisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace plax;
using namespace plax::archive;

namespace {

const CalDate kMon = CalDate::ymd(2024, 1, 8);

// The screens work on the program's database, folder and settings.
class ArchiveScreens : public ::testing::Test {
protected:
    void SetUp() override {
        c.shift("1", kMon, "08:00", 2, kMon, "16:00", 8, 0);
        c.shift("1", kMon.addDays(7), "08:00", 3, kMon.addDays(7), "12:00", 4, 0);
        CompanyDb = c.reopen();
        Company = c.settings;
        AppPath = c.dir();
    }
    void TearDown() override { CompanyDb.reset(); }

    // A mouse click on the button `name`, or on entry `row` of the list.
    static void click(QWidget* form, const char* name) {
        QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    static void pick(WeekPickForm& form, int row) {
        QListWidget* list = form.weekList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    test::ArchiveCompany c;
    ui::ScriptedResponder r;
};

TEST_F(ArchiveScreens, ArchiveAndUndoAWeekAndNothingStaysChosen) {
    frmArchive archive;
    plax::test::showActive(&archive);
    QListWidget* list = archive.weekList();
    ASSERT_EQ(list->count(), 2);
    click(&archive, "cmdArchive");
    EXPECT_EQ(r.texts(), QStringList{"Please select the week you want to archive!"});

    // By keyboard: back to the list, Down chooses the first week (the one
    // with the focus frame, not the one after it), Tab to Archive, Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(r.texts().last(), QStringLiteral("Week was archived successfully."));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance] WHERE TDate = ?"), {kMon}), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance]")), 1);
    // A second click archives nothing: the next week was never chosen.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    click(&archive, "cmdArchive");
    EXPECT_EQ(r.texts().last(), QStringLiteral("Please select the week you want to archive!"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance]")), 1);
    const QString path = archivePath(c.dir(), kMon);
    EXPECT_TRUE(QFile::exists(path));

    // A late shift of the week puts it in the list again; answering Cancel
    // to the question changes nothing, OK adds the shift to the week's
    // archive.
    c.shift("2", kMon, "09:00", 2);
    frmArchive again;
    plax::test::showActive(&again);
    pick(again, 0);
    r.answers.push_back(ui::Answer::Cancel);
    click(&again, "cmdArchive");
    EXPECT_EQ(r.texts().last(), QStringLiteral("Archive exists. Would you like to add this week's rows to it?"));
    EXPECT_EQ(again.weekList()->count(), 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance]")), 2);
    r.answers.push_back(ui::Answer::OK);
    click(&again, "cmdArchive");
    EXPECT_EQ(r.texts().last(), QStringLiteral("Week was archived successfully."));
    EXPECT_EQ(again.weekList()->count(), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance]")), 1);

    // Two archives to restore. The Archive screen goes by its window.
    QPointer<frmArchive> second = new frmArchive;
    plax::test::showActive(second);
    pick(*second, 0);
    click(second, "cmdArchive");
    EXPECT_EQ(r.texts().last(), QStringLiteral("Week was archived successfully."));
    second->close();
    plax::test::waitUntil([&] { return !second; });

    // By keyboard alone, one week after the other: Down chooses the week
    // with the focus frame, Tab to Undo, Enter, Shift+Tab back to the list.
    // After each, nothing stays chosen: Enter on Undo again restores
    // nothing. The screen goes by its Close button.
    QPointer<frmUnarchive> undo = new frmUnarchive;
    plax::test::showActive(undo);
    QListWidget* weeks = undo->weekList();
    ASSERT_EQ(weeks->count(), 2);
    for (int left = 1; left >= 0; --left) {
        ASSERT_TRUE(weeks->hasFocus());
        QTest::keyClick(weeks, Qt::Key_Down);
        QTest::keyClick(weeks, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(r.texts().last(), QStringLiteral("Unarchived operation was successful."));
        EXPECT_EQ(weeks->count(), left);
        EXPECT_TRUE(weeks->selectedItems().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(r.texts().last(), QStringLiteral("No week selected!"));
        EXPECT_EQ(weeks->count(), left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    }
    QTest::keyClick(weeks, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdClose"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    plax::test::waitUntil([&] { return !undo; });

    // Every row is back, once, marked for the hours engine; no archive is left.
    EXPECT_TRUE(QDir(archiveFolder(c.dir())).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance]")), 3);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM [Time Attendance] WHERE Recalculate = 1")), 3);
}

// A failure shows the screen's message and what failed, naming the file
// where a file failed; the entry stays and nothing is moved: an archive
// that is missing, one that ends before the size it gave (as a file on a
// share that goes away does), a week the company file refuses to give up,
// and a disk that fills up while the archive is written, which leaves no
// part of it.
TEST_F(ArchiveScreens, FailuresShowTheirMessagesNamingTheFile) {
    const QString path = archivePath(c.dir(), kMon);
    const QString rows = QStringLiteral("SELECT count(*) FROM [Time Attendance]");
    frmUnarchive undo;
    undo.weekList()->addItem(kMon.toShortDate() + QStringLiteral(" --> ") + kMon.addDays(6).toShortDate());
    pick(undo, 0);
    click(&undo, "cmdUnArchive");
    EXPECT_EQ(r.texts().last(),
              "Unarchive operation was NOT successful!\n\nCould not find file '" + path + "'.");
    EXPECT_TRUE(r.last()->title.startsWith(QStringLiteral("Zelto Error#: ")));
    const QString cutShort = QStringLiteral("/sys/devices/system/cpu/online"); // says 4096 bytes, gives a few
    QDir().mkpath(archiveFolder(c.dir()));
    if (QFile::exists(cutShort) && QFile::link(cutShort, path)) {
        click(&undo, "cmdUnArchive");
        EXPECT_EQ(r.texts().last(), "Unarchive operation was NOT successful!\n\nThe database engine cannot "
                                    "use the file '" + path + "': Input/output error");
        QFile::remove(path);
    }
    EXPECT_EQ(undo.weekList()->count(), 1);
    EXPECT_EQ(c.count(rows), 2);

    frmArchive archive;
    pick(archive, 0);
    c.db().executeScript(QStringLiteral(
        "CREATE TRIGGER stop BEFORE DELETE ON [Time Attendance] BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    click(&archive, "cmdArchive");
    EXPECT_EQ(r.texts().last(), QStringLiteral("Unable to arhive the week.\n\nno"));
    EXPECT_EQ(archive.weekList()->count(), 2);
    EXPECT_FALSE(QFile::exists(path));
    c.db().executeScript(QStringLiteral("DROP TRIGGER stop;"));

    test::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    for (int i = 0; i < 1000; ++i)
        c.shift(QStringLiteral("E%1").arg(i), kMon, "08:00", 2, kMon, "16:00", 8, 0);
    AppPath = disk.dir();
    QDir().mkpath(archiveFolder(AppPath));
    disk.fill(16 * 1024);
    pick(archive, 0);
    click(&archive, "cmdArchive");
    EXPECT_EQ(r.texts().last(),
              "Unable to arhive the week.\n\nCould not write '" + archivePath(AppPath, kMon) +
                  "': database or disk is full");
    EXPECT_EQ(archive.weekList()->count(), 2);
    EXPECT_EQ(c.count(rows), 1002);
    EXPECT_EQ(QDir(archiveFolder(AppPath)).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
