#pragma once
// The hours engine: rebuilds [Hours Worked] for the work weeks that hold
// attendance rows flagged for recalculation, splitting each employee's work
// week at 40 hours (straight time first, the rest overtime; [DT Hrs] always
// 0), and clears the flags.
//
// A flagged row marks its employee's whole work week: the week's rows are
// deleted and made again from all of its shifts, flagged or not, in date
// and clock-in order. So whichever writer flagged whichever day, a week's
// split is the one its shifts give counted from scratch. A row counts in
// the week RowPayWeek gives it (core/types/WorkWeek.h): its number, from
// its first date to the morning after its last, where a shift begun before
// the day start belongs to it.
//
// Work is committed employee by employee in short transactions, so a clock
// terminal writing the same file waits a fraction of a second at most. An
// employee's flags are cleared once all of that employee's flagged weeks are
// rebuilt. A database error stops the run: what was done stays committed
// (never rolled back), the weeks of the employee being rebuilt and of those
// not reached keep their flags, and the next run rebuilds them from zero.
//
// Each flagged employee's rows are found through the index of flagged rows
// whatever the file's statistics say, and a week's other rows by the
// table's key (employee and date), so the run costs the same over ten years
// of history as over none.
//
// Threading: the thread that owns the connection; shows the wait cursor.

#include "core/types/CompanySettings.h"
#include "platform/db/Database.h"

#include <functional>
#include <optional>

namespace plax {

// Told the employees done and their total: once before the work starts and
// then between transactions (no lock held), e.g. to show a bar and keep the
// windows painting.
using HoursProgress = std::function<void(int done, int total)>;

// True when every flagged day was rebuilt, false when a database error
// stopped the run (nothing is shown).
bool RecalcHoursWorked(db::Database& db, const CompanySettings& settings, const HoursProgress& progress = {});

// The weekly split of one shift of h hours when `prior` hours of the week are
// recorded already (nullopt: the week has no [Hours Worked] row yet).
struct HoursSplit {
    double straight = 0;
    double overtime = 0;
};
HoursSplit splitWeekHours(double h, std::optional<double> prior);

} // namespace plax
