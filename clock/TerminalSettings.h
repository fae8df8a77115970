#pragma once
// The settings the clock terminal reads from the settings table: its own
// copies of the company settings and the communication settings of the
// badge reader. The terminal never writes settings.

#include "core/types/CompanySettings.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace plax::clk {

struct TerminalSettings {
    // CompanyName, WorkDay, DayStartTime (and DayStartHours), GraceP,
    // RoundTotal and InOutList; the week arithmetic and pairing read these.
    CompanySettings company;
    // 0 keyboard only, 1 MSR100 reader, 2 RS2000 reader; any other non-zero
    // value sets up the port and polls nothing. Kept as the number read.
    double TheClock = 0;
};

struct CommSettings {
    int PollDelay = 100;   // milliseconds before each poll
    int MachineSpeed = 5;  // pause of MachineSpeed x 10 ms after a receive event
    QString Settings = QStringLiteral("9600,n,8,1");
    int CommPort = 2;
};

// A setting that could not be read: the text and number of its error box.
struct SettingError {
    QString text;
    int number = 0;
};
using SettingErrors = std::vector<SettingError>;

// Loads the "Company Settings" rows into `s`, in the order CompanyName,
// WorkDay, DayStartTime (then DayStartHours), GraceP, RoundTotal, TheClock,
// InOutList. A value that cannot be read or converted shows the error box
// (or, given `errors`, is added there for the caller to show later) and
// keeps its previous value; the others are still read.
void LoadTerminalSettings(db::Database& db, TerminalSettings& s, SettingErrors* errors = nullptr);
// The same for the "Communication" rows: PollDelay, MachineSpeed, Settings,
// CommPort.
void LoadCommSettings(db::Database& db, CommSettings& c, SettingErrors* errors = nullptr);
// Shows the error box of each.
void showSettingErrors(const SettingErrors& errors);

// Whether the settings rows of both keys may differ from those last seen,
// at the cost of one question to the engine while no other program has
// written to the file: only when another connection committed since does
// it read the rows and compare them with the last ones.
//
// Threading: the thread that owns the connection.
class SettingsWatch {
public:
    // True when the rows differ from those seen last (the first call on a
    // connection always reads them); they are then the ones seen. Raises
    // db::DbError.
    bool changed(db::Database& db);
    // Forgets what was seen (a new connection).
    void forget();

private:
    qint64 version_ = -1;
    QStringList rows_;
};

} // namespace plax::clk
