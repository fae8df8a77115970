/*
 * Extends the temporary company with its own CompanySettings, starting at WorkDay 2 and RoundTotal
 * 0, and inserts Time Attendance, Absence and Hours Worked rows straight through db() with bound
 * parameters.
 */
#pragma once
// A company database whose folder stands for the program folder, with
// helpers to write attendance and absence rows.

#include "core/types/CompanySettings.h"
#include "testing/TempCompany.h"

namespace plax::test {

class ArchiveCompany : public TempCompany {
public:
    explicit ArchiveCompany(const QString& password = QString()) : TempCompany(password) {
        settings.WorkDay = 2;
        settings.RoundTotal = 0;
    }
    // With the defaults, DateOut and ClockOut are null and the totals are zero, so passing only in
    // and week records an open shift.
    void shift(const QString& id, CalDate d, const QString& in, int week, const db::Value& out = {},
               const db::Value& clockOut = {}, int hrs = 0, int min = 0, bool recalc = false) {
        db().executeStrict(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, DateOut, "
                                          "ClockOut, TotalHrs, TotalMin, Recalculate) VALUES (?,?,?,?,?,?,?,?,?)"),
                           {id, d, week, in, out, clockOut, hrs, min, recalc});
    }
    void absence(const QString& id, CalDate d, int week, const QString& reason, double hours) {
        db().executeStrict(
            QStringLiteral("INSERT INTO Absence (EmpID, TDate, Week, Reason, [Hours Paid]) VALUES (?,?,?,?,?)"),
            {id, d, week, reason, hours});
    }
    void hoursWorked(const QString& id, CalDate d, int week, double straight) {
        db().executeStrict(QStringLiteral("INSERT INTO [Hours Worked] (EmpID, TDate, Week, [Straight Hrs]) "
                                          "VALUES (?,?,?,?)"),
                           {id, d, week, straight});
    }
    // Returns only field 0 as an int, so it suits single-value queries such as count(*).
    int count(const QString& sql, const db::Params& params = {}) {
        return int(db().openRecordset(sql, params).field(0).toInt());
    }

    // These settings are not stored in the database; tests change them after construction and pass
    // them to the code under test.
    CompanySettings settings;
};

} // namespace plax::test
