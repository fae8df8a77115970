/*
 * Reads the terminal's settings from the Registry table and detects when they change. Each loader
 * opens the rows of one key, then reads each value through step, so a bad value loses only itself.
 * failed either shows a setting's error box at once or adds it to a caller's list. SettingsWatch
 * checks the connection's data version first, and reads and compares the rows only when that
 * version has moved.
 */
#include "TerminalSettings.h"

#include "PunchRoad.h"

#include "core/common/ErrorBox.h"
#include "core/common/Settings.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace plax::clk {

namespace {
// These key names are shared by both loaders and SettingsWatch.
const QString kCompany = QStringLiteral("Company Settings");
const QString kComm = QStringLiteral("Communication");

// A number rounded to a 16-bit integer, halves to even; raises the
// "Overflow" error (number 6) outside that range.
int toInt16(double v) {
    // nearbyint under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. 32767.6 rounds to
    // 32768, which is above the qint16 maximum and throws.
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow");
    return int(r);
}

// The error box of a failed step, shown now or kept in `errors`.
void failed(const std::exception& e, SettingErrors* errors) {
    // With a list given, nothing is shown here, and the caller decides when to call
    // showSettingErrors.
    const SettingError err{errorText(e), errorNumberOf(e)};
    if (errors)
        errors->push_back(err);
    else
        showSettingErrors({err});
}

// Runs one loading step; a failure gives the error box and the next step
// goes on.
void step(const std::function<void()>& f, SettingErrors* errors) {
    try {
        f();
    } catch (const std::exception& e) {
        failed(e, errors);
    }
}

// Opens the rows of one key; on failure the error box, and nothing else can
// be read (the settings keep their values).
bool openKey(db::Database& db, const QString& key, db::Recordset& rs, SettingErrors* errors) {
    try {
        rs = db.openRecordset(QStringLiteral("SELECT * FROM Registry WHERE RegKey = ?"), {key});
        return true;
    } catch (const std::exception& e) {
        failed(e, errors);
        return false;
    }
}
} // namespace

void showSettingErrors(const SettingErrors& errors) {
    for (const SettingError& e : errors)
        ShowError(QString(), e.text, e.number);
}

bool SettingsWatch::changed(db::Database& db) {
    // An unchanged data version means no other connection committed since the last read, so the
    // rows are not read at all.
    const qint64 version = db.dataVersion();
    if (version == version_)
        return false;
    QStringList rows;
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT RegKey, RegField, RegValue FROM Registry WHERE RegKey IN (?, ?) ORDER BY rowid"),
        {kCompany, kComm});
    // Each row becomes "key\nfield\nvalue", in rowid order. The same rows therefore compare equal
    // only when they are also in the same order.
    for (; !rs.eof(); rs.moveNext())
        rows << rs.field(0).toString() + QLatin1Char('\n') + rs.field(1).toString() + QLatin1Char('\n') +
                    rs.field(2).toString();
    // The version is stored even when the rows turn out equal. A commit that did not touch these
    // rows then costs a single read.
    version_ = version;
    if (rows == rows_)
        return false;
    rows_ = rows;
    return true;
}

void SettingsWatch::forget() {
    // After this, the next changed() reads the rows again. If neither key has any row, it still
    // returns false, because an empty list equals the cleared one.
    version_ = -1;
    rows_.clear();
}

void LoadTerminalSettings(db::Database& db, TerminalSettings& s, SettingErrors* errors) {
    db::Recordset rs;
    if (!openKey(db, kCompany, rs, errors))
        return;
    CompanySettings& c = s.company;
    auto value = [&rs](const char* field, const char* def) {
        return GetRegValue(rs, QLatin1String(field), QLatin1String(def));
    };
    step([&] { c.CompanyName = value("CompanyName", ""); }, errors);
    // For example, "40000" throws Overflow and WorkDay keeps its previous value, while the
    // following steps still run.
    step([&] { c.WorkDay = toInt16(leadingNumber(value("WorkDay", "2"))); }, errors);
    step([&] {
        // The value is trimmed before parsing. A value that does not parse raises "Type mismatch"
        // (13), and the day start stays as it was.
        const auto t = TimeOfDay::parse(value("DayStartTime", "00:00").trimmed());
        if (!t)
            throw db::DbError(13, QStringLiteral("Type mismatch"));
        c.setDayStart(*t); // DayStartHours follows
    }, errors);
    step([&] { c.GraceP = toInt16(leadingNumber(value("GraceP", "0"))); }, errors);
    step([&] { c.RoundTotal = toInt16(leadingNumber(value("RoundTotal", "5"))); }, errors);
    // TheClock is kept as a double without toInt16, so it has no range check.
    step([&] { s.TheClock = leadingNumber(value("TheClock", "0")); }, errors);
    // Any non-zero leading number counts as true.
    step([&] { c.InOutList = leadingNumber(value("InOutList", "1")) != 0; }, errors);
}

void LoadCommSettings(db::Database& db, CommSettings& c, SettingErrors* errors) {
    db::Recordset rs;
    // If the key cannot be opened, all four fields keep their values, such as the struct defaults
    // 100, 5, "9600,n,8,1" and 2.
    if (!openKey(db, kComm, rs, errors))
        return;
    auto value = [&rs](const char* field, const char* def) {
        return GetRegValue(rs, QLatin1String(field), QLatin1String(def));
    };
    step([&] { c.PollDelay = toInt16(leadingNumber(value("PollDelay", "100"))); }, errors);
    step([&] { c.MachineSpeed = toInt16(leadingNumber(value("MachineSpeed", "5"))); }, errors);
    step([&] { c.Settings = value("Settings", "9600,n,8,1"); }, errors);
    step([&] { c.CommPort = toInt16(leadingNumber(value("CommPort", "2"))); }, errors);
}

} // namespace plax::clk
