/*
 * Turns one typed or swiped ID into a punch, and builds the texts that report it. EmployeeQuery
 * keeps one prepared statement and maps its first row into a CurrentEmployee. mayPunchAt and
 * IsScheduledNow collect today's and yesterday's schedule rows and leave the decision to
 * IsScheduledAt. The three record functions wrap pairing::recordPunch in a transaction and an
 * error catch, and fold its outcome into the punch codes. The text functions build the window's
 * messages from those codes, a CurrentEmployee or a KeptPunch, and join lines with CR LF.
 */
#include "PunchRoad.h"

#include "core/common/ErrorBox.h"
#include "core/pairing/PunchPairing.h"
#include "core/types/ScheduleWindow.h"

namespace plax::clk {

namespace {
// The line break placed between the lines of every multi-line text here, and after each kept punch
// in keptOnCloseText.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// The statement is prepared once and reused by every lookup. The LEFT JOIN keeps an employee whose
// MsgNo matches no message row, and Status <> 0 leaves out inactive employees.
EmployeeQuery::EmployeeQuery(db::Database& db)
    : db_(&db),
      query_(db.prepare(QStringLiteral(
          "SELECT FirstName, ScheduleNo, MsgNo, Message FROM Employee "
          "LEFT JOIN Messages ON Employee.MsgNo = Messages.MessageNo "
          "WHERE Status <> 0 AND ID = ?"))) {}

// Only the first row is read. EmpID is set from typedId, not from the stored ID; with no row, e
// stays default and found() is false.
CurrentEmployee EmployeeQuery::lookup(const QString& typedId) {
    db::Recordset rs = query_.openRecordset({typedId});
    CurrentEmployee e;
    if (rs.eof())
        return e;
    e.EmpID = typedId;
    e.FirstName = rs.field(QStringLiteral("FirstName")).toString();
    e.ScheduleNo = rs.field(QStringLiteral("ScheduleNo")).toString();
    e.Message = rs.field(QStringLiteral("Message")).toString();
    return e;
}

bool IsScheduledNow(db::Database& db, const QString& scheduleNo, int graceP, DateTimeMin now) {
    const int today = now.date.weekday();
    // One query fetches both days: the IN clause binds today's and yesterday's weekday numbers.
    const int yesterday = previousWeekday(today);
    // In table order, so the first row of a day is the one used.
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT TheDay, StartTime, EndTime FROM [Schedule Days] "
                       "WHERE ScheduleNo = ? AND TheDay IN (?, ?) ORDER BY rowid"),
        {scheduleNo, today, yesterday});
    std::vector<ScheduleDayRow> rows;
    for (; !rs.eof(); rs.moveNext()) {
        const auto start = rs.field(QStringLiteral("StartTime")).toTime();
        const auto end = rs.field(QStringLiteral("EndTime")).toTime();
        if (start && end)
            rows.push_back({int(rs.field(QStringLiteral("TheDay")).toInt()), *start, *end});
    }
    // Only the weekday of now.date is used; the date itself never reaches IsScheduledAt.
    return IsScheduledAt(rows, today, now.time, graceP);
}

bool mayPunchAt(db::Database& db, const CurrentEmployee& e, int graceP, DateTimeMin at) {
    // The "000" test short-circuits, so no schedule query runs for that schedule.
    return e.ScheduleNo == QLatin1String("000") || IsScheduledNow(db, e.ScheduleNo, graceP, at);
}

int recordPunchWith(db::Database& db, const CompanySettings& s, CalDate punchDate, TimeOfDay punchTime,
                    const QString& empId) {
    using pairing::PunchOutcome;
    const pairing::PunchResult r =
        pairing::recordPunch(db, s, pairing::PairingOptions::forTerminal(), empId, punchDate, punchTime);
    // NewShift and Turned both count as clocked in, and Duplicate and SameMinute both count as
    // nothing written. Only UnknownEmployee falls through to the throw.
    switch (r.outcome) {
    case PunchOutcome::NewShift:
    case PunchOutcome::Turned:
        return punch::ClockedIn;
    case PunchOutcome::Closed:
        return punch::ClockedOut;
    case PunchOutcome::Duplicate:
    case PunchOutcome::SameMinute:
        return punch::NothingWritten;
    case PunchOutcome::UnknownEmployee:
        break;
    }
    // The employee was looked up a moment ago and is no longer active.
    throw db::DbError(db::err::General, QStringLiteral("The employee is not active."));
}

int recordPunchOrThrow(db::Database& db, const SettingsNow& settings, CalDate punchDate, TimeOfDay punchTime,
                       const QString& empId) {
    // The settings are read inside the transaction, and commit is reached only when neither
    // settings(db) nor recordPunchWith threw.
    db::Database::Transaction tx(db);
    const int r = recordPunchWith(db, settings(db), punchDate, punchTime, empId);
    tx.commit();
    return r;
}

int RecordPunch(db::Database& db, const SettingsNow& settings, CalDate punchDate, TimeOfDay punchTime,
                const QString& empId) {
    // Any std::exception becomes punch::Error and its text is dropped; recordPunchOrThrow keeps
    // the exception for callers that need it.
    try {
        return recordPunchOrThrow(db, settings, punchDate, punchTime, empId);
    } catch (const std::exception&) {
        return punch::Error;
    }
}

bool canWaitFor(const std::exception& e) {
    // Every other error number counts as final, so such a punch is not kept for later.
    switch (errorNumberOf(e)) {
    case db::err::Locked:
    case db::err::FileNotFound:
    case db::err::CannotStart:
    case db::err::NoPermission:
        return true;
    default:
        return false;
    }
}

// A DbError gives its own description; any other exception gives what(), read as UTF-8.
QString errorText(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->description();
    return QString::fromUtf8(e.what());
}

QString invalidIdText() { return QStringLiteral("*****  Invalid ID!  *****"); }

QString notScheduledText(const CurrentEmployee& e) {
    return QStringLiteral("********** NOT SCHEDULED! **********") + kCrLf + e.Message;
}

QString punchErrorText() { return QStringLiteral("An error occurred.  Please try again!"); }

// An unchecked punch has no looked-up name or message, so it gets only the time sentence. A
// checked one reads "Thanks <first name>.  Punch taken at <time>." followed by CR LF and the
// message.
QString keptText(const KeptPunch& p) {
    const QString taken = QStringLiteral("Punch taken at ") + p.at.time.toHm() + QStringLiteral(".");
    if (!p.checked)
        return taken;
    return QStringLiteral("Thanks ") + p.employee.FirstName + QStringLiteral(".  ") + taken + kCrLf +
           p.employee.Message;
}

namespace {
// The fields are ID, first name, date and time, joined by ", ". An empty FirstName is skipped, so
// an unchecked punch gives "ID, date, time".
QString punchLine(const KeptPunch& p) {
    QString line = p.employee.EmpID + QStringLiteral(", ");
    if (!p.employee.FirstName.isEmpty())
        line += p.employee.FirstName + QStringLiteral(", ");
    return line + p.at.date.toMdy2() + QStringLiteral(", ") + p.at.time.toHm();
}
} // namespace

QString notRecordedLine(const KeptPunch& p, const QString& error) {
    return punchLine(p) + QStringLiteral(" - Not recorded: ") + error;
}

// One line per kept punch in deque order, then a blank line, then the question.
QString keptOnCloseText(const std::deque<KeptPunch>& kept) {
    QString text = QStringLiteral("These punches are waiting for the database and are not recorded yet:") + kCrLf;
    for (const KeptPunch& p : kept)
        text += punchLine(p) + kCrLf;
    return text + kCrLf +
           QStringLiteral("If the clock closes now they are recorded when it is started again. Close the clock "
                          "anyway?");
}

// punch::Error, and any other code, gives an empty string.
QString resultText(int r, const CurrentEmployee& e) {
    switch (r) {
    case punch::NothingWritten:
        return QStringLiteral("Clock In/Out record exists!") + kCrLf + e.Message;
    case punch::ClockedIn:
        return QStringLiteral("Thanks ") + e.FirstName + QStringLiteral(".  Clocked In Sucessfully.") + kCrLf +
               e.Message;
    case punch::ClockedOut:
        return QStringLiteral("Thanks ") + e.FirstName + QStringLiteral(".  Clocked Out Sucessfully.") + kCrLf +
               e.Message;
    default:
        return {};
    }
}

// Unlike punchLine, this writes FirstName even when it is empty, which leaves two separators in a
// row.
QString logLine(int r, const CurrentEmployee& e, CalDate punchDate, TimeOfDay punchTime) {
    if (r != punch::ClockedIn && r != punch::ClockedOut)
        return {};
    return e.EmpID + QStringLiteral(", ") + e.FirstName + QStringLiteral(", ") + punchDate.toMdy2() +
           QStringLiteral(", ") + punchTime.toHm() +
           (r == punch::ClockedIn ? QStringLiteral(" - Clocked In") : QStringLiteral(" - Clocked Out"));
}

} // namespace plax::clk
