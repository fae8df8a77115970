/*
 * Drives the report engine for the program's printed reports. OpenReportEngine installs the engine
 * hooks and opens the engine. PrintReport then opens a job from the Reports folder, points its
 * tables at the company database, sets its formulas and selection, and sends it to the print
 * dialog or to a preview window that it waits on. PrintReport closes the engine on every path, so
 * each print needs its own OpenReportEngine call first, as PrintHolidayList shows. ReportJob
 * carries the current job to the print dialog, and engine failures surface as message boxes
 * through ShowReportError.
 */
#include "Reports.h"

#include "frmPrintFrm.h"

#include "core/common/ErrorBox.h"
#include "core/common/Globals.h"
#include "core/common/frmChild.h"
#include "core/types/Clock.h"
#include "platform/print/Formula.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>

namespace plax::reports {

using namespace print;

// The job the print dialog works on. PrintReport sets it to each job it opens (0 when opening
// fails), and previewPrint swaps it only for the length of one dialog.
short ReportJob = 0;

namespace {

// Equal text matches at once. Otherwise both paths are resolved, and an empty canonical path (a
// missing file) never matches, so two missing files under different names count as different.
bool sameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The print dialog for the job in ReportJob; returns when it has closed.
void runPrintDialog() {
    frmPrintFrm dlg;
    dlg.exec();
}

// Waits, letting the event loop run, until the job's preview window is gone.
void waitForPreview(short job) {
    // A job with no preview window has nothing to wait for.
    if (!PEGetWindowHandle(job))
        return;
    // A nested loop keeps the preview and the rest of the UI handling events. Polling every 50 ms
    // ends it once the window is gone, or once the application is closing down, so an exit is not
    // held up by the wait.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!PEGetWindowHandle(job) || QCoreApplication::closingDown())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

// The engine's text of the last error of a job (0: of a call without one).
QString engineErrorText(short job) {
    PEHandle handle = 0;
    short length = 0;
    PEGetErrorText(job, &handle, &length);
    // One byte more than the reported length leaves room for a terminator. The text is then cut at
    // its first NUL, or runs to the whole buffer when there is none.
    QByteArray buffer(qsizetype(length) + 1, ' ');
    PEGetHandleString(handle, buffer.data(), short(buffer.size()));
    return QString::fromLatin1(buffer.constData(), qstrnlen(buffer.constData(), size_t(buffer.size())));
}

// Closes a preview window that never received its preview.
void closeHost(QWidget* host) {
    // A host made by frmChild::create may sit inside an MDI frame; closing the frame removes both,
    // otherwise the host closes alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(host->parentWidget()))
        sub->close();
    else
        host->close();
}

} // namespace

void installReportEngineHooks() {
    EngineHooks h;
    // Hands the engine the open company database only for a path that names it. Any other path, or
    // a closed database, gets nullptr.
    h.database = [](const QString& path) -> db::Database* {
        if (!CompanyDb || !CompanyDb->isOpen())
            return nullptr;
        if (sameFile(path, CompanyDb->path()))
            return CompanyDb.get();
        // The location record holds 256 bytes: a longer path arrives cut.
        const QByteArray full = CompanyDb->path().toLatin1();
        // For example, a 300-byte database path arrives as its first 256 bytes. It matches only
        // when the real path is at least 256 bytes long and the path received equals exactly those
        // first 256.
        if (full.size() >= 256 && path.toLatin1() == full.left(256))
            return CompanyDb.get();
        return nullptr;
    };
    h.pdfFolder = DataPath;
    h.pdfWritten = [](const QString& path) {
        ui::MsgBox(QStringLiteral("No printer is installed on this computer. The report was saved as a PDF "
                                  "file instead:\n%1")
                       .arg(path),
                   ui::Buttons::OK, ui::Icon::Information);
    };
    // A Print request from a preview runs the print dialog on that preview's job. The previous
    // ReportJob is restored afterwards, so the job running around the preview keeps its number.
    h.previewPrint = [](short job) {
        const short previous = ReportJob;
        ReportJob = job;
        runPrintDialog();
        ReportJob = previous;
    };
    setEngineHooks(h);
}

bool OpenReportEngine() {
    installReportEngineHooks();
    // Job 0 asks for the error of a call made without a job, here the engine open itself.
    if (PEOpenEngine() == 0) {
        ShowError(QStringLiteral("TM-"), engineErrorText(0));
        return false;
    }
    return true;
}

void PrintReport(short destination, const QString& reportFile, const QString& selectionFormula,
                 std::optional<short> sortChoice, const std::vector<std::pair<QString, QString>>& formulas) {
    short job = 0;
    try {
        // Report files are looked up under AppPath's Reports folder, so reportFile is a bare file
        // name such as "Holiday.rpt".
        job = PEOpenPrintJob(AppPath + QStringLiteral("Reports/") + reportFile);
        ReportJob = job;
        if (job == 0) {
            // What is wrong with the report file, and where, follows.
            ShowError(QStringLiteral("0"), QStringLiteral("Could not start the print job.\n\n") + engineErrorText(0));
            PECloseEngine();
            return;
        }
        // The lambda lets any setup failure return early. That skips the rest of the setup and the
        // output, PEClosePrintJob included, but still reaches PECloseEngine below.
        [&] {
            if (!SetReportTableLocations(job))
                return;
            // These three reports hold a "Time Attendance" subreport whose tables need the same
            // database location as the main report.
            if (reportFile == QLatin1String("Daily.rpt") || reportFile == QLatin1String("WeeklyReport.rpt") ||
                reportFile == QLatin1String("TADetailed.rpt")) {
                const short sub = PEOpenSubreport(job, QStringLiteral("Time Attendance"));
                if (sub == 0) {
                    ui::MsgBox(QStringLiteral("Could not open report."));
                    return;
                }
                if (!SetReportTableLocations(sub))
                    return;
            } else if (reportFile == QLatin1String("EList.rpt")) {
                // With no choice given, 0 is used. Choice 3, for example, sets SortOrder to '3'
                // and then sorts by last name, ID and department.
                const short choice = sortChoice.value_or(0);
                if (!PESetFormula(job, QStringLiteral("SortOrder"), QStringLiteral("'%1'").arg(choice)))
                    ShowReportError(job);
                else
                    SetEmployeeSortFields(choice, job);
            }
            if (reportFile == QLatin1String("WeeklyReport.rpt") ||
                reportFile == QLatin1String("TADetailed.rpt"))
                if (!PESetFormula(job, QStringLiteral("DisplayRate"),
                                  Company.IncludeWages ? QStringLiteral("True") : QStringLiteral("False")))
                    ShowReportError(job);
            if (!PESetFormula(job, QStringLiteral("CompanyName"), formulaLiteral(Company.CompanyName)))
                ShowReportError(job);
            // Caller formulas are set after the fixed ones, in vector order. A failing one is
            // reported and the rest are still set.
            for (const auto& [name, text] : formulas)
                if (!PESetFormula(job, name, text))
                    ShowReportError(job);
            // Unlike a failed formula, a failed selection ends the print, since the report would
            // otherwise print unfiltered data.
            if (!PESetSelectionFormula(job, selectionFormula)) {
                ShowReportError(job);
                return;
            }
            // Any destination other than these two only closes the job.
            if (destination == kToPrinter) {
                runPrintDialog();
            } else if (destination == kToWindow) {
                // The preview fills the new child window's client rectangle.
                frmChild* host = frmChild::create();
                const QRect area = host->rect();
                if (!PEOutputToWindow(job, QStringLiteral("Print Report"), area.left(), area.top(),
                                      area.width(), area.height(), kVisibleWindowStyle, host)) {
                    ShowReportError(job);
                    closeHost(host);
                    return;
                }
                if (!PEStartPrintJob(job, 1)) {
                    ShowReportError(job);
                    closeHost(host);
                    return;
                }
                host->showWindow();
                // Returns only once the preview is closed, so the job is never closed under an
                // open preview.
                waitForPreview(job);
            }
            PEClosePrintJob(job);
        }();
    } catch (...) {
        // Any other failure ends the print without a message; the engine is
        // still closed below.
    }
    PECloseEngine();
}

bool SetReportTableLocations(short job) {
    // A negative count is an engine error. A count of 0 sets nothing and returns true.
    const short n = PEGetNTables(job);
    if (n < 0) {
        ShowReportError(job);
        return false;
    }
    const ReportTableLocation location = makeTableLocation(CompanyDbPath);
    // Every table gets the same location, and the loop stops at the first table that fails.
    for (short i = 0; i < n; ++i)
        if (!PESetNthTableLocation(job, i, &location)) {
            ShowReportError(job);
            return false;
        }
    return true;
}

void SetEmployeeSortFields(short sortChoice, short job) {
    const QString id = QStringLiteral("{Employee.ID}");
    const QString last = QStringLiteral("{Employee.LastName}");
    const QString dept = QStringLiteral("{Employee.DepartmentNo}");
    QStringList fields;
    // Choice 1 sorts by ID, choice 3 by last name, and any other value (0 and 2 included) by
    // department. The other two fields follow as tiebreakers, all ascending, in sort positions 0
    // to 2.
    if (sortChoice == 1)
        fields = {id, last, dept};
    else if (sortChoice == 3)
        fields = {last, id, dept};
    else
        fields = {dept, id, last};
    for (short i = 0; i < 3; ++i)
        if (!PESetNthSortField(job, i, fields[i], SortAscending))
            ShowReportError(job);
}

void ShowReportError(short job) {
    const short code = PEGetErrorCode(job);
    // The title carries the engine's error code after "CR-"; code 7, for example, gives "CR-7".
    ui::MsgBox(engineErrorText(job), ui::Buttons::OK, ui::Icon::None, QStringLiteral("CR-") + QString::number(code));
}

short GetReportJobStatus(short job, ReportJobInfo& info) {
    ReportJobInfo tmp;
    // The scratch copy is zeroed and given its size before the call. A failed call (-1) therefore
    // leaves the caller's info untouched.
    std::memset(static_cast<void*>(&tmp), 0, sizeof tmp);
    tmp.StructSize = sizeof(ReportJobInfo);
    const short status = PEGetJobStatus(job, &tmp);
    if (status == -1)
        return -1;
    info = tmp;
    return status;
}

QString reportJobStatusText(short status, const ReportJobInfo& info) {
    QString state;
    // A status outside 1 to 5 leaves the first line as "Print Status: " with nothing after it.
    switch (status) {
    case 1:
        state = QStringLiteral("job Not Started");
        break;
    case 2:
        state = QStringLiteral("Job In Progress");
        break;
    case 3:
        state = QStringLiteral("Job Completed");
        break;
    case 4:
        state = QStringLiteral("Job Failed");
        break;
    case 5:
        state = QStringLiteral("Job Cancelled");
        break;
    default:
        break;
    }
    const auto line = [](const char* label, qint64 value) {
        // Each label is padded to 20 characters so the numbers line up in one column.
        return QString::fromLatin1(label).leftJustified(20) + QString::number(value);
    };
    QStringList lines{QStringLiteral("Print Status: ") + state,
                      line("Records Read", info.NumRecordsRead),
                      line("Records Selected", info.NumRecordsSelected),
                      line("Records Printed", info.NumRecordsPrinted),
                      line("Display Page#", info.DisplayPageN),
                      line("Latest Page#", info.LatestPageN),
                      line("Starting Page#", info.StartPageN),
                      info.PrintEnded != 0 ? QStringLiteral("Print has ended.")
                                           : QStringLiteral("Print has not ended.")};
    return lines.join(QLatin1Char('\n'));
}

void ShowReportJobStatus(short job) {
    ReportJobInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    const short status = GetReportJobStatus(job, info);
    if (status < 0) {
        ShowReportError(job);
        return;
    }
    ui::MsgBox(reportJobStatusText(status, info), ui::Buttons::OK, ui::Icon::None,
               QStringLiteral("Print Status"));
}

namespace {
// A number as the old IsNumeric saw one: blanks around, a sign, digits with
// a decimal point, an exponent.
bool isNumeric(const QString& text) {
    // Compiled once. This accepts " 2026 ", "+1.5e3" and ".5", and rejects "", "20x6" and "1 2".
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}
} // namespace

void PrintHolidayList(short destination) {
    const QString answer =
        ui::InputBox(QStringLiteral("Enter Year (yyyy) :"), QStringLiteral("Holidays Listing Report"),
                     QString::number(Clock::today().year()), QPoint(2000, 2000));
    // A cancelled or cleared box ends without a message.
    if (answer.isEmpty())
        return;
    if (!isNumeric(answer)) {
        ui::MsgBox(QStringLiteral("Invalid year. Try Again!"), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // For "2026" the selection is "Year ({Holidays.TDate}) = 2026" and the Period formula becomes
    // "Year 2026". Only the Period text is trimmed.
    const QString selection = QStringLiteral("Year ({Holidays.TDate}) = ") + answer;
    if (OpenReportEngine())
        PrintReport(destination, QStringLiteral("Holiday.rpt"), selection, std::nullopt,
                    {{QStringLiteral("Period"), formulaLiteral(QStringLiteral("Year ") + answer.trimmed())}});
}

} // namespace plax::reports
