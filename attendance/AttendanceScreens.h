#pragma once
// The main window's commands of the attendance subsystem.

#include "attendance/HoursEngine.h"

#include <QString>

class QWidget;

namespace plax {

// Registers the menu handlers (the import command "mnuUtilitiesImportAtt").
void registerAttendanceScreens();

// "Import Attendance Data": converts a downloaded punch file, then imports
// Clock.txt (not after a download that could not be read or converted
// whole); a large download and a large file of punches show their progress
// (the bar of the conversion is named "convertProgress") while the windows
// keep painting.
void ImportAttendanceData();

// The hours engine's progress for a screen that runs it: a bar titled
// `title` over `owner`'s window when the run lasts longer than
// kHoursBarAfterMs; the windows keep painting meanwhile.
constexpr int kHoursBarAfterMs = 250;
HoursProgress hoursProgressBar(QWidget* owner, const QString& title);

} // namespace plax
