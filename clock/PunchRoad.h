#pragma once
// What happens to one employee ID at the clock, without the window: the
// employee lookup, the schedule test, the recording of the punch and the
// texts the window shows for each outcome. The clock window (frmClock)
// drives these and shows the texts.
//
// Threading: user-interface thread only.

#include "core/types/CompanySettings.h"
#include "core/types/Dates.h"
#include "platform/db/Database.h"

#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace plax::clk {

// The employee found for the ID in the box; all empty when none is current.
struct CurrentEmployee {
    QString EmpID;       // the ID exactly as typed
    QString FirstName;
    QString ScheduleNo;
    QString Message;     // the employee's clock message, empty when none
    bool found() const { return !EmpID.isEmpty(); }
};

// The employee query: the active employee with this ID (letter case
// ignored) and the text of the employee's clock message.
class EmployeeQuery {
public:
    explicit EmployeeQuery(db::Database& db);
    db::Database& database() const { return *db_; }
    // The current employee for `typedId`: empty when no active employee has it.
    CurrentEmployee lookup(const QString& typedId);

private:
    db::Database* db_;
    db::Query query_;
};

// Whether the employee of schedule `scheduleNo` may punch at `now`: today's
// row of [Schedule Days] widened by `graceP` minutes, or the tail of
// yesterday's overnight shift. A row without a start or end time counts as
// no row.
bool IsScheduledNow(db::Database& db, const QString& scheduleNo, int graceP, DateTimeMin now);
// Whether the employee may punch at `at`: on schedule "000" at any time
// (its days are never read), else as IsScheduledNow says.
bool mayPunchAt(db::Database& db, const CurrentEmployee& e, int graceP, DateTimeMin at);

// Punch results, as the window tells them apart.
namespace punch {
constexpr int Error = -1;
constexpr int NothingWritten = 0;
constexpr int ClockedIn = 1;
constexpr int ClockedOut = 2;
} // namespace punch

// Where the company settings a punch is stored under come from: called
// inside the punch's write transaction, it gives those of the company file
// at that moment (read again when another program has changed them), so no
// change of settings comes between their reading and the punch.
using SettingsNow = std::function<const CompanySettings&(db::Database&)>;

// Records the punch through the pairing routine with the terminal's options
// (active employees only, the open shift in the punch's own week, duplicates
// reported), in a write transaction of its own that reads the settings
// first. Raises db::DbError on a database failure (nothing of the punch is
// written then). Returns 0 (duplicate, same minute), 1 or 2; an ID that is
// no longer an active employee raises as well.
int recordPunchOrThrow(db::Database& db, const SettingsNow& settings, CalDate punchDate, TimeOfDay punchTime,
                       const QString& empId);
// The same inside the caller's write transaction, under settings `s`.
int recordPunchWith(db::Database& db, const CompanySettings& s, CalDate punchDate, TimeOfDay punchTime,
                    const QString& empId);
// The same with every failure turned into -1.
int RecordPunch(db::Database& db, const SettingsNow& settings, CalDate punchDate, TimeOfDay punchTime,
                const QString& empId);

// A punch taken while another program held the database's lock longer than
// the terminal waits for it (KeptPunches, PunchJournal.h).
struct KeptPunch {
    // The employee as looked up when the punch was taken; when the lock
    // kept even the lookup out (the rollback journal of a network drive),
    // only the ID as read, and `checked` false: the lookup and the schedule
    // test, at the punch's minute, come when the punch is written.
    CurrentEmployee employee;
    DateTimeMin at; // the punch's date and time
    bool checked = true;
    qint64 number = 0; // its number in the terminal's journal
};

// Whether a punch that failed with `e` can be written later: the file is
// locked by another program or out of reach for the moment.
bool canWaitFor(const std::exception& e);

// The connection's busy timeout for the length of a scope.
class BusyTimeout {
public:
    BusyTimeout(db::Database& db, int ms) : db_(db), usual_(db.busyTimeout()) { db_.setBusyTimeout(ms); }
    ~BusyTimeout() { db_.setBusyTimeout(usual_); }
    BusyTimeout(const BusyTimeout&) = delete;
    BusyTimeout& operator=(const BusyTimeout&) = delete;

private:
    db::Database& db_;
    int usual_;
};

// The texts of the road.
// What the error box says for `e`.
QString errorText(const std::exception& e);
QString invalidIdText();
QString notScheduledText(const CurrentEmployee& e);
QString punchErrorText();
// The confirmation for a punch kept until the database is free (without a
// name when it could not be looked up).
QString keptText(const KeptPunch& p);
// The line of a kept punch the database refused for good.
QString notRecordedLine(const KeptPunch& p, const QString& error);
// The question when the terminal is closed with punches still kept.
QString keptOnCloseText(const std::deque<KeptPunch>& kept);
// The confirmation shown for result r (0, 1 or 2).
QString resultText(int r, const CurrentEmployee& e);
// The line added to the punch log for result 1 or 2; empty otherwise.
QString logLine(int r, const CurrentEmployee& e, CalDate punchDate, TimeOfDay punchTime);

} // namespace plax::clk
