/*
 * Tests PrintReport, PrintHolidayList, the report menu handlers and reportJobStatusText against
 * real report files, the fixture database and a recording responder. Printing to kToPrinter shows
 * frmPrintFrm, which a DialogDriver answers, and the resulting PDF in DataPath is read back as
 * text. Previewing to kToWindow blocks until the preview closes, so a QTimer callback inspects and
 * closes the window from inside that wait. Most tests also check that PrintReport closes the
 * report engine it was given, and inspect responder_.messages for the boxes that were shown.
 */
#include "ReportFixture.h"

#include "platform/print/PageModel.h"
#include "platform/print/PreviewWidget.h"
#include "reports/frmPrintFrm.h"

#include "core/common/Screens.h"
#include "reports/ReportMenus.h"
#include "testing/ScreenEvents.h"
#include "testing/SmallDisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace plax::test {
namespace {

using namespace reports;

// Adds two helpers: one that drives a print to PDF and returns its text, and one that runs a
// preview.
class PrintReportTest : public ReportFixture {
  protected:
    // Prints a report through the dialog (OK) and returns the PDF's text.
    QString printToPdf(const QString& file, const QString& selection = QString(),
                       std::optional<short> sort = std::nullopt) {
        // The driver hands the frmPrintFrm that PrintReport opens to this lambda, which presses
        // OK, so printing goes ahead with the dialog's settings.
        test::DialogDriver<frmPrintFrm> dialog(
            [](frmPrintFrm& dlg) { QTest::mouseClick(dlg.cmdOK, Qt::LeftButton); });
        // Checks the engine against its earlier state rather than expecting it closed, because
        // this helper is also called while a preview holds the engine open.
        const bool wasOpen = print::PEEngineIsOpen();
        EXPECT_TRUE(OpenReportEngine());
        // The new PDF is found by comparing the file list before and after. For example, 0 files
        // before and 1 after returns that file's text. Any other count returns an empty string, so
        // a caller's contains() check fails.
        const QStringList before = pdfFiles();
        PrintReport(kToPrinter, file, selection, sort);
        EXPECT_EQ(print::PEEngineIsOpen(), wasOpen) << "every print closes the engine it opened";
        const QStringList after = pdfFiles();
        if (after.size() != before.size() + 1)
            return QString();
        for (const QString& f : after)
            if (!before.contains(f))
                return pdfText(DataPath + f);
        return QString();
    }
    // Previews a report; `inspect` runs while the preview is open, then it is closed.
    void preview(const QString& file, const QString& selection,
                 const std::function<void(const print::Document&)>& inspect) {
        // Set only inside the timer, so it proves the callback ran while PrintReport was still
        // waiting on the open preview.
        bool seen = false;
        // The 50 ms single shot fires inside the event loop that PrintReport runs for the preview.
        // An ASSERT in here only leaves the lambda, not the test.
        QTimer::singleShot(50, [&] {
            auto* w = qobject_cast<print::PreviewWidget*>(print::PEGetWindowHandle(ReportJob));
            ASSERT_NE(w, nullptr);
            seen = true;
            inspect(*print::jobDocument(ReportJob));
            // Closing the window is what lets PrintReport return. Without it the test would hang.
            w->closeWindow();
        });
        ASSERT_TRUE(OpenReportEngine());
        PrintReport(kToWindow, file, selection);
        EXPECT_TRUE(seen) << "PrintReport returned before the preview closed";
        EXPECT_FALSE(print::PEEngineIsOpen());
    }
};

TEST_F(PrintReportTest, PreviewWaitsUntilTheWindowIsClosedAndThenClosesTheJob) {
    // The job number is copied while the preview is open, so it can be checked after PrintReport
    // has finished with it.
    short job = 0;
    preview(QStringLiteral("Department.rpt"), QString(), [&](const print::Document& d) {
        job = ReportJob;
        ASSERT_EQ(d.pages.size(), 1u);
        EXPECT_TRUE(d.pages.front().lines().contains(QStringLiteral("ADM\tAdministration")));
        EXPECT_TRUE(print::PEEngineIsOpen());
    });
    // A count of -1 from PEGetNTables shows the job handle no longer refers to a job.
    EXPECT_EQ(print::PEGetNTables(job), -1) << "the job is gone";
    EXPECT_TRUE(responder_.messages.empty());
}

TEST_F(PrintReportTest, PrintingWithoutAPrinterWritesAPdfAndSaysWhere) {
    const QString text = printToPdf(QStringLiteral("Department.rpt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Administration")));
    EXPECT_TRUE(text.contains(QStringLiteral("Northwind Fixtures Ltd.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    // The first box names the saved PDF's full path. The second is the status box.
    ASSERT_EQ(responder_.messages.size(), 2u);
    EXPECT_TRUE(responder_.messages[0].text.contains(DataPath + pdfFiles().front()));
    EXPECT_EQ(responder_.messages[1].title, QStringLiteral("Print Status")) << "the status box comes last";
}

// A PDF is said to be saved only once the whole file is there: on a full
// disk the print fails naming the file and the disk, leaves nothing of the
// file, and the dialog stays for another try. The dialog is answered with
// Enter, its default button.
TEST_F(PrintReportTest, APdfThatCannotBeWrittenWholeIsNeverReportedAsSaved) {
    // The filesystem is 1 MiB. The test is skipped, not failed, where it cannot be mounted.
    test::SmallDisk disk(1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    // Points DataPath at the small disk so the PDF is written there.
    DataPath = disk.dir() + QStringLiteral("Data/");
    ASSERT_TRUE(QDir().mkpath(DataPath));
    // Hidden files are included so that any partial or temporary file left by a failed write is
    // also counted.
    const auto leftInData = [] { return QDir(DataPath).entryList(QDir::Files | QDir::Hidden); };
    test::DialogDriver<frmPrintFrm> dialog([&](frmPrintFrm& dlg) {
        // Two attempts, with 0 and then 4096 bytes free, each pressing Enter on the same dialog.
        // Each must fail with exactly one box and leave the directory empty.
        for (const qint64 left : {qint64(0), qint64(4096)}) {
            // unfill then fill resets the free space to exactly `left` bytes before each attempt.
            disk.unfill();
            disk.fill(left);
            responder_.messages.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(responder_.messages.size(), 1u) << left << " bytes free";
            const QString text = responder_.messages[0].text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Could not write '") + DataPath + QStringLiteral("Department-")))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral(".pdf': the disk is full."))) << text.toStdString();
            EXPECT_TRUE(responder_.messages[0].title.startsWith(QStringLiteral("CR-")));
            EXPECT_TRUE(leftInData().isEmpty()) << leftInData().join(QLatin1Char(' ')).toStdString();
            // The dialog staying visible is what allows the next Enter to retry within the same
            // driver call.
            EXPECT_TRUE(dlg.isVisible());
        }
        // With the disk freed, the third Enter succeeds and the dialog closes.
        disk.unfill();
        responder_.messages.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(OpenReportEngine());
    PrintReport(kToPrinter, QStringLiteral("Department.rpt"), QString());
    // All three attempts happen on the one dialog, so the driver runs only once.
    EXPECT_EQ(dialog.driven(), 1);
    ASSERT_EQ(leftInData().size(), 1);
    ASSERT_FALSE(responder_.messages.empty());
    // The first box after the successful try ends with the path of the single file now on the
    // disk.
    EXPECT_TRUE(responder_.messages[0].text.endsWith(DataPath + leftInData().front()));
    EXPECT_TRUE(pdfText(DataPath + leftInData().front()).contains(QStringLiteral("Administration")));
}

// A report file that cannot be used says what is wrong with it and where,
// after the box's own words; none runs out of stack or time, however deep
// its formulas go.
TEST_F(PrintReportTest, AReportFileThatCannotBeUsedSaysWhatIsWrongAndWhere) {
    // Defines CompanyName so that the missing-formula box (CR-508) does not appear among the
    // expected messages.
    const QString head = QStringLiteral("title \"Broken\"\ntable Department\nformula CompanyName = ''\n");
    const QString column = QStringLiteral("column \"No\" {Department.DepartmentNo}\n");
    // A formula nested 200000 parentheses deep. It must be rejected by the nesting limit rather
    // than by exhausting the stack.
    writeReport(QStringLiteral("Deep.rpt"), head + QStringLiteral("formula X = ") + QString(200000, QLatin1Char('(')) +
                                                QLatin1Char('1') + QString(200000, QLatin1Char(')')) +
                                                QLatin1Char('\n') + column);
    // 100000 summary lines make the file large enough to be refused as too large before parsing.
    writeReport(QStringLiteral("Big.rpt"), head + column + QStringLiteral("summary \"x\"\n").repeated(100000));
    // Formulas F0 to F<n - 1>, each 2 + `wraps` levels deep, referring to the next; F<n> is 1.
    const auto chain = [&](int n, int wraps) {
        QString text = head;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("formula F%1 = %2{@F%3} + 1%4\n")
                        .arg(QString::number(i), QStringLiteral("1 + (").repeated(wraps), QString::number(i + 1),
                             QString(wraps, QLatin1Char(')')));
        return text + QStringLiteral("formula F%1 = 1\ncolumn \"F\" {@F0}\n").arg(n);
    };
    writeReport(QStringLiteral("Chain.rpt"), chain(20000, 0));
    writeReport(QStringLiteral("Nested.rpt"), chain(2, 97));
    // With 49 links and no wrapping, F49 = 1 and each F<i> is F<i+1> + 1, so F0 evaluates to 50.
    writeReport(QStringLiteral("Shallow.rpt"), chain(49, 0));
    // Errors raised while the job is being started carry this prefix. Errors raised during record
    // printing do not.
    const QString cannotStart = QStringLiteral("Could not start the print job.\n\n");
    const struct {
        const char* file;
        QString text;
    } cases[] = {
        {"Nothing.rpt", cannotStart + QStringLiteral("The report file %1Reports/Nothing.rpt does not exist.").arg(AppPath)},
        {"Deep.rpt", cannotStart + QStringLiteral("Deep.rpt, line 4: Formula error: The formula is nested too deeply "
                                                  "(more than 100 levels) (at position 101).")},
        {"Big.rpt", cannotStart + QStringLiteral("Could not read '%1Reports/Big.rpt': the file is too large.").arg(AppPath)},
        {"Chain.rpt", QStringLiteral("Printing records: The formula F50 refers to formulas nested too deeply (more "
                                     "than 100 levels).")},
        {"Nested.rpt", QStringLiteral("Printing records: The formula F1 refers to formulas nested too deeply (more "
                                      "than 100 levels).")},
    };
    // The engine is reopened for each case because every PrintReport call in this loop must close
    // it again.
    for (const auto& c : cases) {
        responder_.messages.clear();
        ASSERT_TRUE(OpenReportEngine());
        PrintReport(kToWindow, QString::fromLatin1(c.file), QString());
        ASSERT_EQ(responder_.messages.size(), 1u) << c.file;
        EXPECT_EQ(responder_.messages[0].text, c.text) << c.file;
        // Only start failures are checked for the critical error title and icon. Printing-time
        // failures use their own box.
        if (responder_.messages[0].text.startsWith(cannotStart)) {
            EXPECT_EQ(responder_.messages[0].title, QStringLiteral("Zelto Error#: 00"));
            EXPECT_EQ(responder_.messages[0].icon, ui::Icon::Critical);
        }
        EXPECT_FALSE(print::PEEngineIsOpen());
    }
    // Shows that a chain below the limit still prints, with F0 computed as 50.
    EXPECT_TRUE(printToPdf(QStringLiteral("Shallow.rpt")).contains(QStringLiteral("50")));
}

TEST_F(PrintReportTest, AttendanceReportsNeedTheirSubreport) {
    // The report has no subreport, so by this test's name it must be refused.
    writeReport(QStringLiteral("Daily.rpt"),
                QStringLiteral("title \"Daily\"\ntable Employee\nformula CompanyName = ''\n"
                               "column \"ID\" {Employee.ID}\n"));
    test::DialogDriver<frmPrintFrm> dialog([](frmPrintFrm&) {});
    ASSERT_TRUE(OpenReportEngine());
    PrintReport(kToPrinter, QStringLiteral("Daily.rpt"), QString());
    // Refusal happens before the print dialog, as shown by the dialog never being driven and the
    // engine being closed.
    EXPECT_EQ(responder_.texts(), QStringList{QStringLiteral("Could not open report.")});
    EXPECT_EQ(responder_.last()->icon, ui::Icon::None);
    EXPECT_EQ(dialog.driven(), 0);
    EXPECT_FALSE(print::PEEngineIsOpen());

    // The name is compared with its letter case: "daily.rpt" is an ordinary report.
    writeReport(QStringLiteral("daily.rpt"),
                QStringLiteral("title \"Daily\"\ntable Employee\nformula CompanyName = ''\n"
                               "column \"ID\" {Employee.ID}\n"));
    responder_.messages.clear();
    // 1001 is an Employee ID from the fixture data, which proves the lower-case file printed
    // normally.
    EXPECT_TRUE(printToPdf(QStringLiteral("daily.rpt")).contains(QStringLiteral("1001")));
    EXPECT_FALSE(responder_.texts().contains(QStringLiteral("Could not open report.")));
}

TEST_F(PrintReportTest, ARejectedSelectionShowsTheEngineBoxAndPrintsNothing) {
    test::DialogDriver<frmPrintFrm> dialog([](frmPrintFrm&) {});
    ASSERT_TRUE(OpenReportEngine());
    // Department.Nmae is not a field. The engine rejects the selection formula before the dialog
    // opens.
    PrintReport(kToPrinter, QStringLiteral("Department.rpt"), QStringLiteral("{Department.Nmae} = 'x'"));
    ASSERT_EQ(responder_.messages.size(), 1u);
    EXPECT_EQ(responder_.messages[0].title, QStringLiteral("CR-511"));
    EXPECT_EQ(responder_.messages[0].text,
              QStringLiteral("Selection formula: unknown field {Department.Nmae} (at position 1)."));
    EXPECT_EQ(dialog.driven(), 0);
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_FALSE(print::PEEngineIsOpen());
}

TEST_F(PrintReportTest, AFormulaTheReportLacksShowsTheBoxAndTheReportStillPrints) {
    // This file defines no CompanyName formula, which PrintReport tries to set.
    writeReport(QStringLiteral("Plain.rpt"), QStringLiteral("title \"Plain\"\ntable Department\n"
                                                            "column \"No\" {Department.DepartmentNo}\n"));
    EXPECT_TRUE(printToPdf(QStringLiteral("Plain.rpt")).contains(QStringLiteral("WHS")));
    // The CR-508 box comes first, and the report is still printed afterwards.
    EXPECT_EQ(responder_.messages.front().title, QStringLiteral("CR-508"));
    EXPECT_EQ(responder_.messages.front().text,
              QStringLiteral("The report Plain.rpt has no formula named \"CompanyName\"."));
}

TEST_F(PrintReportTest, AReportWithoutTablesPrints) {
    // No table line. The report consists of a title, a formula and a summary only.
    writeReport(QStringLiteral("Notice.rpt"), QStringLiteral("title \"Notice\"\nformula CompanyName = ''\n"
                                                             "summary \"Nothing but this line.\"\n"));
    EXPECT_TRUE(printToPdf(QStringLiteral("Notice.rpt")).contains(QStringLiteral("Nothing but this line.")));
}

TEST_F(PrintReportTest, ACompanyNameWithAQuoteIsPrinted) {
    Company.CompanyName = QStringLiteral("Jack's Tools");
    EXPECT_TRUE(printToPdf(QStringLiteral("Department.rpt")).contains(QStringLiteral("Jack's Tools")));
    // A quote in the company name must not produce an engine formula error when it is passed in as
    // a formula value.
    EXPECT_NE(responder_.messages.front().title.left(3), QStringLiteral("CR-"));
}

TEST_F(PrintReportTest, TheEmployeeListGetsItsSortOrderAndThreeSortFields) {
    writeReport(QStringLiteral("EList.rpt"), QStringLiteral(R"(title "Employees"
table Employee
formula CompanyName = ''
formula SortOrder = '2'
column "ID" {Employee.ID} width 8
column "Last" {Employee.LastName} width 12
column "Dept" {Employee.DepartmentNo} width 6
summary "Sort " {@SortOrder}
)"));
    // The sort argument 3 overrides the file's SortOrder of '2', which the summary line shows as
    // "Sort 3". Last names then run Berger before Diaz and King before Lopez.
    const QString byName = printToPdf(QStringLiteral("EList.rpt"), QString(), short(3));
    EXPECT_TRUE(byName.contains(QStringLiteral("Sort 3")));
    EXPECT_LT(byName.indexOf(QStringLiteral("Berger")), byName.indexOf(QStringLiteral("Diaz")));
    EXPECT_LT(byName.indexOf(QStringLiteral("King")), byName.indexOf(QStringLiteral("Lopez")));
    const QString byDept =
        printToPdf(QStringLiteral("EList.rpt"), QStringLiteral("{Employee.Status} = True "), short(2));
    EXPECT_LT(byDept.indexOf(QStringLiteral("Jones")), byDept.indexOf(QStringLiteral("Diaz")))
        << "ADM before PRD";
    EXPECT_FALSE(byDept.contains(QStringLiteral("Nolan"))) << "inactive";
    // Sort 1 orders by ID.
    const QString byId = printToPdf(QStringLiteral("EList.rpt"), QString(), short(1));
    EXPECT_LT(byId.indexOf(QStringLiteral("1001")), byId.indexOf(QStringLiteral("1002")));
    // Checks every box from the three prints: none may be an engine error.
    for (const auto& m : responder_.messages)
        EXPECT_NE(m.title.left(3), QStringLiteral("CR-")) << m.text.toStdString();
}

TEST_F(PrintReportTest, DisplayRateFollowsTheWagesSetting) {
    writeReport(QStringLiteral("WeeklyReport.rpt"), QStringLiteral(R"(title "Weekly"
table Employee
formula CompanyName = ''
formula DisplayRate = True
column "ID" {Employee.ID} width 8
column "Rate" {Employee.Rate} width 8 format decimals 2 when {@DisplayRate}
subreport "Time Attendance"
  table "Time Attendance"
  link {Time Attendance.EmpID} = {Employee.ID}
  column "In" {Time Attendance.ClockIn} width 8
end
)"));
    Company.IncludeWages = false;
    // 24.50 is an employee rate in the fixture data.
    EXPECT_FALSE(printToPdf(QStringLiteral("WeeklyReport.rpt")).contains(QStringLiteral("24.50")));
    Company.IncludeWages = true;
    EXPECT_TRUE(printToPdf(QStringLiteral("WeeklyReport.rpt")).contains(QStringLiteral("24.50")));
}

TEST_F(PrintReportTest, OtherDestinationsPrepareTheJobAndPrintNothing) {
    ASSERT_TRUE(OpenReportEngine());
    // A destination other than kToPrinter or kToWindow still opens and closes the job, but
    // produces neither output nor boxes.
    PrintReport(7, QStringLiteral("Department.rpt"), QString());
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_TRUE(responder_.messages.empty());
    EXPECT_FALSE(print::PEEngineIsOpen());
}

TEST_F(PrintReportTest, CancellingTheDialogWithEscapePrintsNothingAndSaysNothing) {
    test::DialogDriver<frmPrintFrm> dialog([](frmPrintFrm& dlg) {
        // Escape cancels the dialog, which must then be hidden.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    });
    ASSERT_TRUE(OpenReportEngine());
    PrintReport(kToPrinter, QStringLiteral("Department.rpt"), QString());
    EXPECT_EQ(dialog.driven(), 1);
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_TRUE(responder_.messages.empty());
    EXPECT_FALSE(print::PEEngineIsOpen());
}

TEST_F(PrintReportTest, ASecondPrintWhileAPreviewWaitsLeavesThePreviewAlone) {
    QString secondText;
    short firstJob = 0;
    preview(QStringLiteral("Department.rpt"), QString(), [&](const print::Document&) {
        firstJob = ReportJob;
        // A full print to PDF runs from inside the preview's wait, using its own job.
        secondText = printToPdf(QStringLiteral("Messages.rpt"));
        EXPECT_TRUE(print::PEEngineIsOpen()) << "the preview's engine is still open";
        EXPECT_NE(print::PEGetWindowHandle(firstJob), nullptr);
        // The inner print can move ReportJob to its own job. Putting it back keeps the preview's
        // job as the current one.
        ReportJob = firstJob; // for the closing lambda
    });
    EXPECT_TRUE(secondText.contains(QStringLiteral("Safety training")));
}

TEST_F(PrintReportTest, TheHolidayListAsksForTheYear) {
    db().execute(QStringLiteral(
        "INSERT INTO Holidays (HolidayName, TDate, Week) VALUES ('Founders Day', '2025-03-14', 11)"));
    // nullopt stands for Cancel, followed by an empty answer and a non-numeric year. Only the last
    // of the three produces a box.
    responder_.inputs = {std::nullopt, QString(), QStringLiteral("20x5")};
    for (int i = 0; i < 3; ++i)
        PrintHolidayList(kToWindow);
    ASSERT_EQ(responder_.inputRequests.size(), 3u);
    EXPECT_EQ(responder_.inputRequests[0].prompt, QStringLiteral("Enter Year (yyyy) :"));
    EXPECT_EQ(responder_.inputRequests[0].title, QStringLiteral("Holidays Listing Report"));
    EXPECT_EQ(responder_.inputRequests[0].defaultText, QStringLiteral("2026"));
    // The prompt position is passed through as given.
    EXPECT_EQ(responder_.inputRequests[0].position, QPoint(2000, 2000));
    ASSERT_EQ(responder_.messages.size(), 1u) << "Cancel and an empty answer do nothing";
    EXPECT_EQ(responder_.messages[0].text, QStringLiteral("Invalid year. Try Again!"));
    EXPECT_EQ(responder_.messages[0].icon, ui::Icon::Information);
    EXPECT_FALSE(print::PEEngineIsOpen());

    // A valid year leads on to a preview, inspected and closed by the timer below.
    responder_.inputs = {QStringLiteral("2025")};
    bool seen = false;
    QTimer::singleShot(50, [&] {
        const print::Document* d = print::jobDocument(ReportJob);
        ASSERT_NE(d, nullptr);
        const QStringList lines = d->pages.front().lines();
        // The third line of the first page holds the year, directly under the title lines.
        EXPECT_EQ(lines.value(2), QStringLiteral("Year 2025")) << "the year listed, under the title";
        EXPECT_TRUE(lines.contains(QStringLiteral("14 Mar 2025\tFriday\tFounders Day\t11")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Holidays listed: 1")));
        seen = true;
        // Closing the preview lets PrintHolidayList return.
        qobject_cast<print::PreviewWidget*>(print::PEGetWindowHandle(ReportJob))->closeWindow();
    });
    PrintHolidayList(kToWindow);
    EXPECT_TRUE(seen);
}

TEST_F(PrintReportTest, TheMenuPreviewsTheDepartmentListInADocumentWindow) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Previews open as sub-windows of this area while it is set. It is reset at the end because
    // the area is local to this test.
    setMdiArea(&area);
    // Registers the menu handlers that are looked up and run below by name.
    registerReportScreens();
    EXPECT_TRUE(hasMenuHandler(QStringLiteral("mnuReportsHolLst")));
    QString caption;
    QTimer::singleShot(50, [&] {
        auto* w = qobject_cast<print::PreviewWidget*>(print::PEGetWindowHandle(ReportJob));
        ASSERT_NE(w, nullptr);
        // The preview sits inside a container whose parent is the QMdiSubWindow.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()->parentWidget());
        ASSERT_NE(sub, nullptr);
        caption = sub->windowTitle();
        EXPECT_EQ(w->size(), w->parentWidget()->size()) << "the preview fills its window";
        // Clicking the preview's own close button must end the wait, just as closeWindow does.
        w->closeButton()->click();
    });
    EXPECT_TRUE(runMenuHandler(QStringLiteral("mnuReportsDepLst")));
    EXPECT_EQ(caption, QStringLiteral("Report Preview Window"));
    EXPECT_FALSE(print::PEEngineIsOpen());
    setMdiArea(nullptr);
    // Removes the registered handlers so later tests start without them.
    clearMenuHandlers();
}

TEST_F(PrintReportTest, ThePreviewsPrintButtonGoesThroughThePrintDialog) {
    short dialogJob = 0;
    // Records which job the print dialog was opened for.
    test::DialogDriver<frmPrintFrm> dialog([&](frmPrintFrm& dlg) {
        dialogJob = ReportJob;
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    short previewJob = 0;
    preview(QStringLiteral("Messages.rpt"), QString(), [&](const print::Document&) {
        previewJob = ReportJob;
        // Clicking Print inside a preview opens the print dialog for the same job, while the
        // preview stays open.
        qobject_cast<print::PreviewWidget*>(print::PEGetWindowHandle(ReportJob))->printButton()->click();
        EXPECT_EQ(ReportJob, previewJob);
        EXPECT_NE(print::PEGetWindowHandle(ReportJob), nullptr) << "the preview stays open";
    });
    EXPECT_EQ(dialogJob, previewJob);
    // Exactly one PDF is written, and it contains text from Messages.rpt.
    ASSERT_EQ(pdfFiles().size(), 1);
    EXPECT_TRUE(pdfText(DataPath + pdfFiles().front()).contains(QStringLiteral("Staff meeting")));
}

TEST_F(PrintReportTest, APreviewThatCannotStartLeavesNoEmptyWindowBehind) {
    QMdiArea area;
    setMdiArea(&area);
    ASSERT_TRUE(OpenReportEngine());
    // DepartmentNo is text, so comparing it with the number 5 fails only while records are being
    // selected, after the preview window exists.
    PrintReport(kToWindow, QStringLiteral("Department.rpt"), QStringLiteral("{Department.DepartmentNo} = 5"));
    ASSERT_EQ(responder_.messages.size(), 1u);
    EXPECT_EQ(responder_.messages[0].title, QStringLiteral("CR-514"));
    EXPECT_EQ(responder_.messages[0].text,
              QStringLiteral("Selecting records: Cannot compare text and a number (at position 27)."))
        << responder_.messages[0].text.toStdString();
    // Runs pending deleteLater calls so that a sub-window scheduled for deletion has actually left
    // the area before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(print::PEEngineIsOpen());
    setMdiArea(nullptr);
}

TEST_F(PrintReportTest, ACompanyDatabasePathTooLongForTheLocationRecordStillPrints) {
    QString deep = AppPath;
    // Appends 26-character folder names until the path is at least 280 characters long.
    while (deep.size() < 280)
        deep += QStringLiteral("a-rather-long-folder-name/");
    ASSERT_TRUE(QDir().mkpath(deep));
    // Releases the open database before its file is copied and reopened from the deep path.
    CompanyDb.reset();
    ASSERT_TRUE(QFile::copy(CompanyDbPath, deep + QStringLiteral("Company07.mdb")));
    CompanyDbPath = deep + QStringLiteral("Company07.mdb");
    CompanyDb = db::Database::open(CompanyDbPath);
    // Warehouse comes from the Department table in the copied database.
    EXPECT_TRUE(printToPdf(QStringLiteral("Department.rpt")).contains(QStringLiteral("Warehouse")));
    for (const auto& m : responder_.messages)
        EXPECT_NE(m.title.left(3), QStringLiteral("CR-")) << m.text.toStdString();
}

TEST_F(PrintReportTest, TheStatusBoxText) {
    ReportJobInfo info;
    // Zeroes every field, so that only the values set below affect the text.
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.NumRecordsRead = 12;
    info.NumRecordsSelected = 10;
    info.NumRecordsPrinted = 10;
    info.DisplayPageN = 1;
    info.LatestPageN = 3;
    info.StartPageN = 1;
    info.PrintEnded = 1;
    // Status 3 is reported as "Job Completed". Each count follows its label at a fixed column.
    EXPECT_EQ(reportJobStatusText(3, info), QStringLiteral("Print Status: Job Completed\n"
                                                           "Records Read        12\n"
                                                           "Records Selected    10\n"
                                                           "Records Printed     10\n"
                                                           "Display Page#       1\n"
                                                           "Latest Page#        3\n"
                                                           "Starting Page#      1\n"
                                                           "Print has ended."));
    // With PrintEnded cleared, the last line changes to "has not ended".
    info.PrintEnded = 0;
    EXPECT_TRUE(reportJobStatusText(1, info).startsWith(QStringLiteral("Print Status: job Not Started\n")));
    // A status with no wording leaves the text after "Print Status: " empty.
    EXPECT_TRUE(reportJobStatusText(9, info).startsWith(QStringLiteral("Print Status: \n")));
    EXPECT_TRUE(reportJobStatusText(9, info).endsWith(QStringLiteral("\nPrint has not ended.")));
}

} // namespace
} // namespace plax::test
