/*
 * Holds one employee's [Time Attendance] rows for a pay week or a date range in memory and edits
 * them cell by cell. It writes a row back only when saveRow runs. setValue snapshots the row into
 * saved_ on its first edit, then calls beforeColUpdate with the old value and afterColUpdate once
 * the new value is set. Those hooks recompute the week and the shift totals, flag the rows of each
 * affected week for recalculation and delete that day's [Hours Worked] rows. Only dirty columns go
 * into an UPDATE. deleteRows and reload reread the grid through load, which leaves the current
 * state untouched unless the query succeeds.
 */
#include "ClockGrid.h"

#include "core/common/ErrorBox.h"
#include "core/common/WorkDates.h"
#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace plax::editor {

using db::DbError;
using db::Params;
using db::Value;

namespace {

const char* const kFields[kColumnCount] = {"EmpID",    "TDate",    "ClockIn",  "DateOut",    "ClockOut",
                                           "Week",     "TotalHrs", "TotalMin", "Recalculate"};

// rowid comes first, so a recordset built from this list holds column i at field i + 1, which is
// how load and readRow read it.
QString selectColumns() {
    QStringList cols{QStringLiteral("rowid")};
    for (int i = 0; i < kColumnCount; ++i)
        cols << fieldName(i);
    return cols.join(QStringLiteral(", "));
}

// A null, zero or negative week has no week rows to flag or hours to clear.
bool positive(const Value& week) { return !week.isNull() && week.toInt() > 0; }

// The engine's number for a value its validation rule prohibits.
constexpr int kValidationRule = 3317;

// The arithmetic keeps a shift's rounded length in a signed 16-bit count of
// minutes: a longer shift (about 22 days) is its overflow error, and is
// never stored.
constexpr std::int32_t kMaxShiftMinutes = 32767;
constexpr int kOverflow = 6;

[[noreturn]] void overflow() { throw DbError(kOverflow, QStringLiteral("Overflow")); }

// A shift whose clock-out lies before its clock-in would store a negative
// length, which the hours engine would take off the week.
bool endsBeforeItStarts(const std::vector<Value>& v) {
    // Worked example: TDate and DateOut are both Monday, ClockIn is 08:00 and ClockOut is 07:00,
    // giving 0*1440 + 420 - 480 = -60, which is refused. A missing date or time returns false, so
    // an incomplete row is never refused here.
    const auto d = v[colTDate].toDate();
    const auto in = v[colClockIn].toTime();
    const auto out = v[colDateOut].toDate();
    const auto outTime = v[colClockOut].toTime();
    if (!d || !in || !out || !outTime)
        return false;
    return (*out - *d) * 1440 + outTime->minutes() - in->minutes() < 0;
}

// The rounded length of a row's shift; 0 while a date or time is missing or
// the shift ends before it starts (saving that is refused). Raises the
// overflow error for a shift longer than a 16-bit count of minutes.
std::int32_t shiftLength(const std::vector<Value>& v, const CompanySettings& s) {
    const auto d = v[colTDate].toDate();
    const auto in = v[colClockIn].toTime();
    const auto out = v[colDateOut].toDate();
    const auto outTime = v[colClockOut].toTime();
    if (!d || !in || !out || !outTime || endsBeforeItStarts(v))
        return 0;
    // The limit is checked on ShiftMinutes' result, so exactly 32767 minutes is accepted and 32768
    // raises the overflow error.
    const std::int32_t length = ShiftMinutes(*d, *in, *out, *outTime, s);
    if (length > kMaxShiftMinutes)
        overflow();
    return length;
}

} // namespace

QString fieldName(int column) { return QString::fromLatin1(kFields[column]); }

// Rows are gathered into a local vector, so a bad pay-period date or a failing query throws before
// rows_, editing_, employee_ or period_ change. With no employee chosen the grid becomes empty but
// still counts as loaded.
void ClockGrid::load(const ClockPeriod& period) {
    std::vector<Row> rows;
    if (!chosen_.isEmpty()) {
        QString where;
        Params params{chosen_};
        if (period.payPeriod) {
            const auto start = parseDate(period.payPeriodText);
            if (!start)
                throw DbError(13, QStringLiteral("Type mismatch"));
            // The work week of the date typed: its number within its own
            // dates, to the day after its last day (a clock-in there before
            // the day start belongs to it).
            const PayWeek w = PayWeekOf(*start, s_);
            where = QStringLiteral("EmpID = ? AND Week = ? AND TDate BETWEEN ? AND ?");
            // The parameters follow the placeholders in order: the employee, then the week number,
            // then the week's first date and its last shift date.
            params.push_back(w.number);
            params.push_back(w.first);
            params.push_back(w.lastShiftDate());
        } else {
            // The shifts of the range's work dates, as the reports take them.
            where = QStringLiteral("EmpID = ? AND ") + workDateCondition(period.from, period.to, s_, params);
        }
        db::Recordset rs =
            db_.openRecordset(QStringLiteral("SELECT %1 FROM [Time Attendance] WHERE %2 ORDER BY EmpID, TDate, ClockIn")
                                  .arg(selectColumns(), where),
                              params);
        for (; !rs.eof(); rs.moveNext()) {
            Row r;
            r.rowid = rs.field(0).toInt();
            for (int i = 0; i < kColumnCount; ++i)
                r.values.push_back(rs.field(i + 1));
            // A freshly read row has nothing to write until a cell is set.
            r.dirty.assign(kColumnCount, false);
            rows.push_back(std::move(r));
        }
    }
    rows_ = std::move(rows);
    editing_ = -1;
    // employee_ and period_ record what was actually loaded, so reload can rerun the same query
    // after the combo box changes.
    employee_ = chosen_;
    period_ = period;
    loaded_ = true;
}

// chosen_ is swapped to the loaded employee only for this call and is restored on both success and
// exception. Before any load has run, nothing happens.
void ClockGrid::reload() {
    if (loaded_) {
        const QString chosen = chosen_;
        chosen_ = employee_;
        try {
            load(period_);
        } catch (...) {
            chosen_ = chosen;
            throw;
        }
        chosen_ = chosen;
    }
}

Value ClockGrid::value(int row, int column) const {
    // Out-of-range cells, including the new-row line at rowCount(), read as a null Value.
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return {};
    return rows_[size_t(row)].values[size_t(column)];
}

bool ClockGrid::beforeColEdit() const {
    if (!chosen_.isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("No employee selected!"), ui::Buttons::OK, ui::Icon::Exclamation);
    return false;
}

void ClockGrid::set(Row& r, int column, const Value& v) {
    r.values[size_t(column)] = v;
    r.dirty[size_t(column)] = true;
}

void ClockGrid::setValue(int row, int column, const Value& v) {
    // Typing on the line past the last row appends a row with zero totals and no rowid. That row
    // is its own saved_ snapshot.
    if (row == rowCount()) {
        Row r;
        r.values.assign(kColumnCount, Value());
        r.values[colTotalHrs] = 0;
        r.values[colTotalMin] = 0;
        r.dirty.assign(kColumnCount, false);
        rows_.push_back(r);
        saved_ = r;
        editing_ = row;
    } else if (row != editing_) {
        saved_ = rows_.at(size_t(row));
        editing_ = row;
    }
    // The value is captured before the overwrite so beforeColUpdate can clean up the week and day
    // that the old value pointed to.
    const Value old = rows_[size_t(row)].values.at(size_t(column));
    try {
        beforeColUpdate(column, old);
    } catch (const std::exception&) {
        // The clean-up of the old place is best effort.
    }
    set(rows_[size_t(row)], column, v);
    try {
        // An error from afterColUpdate, such as the overflow, is shown with its number, but the
        // typed value stays in the cell.
        afterColUpdate(column);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("T252-"), QStringLiteral("Update operation was not successful!"), errorNumberOf(e));
    }
}

// Uses the editing row's EmpID, so it must run while editing_ is a valid row.
void ClockGrid::markWeek(CalDate from, CalDate to, const Value& week) {
    const Row& r = rows_[size_t(editing_)];
    db_.execute(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1 WHERE EmpID = ? AND "
                               "(TDate BETWEEN ? AND ?) AND Week = ?"),
                {r.values[colEmpID], from, to, week});
}

void ClockGrid::deleteHoursWorked(CalDate d, const Value& week) {
    const Row& r = rows_[size_t(editing_)];
    db_.execute(QStringLiteral("DELETE FROM [Hours Worked] WHERE EmpID = ? AND TDate = ? AND Week = ?"),
                {r.values[colEmpID], d, week});
}

// Called before the new value is stored, so r.values still holds the old week and the old
// clock-in. Only a change to TDate, ClockIn or Week with a positive week does any database work. A
// new row also receives the chosen employee here.
void ClockGrid::beforeColUpdate(int column, const Value& old) {
    Row& r = rows_[size_t(editing_)];
    if (r.values[colEmpID].toString().isEmpty())
        set(r, colEmpID, chosen_);
    const Value week = r.values[colWeek];
    if ((column != colTDate && column != colClockIn && column != colWeek) || !positive(week))
        return;
    const TimeOfDay dayStart = s_.DayStartTime;
    if (column == colTDate) {
        const auto oldDate = old.toDate();
        const auto in = r.values[colClockIn].toTime();
        if (!oldDate || !in)
            return;
        // For a date change, the old date is paired with the current clock-in to find the end of
        // the week being left.
        markWeek(*oldDate, WeekEndFor(*oldDate, *in, dayStart, s_), week);
        deleteHoursWorked(*oldDate, week);
    } else {
        // A week number typed over the computed one leaves its old week too.
        const auto d = r.values[colTDate].toDate();
        const auto oldIn = column == colClockIn ? old.toTime() : r.values[colClockIn].toTime();
        if (!d || !oldIn)
            return;
        markWeek(*d, WeekEndFor(*d, *oldIn, dayStart, s_), week);
        deleteHoursWorked(*d, week);
    }
}

// After a cell changes, a new date or clock-in recomputes the week, and any time or date column
// recomputes the totals. Any such change to a row with a positive week sets its Recalculate flag
// and flags the rest of the new week.
void ClockGrid::afterColUpdate(int column) {
    Row& r = rows_[size_t(editing_)];
    const TimeOfDay dayStart = s_.DayStartTime;
    const auto d = r.values[colTDate].toDate();
    const auto in = r.values[colClockIn].toTime();
    bool changed = column == colWeek;
    if ((column == colTDate || column == colClockIn) && d && in) {
        set(r, colWeek, WeekNumberShifted(*d, *in, dayStart, s_));
        changed = true;
    }
    if (column >= colTDate && column <= colClockOut) {
        // This can throw the overflow error after Week was already set, leaving the totals at
        // their previous values.
        const std::int32_t length = shiftLength(r.values, s_);
        set(r, colTotalHrs, MinutesToHours(length));
        set(r, colTotalMin, MinutesRemainder(length));
        changed = true;
    }
    const Value week = r.values[colWeek];
    if (changed && positive(week)) {
        set(r, colRecalculate, true);
        // Without a date and a clock-in the row cannot be saved; the save
        // reports that.
        if (d && in)
            markWeek(*d, WeekEndFor(*d, *in, dayStart, s_), week);
    }
}

// If the row is gone, every value reads as null, but the rowid is kept.
ClockGrid::Row ClockGrid::readRow(qint64 rowid) {
    db::Recordset rs = db_.openRecordset(
        QStringLiteral("SELECT %1 FROM [Time Attendance] WHERE rowid = ?").arg(selectColumns()), {rowid});
    Row r;
    r.rowid = rowid;
    r.dirty.assign(kColumnCount, false);
    for (int i = 0; i < kColumnCount; ++i)
        r.values.push_back(rs.eof() ? Value() : rs.field(i + 1));
    return r;
}

void ClockGrid::saveRow() {
    if (editing_ < 0)
        return;
    Row& r = rows_[size_t(editing_)];
    // Both checks throw before any write, and the row stays in edit with editing_ unchanged.
    if (endsBeforeItStarts(r.values))
        throw DbError(kValidationRule, QStringLiteral("Cannot add or change record. The Date Out and Clock Out "
                                                      "must not be earlier than the Date In and Clock In!"));
    shiftLength(r.values, s_); // a shift too long to count is not stored
    QStringList cols;
    Params values;
    if (r.rowid == 0) {
        // An insert names only the non-null columns.
        for (int i = 0; i < kColumnCount; ++i)
            if (!r.values[size_t(i)].isNull()) {
                cols << fieldName(i);
                values.push_back(r.values[size_t(i)]);
            }
        db_.executeStrict(QStringLiteral("INSERT INTO [Time Attendance] (%1) VALUES (%2)")
                              .arg(cols.join(QStringLiteral(", ")), db::sql::placeholders(int(cols.size()))),
                          values);
        r.rowid = db_.lastInsertRowId();
    } else {
        for (int i = 0; i < kColumnCount; ++i)
            if (r.dirty[size_t(i)]) {
                cols << fieldName(i) + QStringLiteral(" = ?");
                values.push_back(r.values[size_t(i)]);
            }
        // An existing row with no dirty column issues no statement.
        if (!cols.isEmpty()) {
            values.push_back(r.rowid);
            db_.executeStrict(QStringLiteral("UPDATE [Time Attendance] SET %1 WHERE rowid = ?")
                                  .arg(cols.join(QStringLiteral(", "))),
                              values);
        }
    }
    // Rereading shows the stored values and clears every dirty flag.
    r = readRow(r.rowid);
    editing_ = -1;
}

void ClockGrid::cancelRow() {
    if (editing_ < 0)
        return;
    // A new row that was never stored is removed; a stored row gets back its snapshot.
    if (rows_[size_t(editing_)].rowid == 0)
        rows_.erase(rows_.begin() + editing_);
    else
        rows_[size_t(editing_)] = saved_;
    editing_ = -1;
}

void ClockGrid::cleanUpDeleted(const Row& r) {
    const auto d = r.values[colTDate].toDate();
    const auto in = r.values[colClockIn].toTime();
    const Value& week = r.values[colWeek];
    // Without a date there is no day or week to clean up. The week flag also needs a clock-in to
    // find the week's end.
    if (!d)
        return;
    const Params day{r.values[colEmpID], *d, week};
    db_.execute(QStringLiteral("DELETE FROM [Hours Worked] WHERE EmpID = ? AND TDate = ? AND Week = ?"), day);
    if (in)
        db_.execute(QStringLiteral("UPDATE [Time Attendance] SET Recalculate = 1 WHERE EmpID = ? AND "
                                   "(TDate BETWEEN ? AND ?) AND Week = ?"),
                    {r.values[colEmpID], *d, WeekEndFor(*d, *in, s_.DayStartTime, s_), week});
}

void ClockGrid::deleteRows(std::vector<int> rows) {
    // Sorting and removing duplicates means each index is deleted at most once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    {
        db::Database::Transaction tx(db_);
        for (int i : rows) {
            if (i < 0 || i >= rowCount() || rows_[size_t(i)].rowid == 0)
                continue; // a row not written yet has nothing to delete
            // A row in edit is deleted as it is stored.
            const Row& r = i == editing_ ? saved_ : rows_[size_t(i)];
            cleanUpDeleted(r);
            db_.executeStrict(QStringLiteral("DELETE FROM [Time Attendance] WHERE rowid = ?"), {r.rowid});
        }
        // The commit runs only after every row's cleanup and delete have succeeded.
        tx.commit();
    }
    editing_ = -1;
    // Rereading from the database drops pending edits and any unsaved new row.
    reload();
}

} // namespace plax::editor
