#include "AttendanceScreens.h"

#include "attendance/ClockFile.h"
#include "attendance/ClockImport.h"
#include "core/archivefiles/ArchiveFiles.h"
#include "core/common/ErrorBox.h"
#include "core/common/Globals.h"
#include "core/common/Screens.h"
#include "platform/ui/Progress.h"

#include <QApplication>
#include <QMdiArea>

namespace plax {
namespace {

// Files with fewer punches finish too soon for a progress bar to help.
constexpr int kProgressFrom = 2000;
// ... and downloads smaller than this (in KB: some 350,000 lines) convert
// too soon.
constexpr int kConvertProgressFromKb = 8 * 1024;

} // namespace

HoursProgress hoursProgressBar(QWidget* owner, const QString& title) {
    return ui::progressBar(owner, title, 1, kHoursBarAfterMs);
}

void ImportAttendanceData() {
    QWidget* owner = mdiArea() ? mdiArea()->window() : QApplication::activeWindow();
    const QString title = QStringLiteral("Import Attendance Data");
    // The import runs on the new Clock.txt, or after Cancel on an earlier
    // one (or fails for want of one), but not after a download that could
    // not be read whole or converted into Clock.txt: its message said
    // nothing was imported.
    const Conversion converted =
        ConvertClockFile(ui::progressBar(owner, title, kConvertProgressFromKb, 0, QStringLiteral("convertProgress")));
    if (converted != Conversion::Done && converted != Conversion::Cancelled)
        return;

    try {
        ImportClockData(companyDb(), Company, DataPath, ui::progressBar(owner, title, kProgressFrom),
                        hoursProgressBar(owner, title), archive::archiveFolder(AppPath));
    } catch (const std::exception& e) {
        // No open company database.
        ShowError(QString(), QStringLiteral("Clock data was NOT imported successfully!"), errorNumberOf(e));
    }
}

void registerAttendanceScreens() { registerMenuHandler(QStringLiteral("mnuUtilitiesImportAtt"), ImportAttendanceData); }

} // namespace plax
