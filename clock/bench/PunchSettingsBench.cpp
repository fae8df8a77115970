// What storing each punch under the company file's settings of its moment
// costs the clock terminal: a punch whose settings are asked for inside
// its transaction (nobody else writing; another connection having committed
// just before, so the rows are read and compared), beside the same punch
// under settings read once, in the same rounds.
//   punch_settings_bench [punches per round]
#include "clock/PunchRoad.h"
#include "clock/TerminalSettings.h"
#include "core/common/Settings.h"
#include "platform/ui/Dialogs.h"
#include "testing/TempCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace plax;

namespace {

constexpr int kEmployees = 50;
constexpr int kRounds = 5;

// Seconds of `n` punches (only the punches are timed), each after `before`.
double punches(db::Database& db, const clk::SettingsNow& settings, int n, std::int64_t& minute,
               const std::function<void()>& before) {
    qint64 ns = 0;
    for (int i = 0; i < n; ++i) {
        if (before)
            before();
        const DateTimeMin at = DateTimeMin::fromTotalMinutes(minute + i / kEmployees);
        QElapsedTimer t;
        t.start();
        clk::recordPunchOrThrow(db, settings, at.date, at.time, QString::number(1000 + i % kEmployees));
        ns += t.nsecsElapsed();
    }
    minute += n / kEmployees + 1;
    return double(ns) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ui::ScriptedResponder quiet;
    const int n = argc > 1 ? std::max(kEmployees, std::atoi(argv[1])) : 1000;
    test::TempCompany company;
    db::Database& db = company.db();
    for (int e = 0; e < kEmployees; ++e)
        db.execute(QStringLiteral("INSERT INTO Employee (ID, FirstName, ScheduleNo, Status) VALUES (?, 'E', '000', 1)"),
                   {QString::number(1000 + e)});
    SaveRegValue(db, QStringLiteral("Company Settings"), QStringLiteral("RoundTotal"), QStringLiteral("5"));
    const auto office = company.reopen();

    clk::TerminalSettings loaded;
    clk::LoadTerminalSettings(db, loaded);
    const CompanySettings once = loaded.company;
    clk::SettingsWatch watch;
    clk::TerminalSettings current = loaded;
    const clk::SettingsNow fixed = [&](db::Database&) -> const CompanySettings& { return once; };
    const clk::SettingsNow watched = [&](db::Database& d) -> const CompanySettings& {
        if (watch.changed(d))
            clk::LoadTerminalSettings(d, current);
        return current.company;
    };
    const auto otherCommits = [&] {
        office->execute(QStringLiteral("UPDATE Registry SET RegValue = ? WHERE RegKey = 'Company Settings' "
                                       "AND RegField = 'RoundTotal'"),
                        {QStringLiteral("5")}); // the same value: the rows are read, and equal
    };

    std::int64_t minute = std::int64_t(CalDate::ymd(2024, 1, 8).days()) * 1440 + 6 * 60;
    std::vector<double> base, quietRun, busy;
    for (int r = 0; r < kRounds; ++r) {
        base.push_back(punches(db, fixed, n, minute, {}));
        quietRun.push_back(punches(db, watched, n, minute, {}));
        busy.push_back(punches(db, watched, n, minute, otherCommits));
    }
    // The question alone, as a punch asks it while nobody else writes.
    double asked = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            watch.changed(db);
        asked = std::min(asked, double(t.nsecsElapsed()) / 1e9);
    }
    const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const auto ratios = [&](const std::vector<double>& v) {
        double lo = 1e300, hi = 0;
        for (int r = 0; r < kRounds; ++r) {
            lo = std::min(lo, v[r] / base[r]);
            hi = std::max(hi, v[r] / base[r]);
        }
        std::printf("ratio %.3fx (rounds %.3fx to %.3fx)\n", best(v) / best(base), lo, hi);
    };
    std::printf("%d punches of %d employees a round, best of %d rounds\n", n, kEmployees, kRounds);
    std::printf("  baseline: settings read once            %8.3f s  %7.1f us a punch\n", best(base),
                best(base) / n * 1e6);
    std::printf("  settings asked for, nobody else writing %8.3f s  %7.1f us a punch  ", best(quietRun),
                best(quietRun) / n * 1e6);
    ratios(quietRun);
    std::printf("  settings asked for, another commit each %8.3f s  %7.1f us a punch  ", best(busy),
                best(busy) / n * 1e6);
    ratios(busy);
    std::printf("  the question alone                      %8.3f s  %7.1f us a punch\n", asked, asked / n * 1e6);
    return 0;
}
