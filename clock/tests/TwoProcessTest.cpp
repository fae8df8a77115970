// The terminal and the office program on one database file at once: the
// office imports a large punch file in another process while employees
// punch at the terminal, and changes settings while a terminal program
// runs; a terminal holding kept punches is ended the hard way and started
// again. Every punch is recorded exactly once, under the settings of its
// moment.
#include "ClockFixture.h"

#include "clock/PunchJournal.h"
#include "core/common/Settings.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QThread>
#include <tuple>
#include <vector>

using namespace plax;
using namespace plax::test;

namespace {

// The terminal as a process of its own (clock_child), driven line by line.
class TerminalProcess {
public:
    TerminalProcess(const QString& company, const QString& folder, const QStringList& endAt = {}) {
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QStringLiteral(PLAX_CLOCK_CHILD), QStringList{company, folder} + endAt);
        started_ = p_.waitForStarted(-1) && reply() == "ready";
    }
    ~TerminalProcess() {
        p_.kill();
        p_.waitForFinished(-1);
    }
    bool started() const { return started_; }
    void send(const QByteArray& line) {
        p_.write(line + '\n');
        p_.waitForBytesWritten(-1);
    }
    // The next line it prints; empty once it has ended.
    std::string reply() {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(-1))
                return p_.canReadLine() ? reply() : std::string();
        return p_.readLine().trimmed().toStdString();
    }
    std::string ask(const QByteArray& line) {
        send(line);
        return reply();
    }
    // Ends it as a power cut would.
    void kill() {
        p_.kill();
        p_.waitForFinished(-1);
    }
    // Closes its window; true when it ended normally.
    bool quit() {
        send("quit");
        return p_.waitForFinished(-1) && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
    }
    bool crashed() { return p_.waitForFinished(-1) && p_.exitStatus() == QProcess::CrashExit; }

private:
    QProcess p_;
    bool started_ = false;
};

// The attendance rows of a company file, one text each, in order.
std::vector<std::string> attendanceRows(db::Database& d) {
    std::vector<std::string> rows;
    for (auto rs = d.openRecordset("SELECT EmpID, TDate, Week, ClockIn, DateOut, ClockOut, TotalHrs, TotalMin, "
                                   "Recalculate FROM [Time Attendance] ORDER BY EmpID, TDate, ClockIn");
         !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < 9; ++i)
            row << rs.field(i).toString();
        rows.push_back(row.join('|').toStdString());
    }
    return rows;
}

} // namespace

class TwoPrograms : public ClockTest {};

// The office changes the rounding unit and the grace period while a
// terminal program runs that nobody activates again: its next punches are
// stored under the new ones.
TEST_F(TwoPrograms, TheTerminalPunchesUnderTheSettingsTheOfficeChangedMeanwhile) {
    setting("Company Settings", "RoundTotal", "5");
    employee("A1", "Ann", QStringLiteral("000"));
    employee("S1", "Sue", QStringLiteral("001"));
    scheduleDay("001", 2, "09:30", "17:00");
    TerminalProcess terminal(company->path(), company->dir());
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.ask("09:00 A1"), "said Thanks Ann.  Clocked In Sucessfully.");
    EXPECT_EQ(terminal.ask("09:00 S1"), "said ********** NOT SCHEDULED! **********");

    // The office, on a connection of its own.
    SaveRegValue(db(), "Company Settings", "RoundTotal", "6");
    SaveRegValue(db(), "Company Settings", "GraceP", "30");
    EXPECT_EQ(terminal.ask("09:16 A1"), "said Thanks Ann.  Clocked Out Sucessfully.");
    EXPECT_EQ(terminal.ask("09:16 S1"), "said Thanks Sue.  Clocked In Sucessfully.");
    EXPECT_TRUE(terminal.quit());
    // 16 minutes rounded to 6, not to 5.
    EXPECT_EQ(rowCount("EmpID = 'A1' AND ClockOut = '09:16' AND TotalHrs * 60 + TotalMin = 18"), 1);
    EXPECT_EQ(rowCount("EmpID = 'S1' AND ClockIn = '09:16'"), 1);
}

// A terminal keeps punches while the office holds the lock and is ended
// the hard way (kill -9) at each step of keeping and writing them. Started
// again, it writes every punch it took (and one that was on the disk when
// it ended) once, at its minute: the rows are those of a run that was never
// stopped. A punch that was in the company file already stays out, also
// when the office corrected it meanwhile.
TEST_F(TwoPrograms, PunchesKeptByAKilledTerminalLandOnceAtTheirMinute) {
    using clk::JournalStep;
    struct Case {
        const char* what;
        std::optional<JournalStep> step;
        int count;  // the step's count-th time ends the terminal
        int landed; // punches of the three that land
    };
    const Case cases[] = {
        {"killed while it keeps them", std::nullopt, 0, 3},
        {"journal being made", JournalStep::Rewriting, 1, 0},
        {"second punch on the disk, not confirmed", JournalStep::Appended, 2, 2},
        {"first punch in, journal not written anew", JournalStep::Recorded, 1, 3},
        {"all in, journal not written anew", JournalStep::Recorded, 3, 3},
        {"journal's new version beside it", JournalStep::Rewriting, 2, 3},
        {"journal written anew", JournalStep::Rewritten, 2, 3},
    };
    const std::tuple<QByteArray, QByteArray, QString> punches[] = {
        {"A1", "09:00", "Ann"}, {"B2", "09:02", "Bob"}, {"A1", "09:05", "Ann"}};
    const auto fill = [](db::Database& d) {
        SaveRegValue(d, "Company Settings", "RoundTotal", "0");
        for (const char* id : {"A1", "B2"})
            d.execute("INSERT INTO Employee (ID, FirstName, ScheduleNo, Status) VALUES (?, ?, '000', 1)",
                      {id, id[0] == 'A' ? "Ann" : "Bob"});
    };
    // The office's correction of the first punch (08:55 for 09:00).
    const auto correct = [](db::Database& d) {
        d.execute("UPDATE [Time Attendance] SET ClockIn = '08:55' WHERE EmpID = 'A1' AND ClockIn = '09:00'");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempCompany co;
        fill(co.db());
        const bool corrected = c.step == JournalStep::Recorded && c.count == 1;
        {
            const QStringList endAt =
                c.step ? QStringList{QString::number(int(*c.step)), QString::number(c.count)} : QStringList{};
            TerminalProcess terminal(co.path(), co.dir(), endAt);
            ASSERT_TRUE(terminal.started());
            OtherWriter office(co.path());
            bool ended = false;
            for (const auto& [id, at, name] : punches) {
                const std::string said = terminal.ask(at + ' ' + id);
                if (said.rfind("ended at step", 0) == 0) {
                    ended = true;
                    break;
                }
                EXPECT_EQ(said, ("said Thanks " + name + ".  Punch taken at " + QString::fromLatin1(at) + ".").toStdString());
            }
            if (!c.step) {
                terminal.kill();
            } else {
                if (!ended) {
                    office.release(); // the terminal writes them, and ends at its step
                    EXPECT_EQ(terminal.reply().rfind("ended at step", 0), 0u);
                }
                EXPECT_TRUE(terminal.crashed());
            }
        }
        if (corrected)
            correct(co.db());
        {
            TerminalProcess again(co.path(), co.dir());
            ASSERT_TRUE(again.started());
            again.send("wait");
            std::string line;
            while (!(line = again.reply()).empty() && line != "written")
                EXPECT_EQ(line.rfind("logged ", 0), 0u) << line;
            EXPECT_EQ(line, "written");
            EXPECT_TRUE(again.quit());
        }
        // The same punches in a run that was never stopped.
        TempCompany ref;
        fill(ref.db());
        CompanySettings s;
        LoadCompanySettings(ref.db(), s);
        for (int i = 0; i < c.landed; ++i) {
            const auto& [id, at, name] = punches[i];
            clk::recordPunchWith(ref.db(), s, CalDate::ymd(2024, 1, 8), *TimeOfDay::parse(QString::fromLatin1(at)),
                                 QString::fromLatin1(id));
            if (i == 0 && corrected)
                correct(ref.db());
        }
        EXPECT_EQ(attendanceRows(co.db()), attendanceRows(ref.db()));
        // Nothing left in the journal to come back.
        auto left = clk::PunchJournal::takeLeftOver(co.dir(), co.path());
        EXPECT_FALSE(left) << left->punches().size();
    }
}

TEST_F(TwoPrograms, TheTerminalRecordsWhileTheOfficeImportsALargeFile) {
    setting("Company Settings", "RoundTotal", "0");
    constexpr int kImported = 300, kDays = 80, kAtTerminal = 12;
    {
        db::Database::Transaction tx(db());
        for (int e = 0; e < kImported; ++e)
            employee(QString::number(7000 + e), "Imported", QStringLiteral("000"));
        for (int e = 0; e < kAtTerminal; ++e)
            employee(QStringLiteral("T%1").arg(e), "Terminal", QStringLiteral("000"));
        tx.commit();
    }
    const QString data = company->dir() + "Data/";
    QDir().mkpath(data);
    {
        QFile f(data + "Clock.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const CalDate first = CalDate::ymd(2024, 2, 5);
        for (int day = 0; day < kDays; ++day)
            for (int e = 0; e < kImported; ++e)
                f.write(QStringLiteral("%1,%2,07:30\r\n%1,%2,15:45\r\n")
                            .arg(7000 + e)
                            .arg(first.addDays(day).toMdy2())
                            .toLatin1());
    }
    auto& w = openWindow();

    QProcess office;
    office.start(QStringLiteral(PLAX_IMPORT_RUNNER), {company->path(), data});
    ASSERT_TRUE(office.waitForStarted(-1));
    ASSERT_TRUE(office.waitForReadyRead(-1));
    ASSERT_EQ(office.readLine().trimmed(), QByteArray("importing"));
    // The office waits after its first batch until the first round is
    // punched, so at least one round falls inside the import however busy
    // the machine is; the later rounds meet the running import.
    while (!office.canReadLine() && office.state() == QProcess::Running)
        ASSERT_TRUE(office.waitForReadyRead(-1));
    ASSERT_EQ(office.readLine().trimmed(), QByteArray("batch"));

    // Each round every terminal employee punches once, a minute apart:
    // in, out, in, out, ... on Monday 7 January 2030 from 06:00.
    std::vector<std::tuple<QString, int>> punched;
    int roundsWhileImporting = 0;
    for (int round = 0; round < 240; ++round) {
        // Polls the office process (its end is noticed only when asked).
        const bool importing = !office.waitForFinished(0) && office.state() == QProcess::Running;
        if (!importing && roundsWhileImporting > 0 && round % 2 == 0)
            break;
        if (importing)
            ++roundsWhileImporting;
        setNow(2030, 1, 7, 6 + round / 60, round % 60);
        for (int e = 0; e < kAtTerminal; ++e) {
            const QString id = QStringLiteral("T%1").arg(e);
            punch(id);
            punched.emplace_back(id, 6 * 60 + round);
        }
        if (round == 0) {
            office.write("go\n");
            ASSERT_TRUE(office.waitForBytesWritten(-1));
        }
        QThread::msleep(10); // people come one after the other
    }
    if (office.state() != QProcess::NotRunning) {
        ASSERT_TRUE(office.waitForFinished(-1));
    }
    // A punch that met a batch longer than it waits was kept: written now.
    waitUntil([&] { return w.keptPunches().empty(); });
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    EXPECT_EQ(office.readAllStandardOutput().trimmed(), QByteArray("Clock data was imported successfully!"));
    EXPECT_GE(roundsWhileImporting, 1);
    EXPECT_TRUE(boxes.messages.empty()) << boxes.texts().join(" / ").toStdString();

    // Every terminal punch exactly once, as a clock-in or as a clock-out.
    for (const auto& [id, minute] : punched) {
        const QString t = TimeOfDay::fromMinutes(minute).toHm();
        EXPECT_EQ(rowCount("EmpID = ? AND ((TDate = '2030-01-07' AND ClockIn = ?) OR "
                           "(DateOut = '2030-01-07' AND ClockOut = ?))",
                           {id, t, t}),
                  1)
            << id.toStdString() << " " << t.toStdString();
    }
    const int rounds = int(punched.size()) / kAtTerminal;
    EXPECT_EQ(rowCount("EmpID LIKE 'T%' AND ClockOut IS NOT NULL AND TotalHrs * 60 + TotalMin = 1"),
              kAtTerminal * (rounds / 2));
    EXPECT_EQ(rowCount("EmpID LIKE 'T%'"), kAtTerminal * ((rounds + 1) / 2));
    EXPECT_EQ(rowCount("EmpID NOT LIKE 'T%' AND ClockIn = '07:30' AND ClockOut = '15:45'"), kImported * kDays);
    EXPECT_EQ(rowCount(), kImported * kDays + kAtTerminal * ((rounds + 1) / 2));
    EXPECT_EQ(w.lstLog()->count(), int(punched.size()));
}
