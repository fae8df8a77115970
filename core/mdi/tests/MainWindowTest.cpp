/*
 * Drives the real main window through the program fixture, over a temporary company whose handle
 * becomes CompanyDb in SetUp. The tests check the menu and toolbar tables exactly, and that
 * enabling follows registered handlers. They also check that show errors are swallowed only for
 * the two listed items, that the schema upgrades at load (including a failed upgrade on a full
 * disk that is done at the next start), one instance per own screen, and help and exit shutdown.
 * Handlers are registered before build(), because the enabled states are computed while the window
 * loads.
 */
#include "ProgramFixture.h"

#include "core/mdi/Startup.h"
#include "core/mdi/frmAbout.h"
#include "core/mdi/frmDBPswd.h"
#include "core/mdi/frmMDI.h"
#include "platform/help/WinHelp.h"
#include "testing/ScreenEvents.h"
#include "testing/SmallDisk.h"
#include "testing/TempCompany.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>

using namespace plax;

namespace {

// Separators are dropped, so the expected lists ignore grouping. Each entry reads
// "objectName=text", with mnemonic ampersands kept.
QStringList itemsOf(const QMenu* m) {
    QStringList out;
    for (const QAction* a : m->actions())
        if (!a->isSeparator())
            out << a->objectName() + "=" + a->text();
    return out;
}

// A click on the main window's toolbar button of `key`, which shows.
void clickToolbarButton(frmMDI* w, const QString& key) {
    // toolButton may return null. Visibility is checked only when the widget is found; the click
    // is attempted either way.
    const QString name = "Toolbar1_" + key;
    if (const QWidget* b = test::toolButton(w, name)) {
        EXPECT_TRUE(b->isVisible()) << key.toStdString();
    }
    test::clickToolButton(w, name);
}

} // namespace

class MainWindow : public test::ProgramFixture {
protected:
    test::TempCompany company;
    QPointer<frmMDI> w;

    // The globals are pointed at the temporary company so the window loads it. The handle is moved
    // out, so CompanyDb alone holds it afterwards.
    void SetUp() override {
        ProgramFixture::SetUp();
        AppPath = company.dir();
        HelpFile = AppPath + "PLAX.hlp";
        CompanyDbPath = company.path();
        CompanyDb = std::move(company.handle());
    }
    // The main window as the program opens it once the database is open.
    void build() {
        // showMainWindow opens the window as the program does once the database is open. The
        // guarded pointer goes null if the window is deleted later.
        showMainWindow();
        w = mainWindow();
        ASSERT_TRUE(w);
        test::showActive(w);
    }
};

TEST_F(MainWindow, MenuTreeAndToolbarAreComplete) {
    build();
    EXPECT_EQ(w->windowTitle(), "Zelto-PLAX");
    QStringList top;
    for (const QAction* a : w->menuBar()->actions())
        top << a->objectName() + "=" + a->text();
    // QStringList equality compares element by element, so this also checks the order of the
    // menus.
    EXPECT_EQ(top, (QStringList{"mnuSetup=&Setup", "mnuClkData=Clock &Data", "mnuReports=&Reports",
                                "mnuUtilities=&Utilities", "mnuHelp=&Help"}));
    const auto menu = [&](const char* name) { return w->findChild<QMenu*>(name); };
    EXPECT_EQ(itemsOf(menu("mnuSetup")),
              (QStringList{"mnuSetupCompany=&Company", "mnuSetupPLAXClk=PLAX Clock", "mnuSetupEmployee=&Employee",
                           "mnuSetupMessages=&Message", "mnuSetupDepartments=&Department",
                           "mnuSetupSchedules=&Schedule", "mnuSetupAbsence=&Absence", "mnuSetupHolidays=&Holiday",
                           "mnuSetupPassword=&Password", "mnuSetupExit=E&xit"}));
    EXPECT_EQ(itemsOf(menu("mnuClkData")), QStringList{"mnuClkDataEditClkData=&Time Sheet"});
    EXPECT_EQ(itemsOf(menu("mnuReports")),
              (QStringList{"mnuReportsDepLst=De&partments Listing", "mnuReportsEmpLst=&Employees Report",
                           "mnuReportsAbsLst=&Absences Report", "mnuReportsHolLst=&Holidays Listing",
                           "mnuRptTA=Time && Attendance Reports", "mnuReportsExceptions=E&xceptions Report"}));
    EXPECT_EQ(itemsOf(menu("mnuUtilities")),
              (QStringList{"mnuUtilitiesArchive=&Archive", "mnuUtilitiesUnarchive=Unar&chive",
                           "mnuUtilitiesPrintID=&Print ID", "mnuUtilitiesExport=&Export",
                           "mnuUtilitiesImport=&Import", "mnuUitilitiesDB=&Database"}));
    EXPECT_EQ(itemsOf(menu("mnuUtilitiesExport")),
              (QStringList{"mnuUtilitiesExportPers=Personal data", "mnuUtilitiesExportAtt=Attendence Data"}));
    EXPECT_EQ(itemsOf(menu("mnuUtilitiesImport")),
              (QStringList{"mnuUtilitiesImportPer=Import Personal Data",
                           "mnuUtilitiesImportAtt=Import Attendance Data"}));
    EXPECT_EQ(itemsOf(menu("mnuUitilitiesDB")), QStringList{"mnuUtilitiesDBCompact=&Compact"});
    EXPECT_EQ(itemsOf(menu("mnuHelp")),
              (QStringList{"mnuHelpContents=&Contents", "mnuHelpSearch=&Search...",
                           "mnuHelpZeltoWeb=V&isit Zelto Website", "mnuHelpAbout=&About..."}));
    // The web item's visibility must follow the build setting, whichever way it is configured.
    EXPECT_EQ(w->item("mnuHelpZeltoWeb")->isVisible(), !frmMDI::webAddress().isEmpty());

    QStringList buttons;
    for (const QAction* a : w->toolbar()->actions())
        if (!a->isSeparator())
            buttons << a->text() + "|" + a->data().toString() + "|" + a->toolTip();
    // Text, data and tooltip are joined with "|". This shows the key can differ from the caption:
    // "Time Sheet" carries "Edit".
    EXPECT_EQ(buttons, (QStringList{"Employee|Employee|Setup employees", "Schedule|Schedule|Setup employee schedules",
                                    "Absence|Absence|Setup employee absences", "Import|Import|Import clock data file",
                                    "Time Sheet|Edit|Edit clock in\\out data", "Weekly|Weekly|Preview weekly report",
                                    "Employee ID|PrintID|Print employee ID",
                                    "Archive|Archive|Archive atttendance data", "Exit|Exit|Exit PLAX"}));
}

// mnuSetupCompany and mnuReportsDepLst have no registered handler and must be disabled. The own
// items are enabled without one. The web item is left out of that list, since it may be hidden.
TEST_F(MainWindow, ItemsWithoutHandlersAreDisabledAndToolbarKeysReachHandlers) {
    QStringList ran;
    for (const char* name : {"mnuSetupEmployee", "mnuSetupSchedules", "mnuSetupAbsence", "mnuUtilitiesImportAtt",
                             "mnuClkDataEditClkData", "mnuRptTA", "mnuUtilitiesPrintID", "mnuUtilitiesArchive"})
        registerMenuHandler(name, [&ran, name] { ran << name; });
    build();
    EXPECT_TRUE(w->item("mnuSetupEmployee")->isEnabled());
    EXPECT_FALSE(w->item("mnuSetupCompany")->isEnabled());
    EXPECT_FALSE(w->item("mnuReportsDepLst")->isEnabled());
    for (const char* own : {"mnuSetupPassword", "mnuSetupExit", "mnuUtilitiesDBCompact", "mnuHelpContents",
                            "mnuHelpSearch", "mnuHelpAbout"})
        EXPECT_TRUE(w->item(own)->isEnabled()) << own;

    // Each button must run its mapped handler exactly once, in click order. Exit is not clicked,
    // because it would close the window.
    for (const char* key : {"Employee", "Schedule", "Absence", "Import", "Edit", "Weekly", "PrintID", "Archive"})
        clickToolbarButton(w, key);
    EXPECT_EQ(ran, (QStringList{"mnuSetupEmployee", "mnuSetupSchedules", "mnuSetupAbsence", "mnuUtilitiesImportAtt",
                                "mnuClkDataEditClkData", "mnuRptTA", "mnuUtilitiesPrintID", "mnuUtilitiesArchive"}));

    // The compact item does nothing.
    w->item("mnuUtilitiesDBCompact")->trigger();
    // Compact must open no screen, show no box and leave the window up.
    EXPECT_TRUE(w->area()->subWindowList().isEmpty());
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, ShowFailuresAreIgnoredOnlyWhereTheyShouldBe) {
    // Both handlers throw the same DbError. Only the Employee one may produce a box, and its title
    // carries the number 3078.
    registerMenuHandler("mnuClkDataEditClkData", [] { throw db::DbError(3078, "no table"); });
    registerMenuHandler("mnuSetupEmployee", [] { throw db::DbError(3078, "no table"); });
    build();
    w->item("mnuClkDataEditClkData")->trigger();
    EXPECT_TRUE(boxes.messages.empty());
    w->item("mnuSetupEmployee")->trigger();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 3078");
}

TEST_F(MainWindow, OpeningAFileOfAnEarlierVersionMendsItsEarlyPunchWeeks) {
    // user_version 1 marks an earlier schema. A 03:00 punch, before the 06:00 day start, stored on
    // 2026-12-28 with week 0, is expected in week 52 after load, with the version raised.
    CompanyDb->executeScript("PRAGMA user_version = 1");
    CompanyDb->execute("INSERT INTO Registry (RegKey, RegField, RegValue) "
                       "VALUES ('Company Settings', 'DayStartTime', '06:00')");
    CompanyDb->execute("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('A', '2026-12-28', 0, '03:00')");
    build();
    EXPECT_EQ(CompanyDb->openRecordset("SELECT Week FROM [Time Attendance]").field(0).toInt(), 52);
    EXPECT_EQ(CompanyDb->openRecordset("PRAGMA user_version").field(0).toInt(), schema::kSchemaVersion);
}

// An upgrade that cannot be written (a full disk) leaves the file as it
// was, says so once (the box answered with Enter), and is done at the next
// start that has room.
TEST_F(MainWindow, AnUpgradeThatCannotBeWrittenIsSaidOnceAndDoneAtTheNextStart) {
    // A 4 MB file system that can be filled. The test is skipped where one cannot be mounted.
    test::SmallDisk disk(4 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    CompanyDb->executeScript("PRAGMA user_version = 1");
    CompanyDb->execute("INSERT INTO Registry (RegKey, RegField, RegValue) "
                       "VALUES ('Company Settings', 'DayStartTime', '06:00')");
    CompanyDb->execute("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('A', '2026-12-28', 0, '03:00')");
    // The database is closed and the prepared file copied onto the small disk, so the upgrade has
    // to write there.
    CompanyDb.reset();
    CompanyDbPath = disk.dir() + "Company07.mdb";
    ASSERT_TRUE(QFile::copy(company.path(), CompanyDbPath));
    CompanyDb = db::Database::open(CompanyDbPath);
    const auto week = [] { return CompanyDb->openRecordset("SELECT Week FROM [Time Attendance]").field(0).toInt(); };
    const auto version = [] { return CompanyDb->openRecordset("PRAGMA user_version").field(0).toInt(); };
    ASSERT_EQ(week(), 0);
    // With no responder, a real QMessageBox appears. The driver reads its text and answers it with
    // Return, and the fixture's responder is put back at the end.
    ui::setResponder(nullptr);
    QString said;
    test::DialogDriver<QMessageBox> box([&said](QMessageBox& b) {
        said = b.text();
        EXPECT_EQ(b.icon(), QMessageBox::Warning);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(b.isVisible());
    });
    // The disk is filled just before load, so the upgrade fails with "database or disk is full".
    disk.fill();
    build();
    EXPECT_EQ(box.driven(), 1);
    EXPECT_EQ(said, "The company file '" + CompanyDbPath +
                        "' could not be brought up to date (database or disk is full). It is kept as it was, and the "
                        "update will be tried again at the next start.");
    // Week 0 and version 1 show the failed upgrade left the file as it was.
    EXPECT_EQ(week(), 0);
    EXPECT_EQ(version(), 1);

    // Exit, room on the disk, and the program started again from its folder.
    clickToolbarButton(w, "Exit");
    // Exit deletes the window later, so the test waits for the guarded pointer to clear.
    test::waitUntil([&] { return w.isNull(); });
    disk.unfill();
    // A second start from the disk folder. box.driven() staying at 1 shows no second warning, and
    // week 52 shows the upgrade now went through.
    Main(disk.dir());
    ASSERT_TRUE(mainWindow() && CompanyDb);
    EXPECT_EQ(box.driven(), 1);
    EXPECT_EQ(week(), 52);
    EXPECT_EQ(version(), schema::kSchemaVersion);
    ui::setResponder(&boxes);
}

TEST_F(MainWindow, OneInstancePerScreen) {
    build();
    w->item("mnuSetupPassword")->trigger();
    w->item("mnuSetupPassword")->trigger();
    w->item("mnuHelpAbout")->trigger();
    w->item("mnuHelpAbout")->trigger();
    // Triggering each own item twice gives exactly two sub-windows, in the order they were opened.
    ASSERT_EQ(w->area()->subWindowList().size(), 2);
    EXPECT_TRUE(qobject_cast<frmDBPswd*>(w->area()->subWindowList()[0]->widget()));
    auto* about = qobject_cast<frmAbout*>(w->area()->subWindowList()[1]->widget());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->windowTitle(), "About " + QApplication::applicationName());
    EXPECT_EQ(about->lblVersion->text(), "Version 3.0.0");
    EXPECT_FALSE(about->lblDisclaimer->text().isEmpty());
    about->cmdOK->click();
    // Deferred deletes are flushed, events processed and flushed again, so the closed About window
    // and its sub-window are gone before counting.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->area()->subWindowList().size(), 1);
    w->item("mnuHelpAbout")->trigger(); // a new one after closing
    EXPECT_EQ(w->area()->subWindowList().size(), 2);
}

TEST_F(MainWindow, HelpContentsRemovesAStaleIndexFirst) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLAX_SOURCE_DIR) + "/help/PLAX.hlp", HelpFile));
    const QString gid = AppPath + "PLAX.gid";
    {
        QFile f(gid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    // The stale index is made read-only, yet Help Contents must still remove it.
    QFile::setPermissions(gid, QFile::ReadOwner);
    build();
    w->item("mnuHelpContents")->trigger();
    EXPECT_FALSE(QFileInfo::exists(gid));
    QPointer<QWidget> viewer = help::openViewer(HelpFile);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    w->item("mnuHelpSearch")->trigger();
    // Search must reuse the viewer that Contents opened, rather than open another.
    EXPECT_EQ(help::openViewer(HelpFile), viewer.data());

    // Exit closes the screens, the database and the help viewer, and ends.
    w->item("mnuSetupPassword")->trigger();
    clickToolbarButton(w, "Exit");
    test::waitUntil([&] { return w.isNull(); });
    EXPECT_FALSE(viewer);
    EXPECT_FALSE(CompanyDb);
    EXPECT_EQ(ends, 1);
}
