// The punch import, each figure next to the same number of rows inserted
// into a plain table in one transaction:
//  - a busy month's file: 100,000 punches of 500 employees, read, paired
//    and written (importClockFile), and the whole ImportClockData with the
//    hours engine;
//  - the same at 10,000, 100,000 and 1,000,000 punches (the cost of a punch
//    must not grow with the file);
//  - the longest wait of a clock terminal punching into the same file while
//    the 100,000 punches are imported;
//  - a week's download of 500 employees (5,000 punches) imported into ten
//    years of history (1.3 million shifts, a generated company), next to
//    the same download into a company that holds one week;
//  - peak memory of the import and of the conversion for a million punches
//    and for a file of one 1 GB line, next to a process that only opens the
//    company file (each measured in a process of its own).
#include "BenchSupport.h"
#include "attendance/ClockFile.h"
#include "attendance/ClockImport.h"
#include "attendance/HoursEngine.h"
#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace plax;

namespace {

constexpr int kEmployees = 500, kPunches = 100000;

// The shifts of a file of `punches` punches: each employee in and out every
// day; `shift(employee, date, in, out)`.
// In the file's order (day by day) or employee by employee (`byEmployee`).
template <typename Shift>
void forEachShift(int punches, Shift shift, bool byEmployee = false) {
    const CalDate first = CalDate::ymd(2021, 1, 4);
    const int days = (punches / 2 + kEmployees - 1) / kEmployees;
    const auto one = [&](int e, int day) {
        const int in = 6 * 60 + (e * 7 + day) % 180;
        shift(QString::number(10000 + e), first.addDays(day), TimeOfDay::fromMinutes(in),
              TimeOfDay::fromMinutes(in + 8 * 60 + (e + day * 3) % 90));
    };
    for (int i = 0; i < punches / 2; ++i)
        if (byEmployee)
            one(i / days, i % days);
        else
            one(i % kEmployees, i / kEmployees);
}

void writeClockFile(const QString& path, int punches) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    forEachShift(punches, [&f](const QString& id, CalDate d, TimeOfDay in, TimeOfDay out) {
        f.write(QStringLiteral("%1,%2,%3\r\n%1,%2,%4\r\n").arg(id, d.toMdy2(), in.toHm(), out.toHm()).toLatin1());
    });
}

// The floor under any import: the shifts of the file written straight into
// [Time Attendance] in one transaction, as the import leaves them, employee
// by employee as the import writes them.
double insertShiftsStraight(int punches) {
    test::TempCompany c;
    const CompanySettings s;
    QElapsedTimer t;
    t.start();
    db::Database::Transaction tx(c.db());
    db::Query q = c.db().prepare(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, DateOut, "
                                                "ClockOut, TotalHrs, TotalMin, Recalculate) VALUES (?,?,?,?,?,?,?,?,1)"));
    forEachShift(punches, [&](const QString& id, CalDate d, TimeOfDay in, TimeOfDay out) {
        const int m = ShiftMinutes(d, in, d, out, s);
        q.execute({id, d, WeekNumber(d, in, s), in, d, out, m / 60, m % 60});
    }, true);
    tx.commit();
    return bench::seconds(t);
}

// A company with the employees of the file (and the terminal's employee T1)
// and a Clock.txt of `punches` punches.
struct Setup {
    test::TempCompany company;
    CompanySettings settings;
    QString data;
    explicit Setup(int punches) {
        data = company.dir() + QStringLiteral("Data/");
        QDir().mkpath(data);
        db::Database::Transaction tx(company.db());
        for (int e = 0; e < kEmployees; ++e)
            company.db().execute(QStringLiteral("INSERT INTO Employee (ID, Status) VALUES (?, 1)"),
                                 {QString::number(10000 + e)});
        company.db().execute(QStringLiteral("INSERT INTO Employee (ID, Status) VALUES ('T1', 1)"));
        tx.commit();
        writeClockFile(clockTxt(), punches);
    }
    QString clockTxt() const { return data + QStringLiteral("Clock.txt"); }
};

void BM_ImportPunches(benchmark::State& state) {
    const int punches = int(state.range(0));
    for (auto _ : state) {
        const double baseline = bench::insertBaseline(punches);
        const double straight = punches <= kPunches ? insertShiftsStraight(punches) : 0;
        Setup s(punches);
        QElapsedTimer t;
        t.start();
        ImportCounts counts;
        importClockFile(s.company.db(), s.settings, s.clockTxt(), counts);
        const double secs = bench::seconds(t);
        state.SetIterationTime(secs);
        bench::noteRound("read + pair + insert " + std::to_string(punches), secs, baseline);
        if (straight > 0)
            bench::noteRound("read + pair + insert, beside the shifts " + std::to_string(punches), secs, straight);
        if (counts.closed != punches / 2)
            state.SkipWithError("the punches were not paired");
    }
    state.counters["punches/s"] = benchmark::Counter(punches, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportClockData(benchmark::State& state) {
    ui::ScriptedResponder quiet;
    for (auto _ : state) {
        const double baseline = bench::insertBaseline(kPunches);
        Setup s(kPunches);
        QElapsedTimer t;
        t.start();
        const bool ok = ImportClockData(s.company.db(), s.settings, s.data);
        const double secs = bench::seconds(t);
        state.SetIterationTime(secs);
        bench::noteRound("ImportClockData (+ hours engine)", secs, baseline);
        if (!ok)
            state.SkipWithError("the import failed");
    }
    state.counters["punches/s"] = benchmark::Counter(kPunches, benchmark::Counter::kIsIterationInvariantRate);
}

// The clock terminal's longest punch (milliseconds) while the import runs,
// next to its longest punch with nothing else running.
std::vector<std::pair<long, long>> g_terminalWaits;

long terminalLongest(const QString& dbPath, const std::function<void()>& meanwhile) {
    const QString stop = QFileInfo(dbPath).absolutePath() + QStringLiteral("/stop");
    QFile::remove(stop);
    QProcess terminal;
    terminal.start(QStringLiteral(PLAX_PUNCH_WRITER), {dbPath, QStringLiteral("T1"), stop});
    if (!terminal.waitForStarted(10000) || !terminal.waitForReadyRead(10000))
        return -1;
    terminal.readLine(); // "ready"
    meanwhile();
    QFile(stop).open(QIODevice::WriteOnly);
    terminal.waitForFinished(60000);
    const auto m = QRegularExpression(QStringLiteral("longest punch: (\\d+) ms"))
                       .match(QString::fromLatin1(terminal.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

void BM_TerminalDuringImport(benchmark::State& state) {
    ui::ScriptedResponder quiet;
    for (auto _ : state) {
        Setup s(kPunches);
        double secs = 0;
        const long alone = terminalLongest(s.company.path(), [] { QThread::msleep(1500); });
        const long during = terminalLongest(s.company.path(), [&] {
            QElapsedTimer t;
            t.start();
            ImportClockData(s.company.db(), s.settings, s.data);
            secs = bench::seconds(t);
        });
        state.SetIterationTime(secs);
        g_terminalWaits.emplace_back(during, alone);
    }
}

BENCHMARK(BM_ImportPunches)->Arg(kPunches)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportClockData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPunches)->Arg(10000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalDuringImport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- a week's download into ten years of history -----------------------------

const test::GeneratedCompany kHistory = [] {
    test::GeneratedCompany g;
    g.employees = kEmployees;
    return g;
}();

// The shifts of the week after the history: `shift(id, date, in, out)`.
template <typename Shift>
void forEachNewShift(Shift shift) {
    const CalDate monday = kHistory.endMonday();
    for (int e = 0; e < kHistory.employees; ++e)
        for (int i = 0; i < kHistory.shiftsPerWeek; ++i) {
            const TimeOfDay in = test::GeneratedCompany::clockIn(e, i);
            shift(test::GeneratedCompany::employeeId(e), monday.addDays(i), in,
                  TimeOfDay::fromMinutes(in.minutes() + test::GeneratedCompany::minutes(e, kHistory.weeks, i)));
        }
}

// A company of `weeks` weeks of history before kHistory.endMonday(). Each
// round imports the week after it and ends with the checkpoint that copies
// what the round wrote into the company file: the engine makes it at the
// latest once its journal passes 1,000 pages, which ten years' scattered
// index pages reach within one import and a one-week company only every
// few imports, so each pays for its own writes.
struct HistoryCompany {
    CompanySettings settings;
    test::TempCompany company;
    QString data;
    int rows = 0;
    explicit HistoryCompany(int weeks) {
        test::GeneratedCompany g = kHistory;
        g.weeks = weeks;
        g.firstMonday = kHistory.endMonday().addDays(-7 * weeks);
        rows = test::fillGeneratedCompany(company.db(), settings, g);
        data = company.dir() + QStringLiteral("Data/");
        QDir().mkpath(data);
    }
    // What an earlier round wrote of the new week goes again.
    void dropNewWeek() {
        db::Database::Transaction tx(company.db());
        for (const char* table : {"[Time Attendance]", "[Hours Worked]"})
            company.db().execute(QStringLiteral("DELETE FROM %1 WHERE TDate >= ?").arg(QLatin1String(table)),
                                 {kHistory.endMonday()});
        tx.commit();
        company.db().idle();
    }
    // The seconds of the import of the new week's download, of the hours
    // engine that follows it (as ImportClockData runs them) and of the
    // checkpoint; none when the import failed.
    struct Seconds {
        double import, hours, checkpoint;
        double total() const { return import + hours + checkpoint; }
    };
    std::optional<Seconds> import() {
        dropNewWeek();
        QFile f(data + QStringLiteral("Clock.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        forEachNewShift([&f](const QString& id, CalDate d, TimeOfDay in, TimeOfDay out) {
            f.write(QStringLiteral("%1,%2,%3\r\n%1,%2,%4\r\n").arg(id, d.toMdy2(), in.toHm(), out.toHm()).toLatin1());
        });
        f.close();
        QElapsedTimer t;
        t.start();
        ImportCounts counts;
        importClockFile(company.db(), settings, f.fileName(), counts);
        Seconds secs{bench::seconds(t), 0, 0};
        t.restart();
        const bool hours = RecalcHoursWorked(company.db(), settings);
        secs.hours = bench::seconds(t);
        t.restart();
        company.db().idle();
        secs.checkpoint = bench::seconds(t);
        if (counts.closed != kHistory.employees * kHistory.shiftsPerWeek || !hours)
            return std::nullopt;
        return secs;
    }
    // The floor under the import: its shifts written straight in, closed and
    // flagged as the import leaves them, in one transaction.
    double insertStraight() {
        dropNewWeek();
        QElapsedTimer t;
        t.start();
        db::Database::Transaction tx(company.db());
        db::Query q = company.db().prepare(
            QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn, DateOut, ClockOut, TotalHrs, "
                           "TotalMin, Recalculate) VALUES (?,?,?,?,?,?,?,?,1)"));
        forEachNewShift([&](const QString& id, CalDate d, TimeOfDay in, TimeOfDay out) {
            const int m = ShiftMinutes(d, in, d, out, settings);
            q.execute({id, d, WeekNumber(d, in, settings), in, d, out, m / 60, m % 60});
        });
        tx.commit();
        company.db().idle();
        return bench::seconds(t);
    }
};

void BM_ImportWeekOverHistory(benchmark::State& state) {
    static std::unique_ptr<HistoryCompany> week, history;
    if (!history) {
        QElapsedTimer t;
        t.start();
        week = std::make_unique<HistoryCompany>(1);
        history = std::make_unique<HistoryCompany>(kHistory.weeks);
        std::printf("generated companies of %d employees with %d and %d attendance rows in %.1f s\n",
                    kHistory.employees, week->rows, history->rows, bench::seconds(t));
    }
    for (auto _ : state) {
        const auto one = week->import();
        const auto ten = history->import();
        if (!one || !ten) {
            state.SkipWithError("the import failed");
            break;
        }
        state.SetIterationTime(ten->total());
        bench::noteRound("a week into ten years", ten->total(), one->total());
        bench::noteRound("a week into ten years: import", ten->import, one->import);
        bench::noteRound("a week into ten years: hours engine", ten->hours, one->hours);
        bench::noteRound("a week into ten years: checkpoint", ten->checkpoint, one->checkpoint);
        const double weekFloor = week->insertStraight();
        bench::noteRound("a week into ten years: its shifts written straight in", history->insertStraight(),
                         weekFloor);
    }
}

BENCHMARK(BM_ImportWeekOverHistory)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// ---- peak memory, each in a process of its own --------------------------------

// import_bench --peak idle|import|convert <arguments>: does the one thing and
// prints its peak resident memory in kB.
int peakChild(const QStringList& args) {
    try {
        if (args.value(0) == QLatin1String("convert")) {
            convertPunchFile(args.value(1), args.value(2));
        } else {
            auto db = db::Database::open(args.value(1));
            if (args.value(0) == QLatin1String("import")) {
                ImportCounts counts;
                importClockFile(*db, CompanySettings(), args.value(2), counts);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%ld\n", bench::peakKb());
    return 0;
}

long runPeak(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak")} + args);
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toLong() : -1;
}

// A downloaded file of `lines` layout B lines, or of one line of `bytes`.
void writeDownload(const QString& path, int lines, qint64 bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (bytes > 0) {
        const QByteArray block(1 << 20, '7');
        for (qint64 n = 0; n < bytes; n += block.size())
            f.write(block);
        f.write(",01/17/05 07:58:30\r\n");
        return;
    }
    for (int i = 0; i < lines; ++i)
        f.write(QStringLiteral("%1,01/%2/21 %3:00\r\n")
                    .arg(10000 + i % kEmployees)
                    .arg(1 + i / kEmployees % 28, 2, 10, QLatin1Char('0'))
                    .arg(TimeOfDay::fromMinutes(i % 1440).toHm())
                    .toLatin1());
}

void printMemory() {
    Setup s(1000000);
    const QString dir = s.company.dir();
    const long idle = runPeak({QStringLiteral("idle"), s.company.path()});
    const long import = runPeak({QStringLiteral("import"), s.company.path(), s.clockTxt()});
    writeDownload(dir + QStringLiteral("download.txt"), 1000000, 0);
    const long convert = runPeak({QStringLiteral("convert"), dir + QStringLiteral("download.txt"),
                                  dir + QStringLiteral("converted.txt")});
    writeDownload(dir + QStringLiteral("oneline.txt"), 0, qint64(1) << 30);
    const long convertLine = runPeak({QStringLiteral("convert"), dir + QStringLiteral("oneline.txt"),
                                      dir + QStringLiteral("converted.txt")});
    const long importLine = runPeak({QStringLiteral("import"), s.company.path(), dir + QStringLiteral("oneline.txt")});
    QFile::remove(dir + QStringLiteral("oneline.txt"));
    std::printf("\nPeak memory (resident, each in a process of its own; aim: under 80 MB)\n");
    std::printf("  %-46s %8.1f MB\n", "baseline: the company file opened", idle / 1024.0);
    std::printf("  %-46s %8.1f MB\n", "import of 1,000,000 punches", import / 1024.0);
    std::printf("  %-46s %8.1f MB\n", "conversion of 1,000,000 downloaded lines", convert / 1024.0);
    std::printf("  %-46s %8.1f MB\n", "conversion of a file of one 1 GB line", convertLine / 1024.0);
    std::printf("  %-46s %8.1f MB\n", "import of a Clock.txt of one 1 GB line", importLine / 1024.0);
}

void printTerminalWaits() {
    if (g_terminalWaits.empty())
        return;
    std::printf("\nClock terminal punching during an import of %d punches (aim: longest wait under 250 ms)\n",
                kPunches);
    for (const auto& [during, alone] : g_terminalWaits)
        std::printf("  longest punch during the import %4ld ms, with nothing else running %4ld ms\n", during, alone);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--peak") {
        QCoreApplication app(argc, argv);
        return peakChild(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    // With a filter only the benchmarks chosen run, without the memory figures.
    const bool all = !app.arguments().join(QLatin1Char(' ')).contains(QLatin1String("--benchmark_filter"));
    bench::runBenchmarks(argc, argv);
    for (const int n : {10000, kPunches, 1000000})
        bench::printSummary("read + pair + insert " + std::to_string(n), "Punch import (read, pair, insert)",
                            "punches", n, "baseline insert", 4);
    bench::printSummary("read + pair + insert, beside the shifts " + std::to_string(kPunches),
                        "Punch import beside its floor", "punches", kPunches,
                        "its 50,000 shifts written straight in", 0);
    bench::printSummary("ImportClockData (+ hours engine)", "Punch import with the hours engine", "punches", kPunches,
                        "baseline insert", 5);
    const long weekPunches = 2L * kHistory.employees * kHistory.shiftsPerWeek;
    const char* const oneWeek = "the same into a company of one week";
    bench::printSummary("a week into ten years", "A week's download with the hours engine, into ten years of history",
                        "punches", weekPunches, oneWeek, 1.3);
    bench::printSummary("a week into ten years: import", "... its import (read, pair, write)", "punches", weekPunches,
                        oneWeek, 0);
    bench::printSummary("a week into ten years: hours engine", "... its hours engine", "punches", weekPunches,
                        oneWeek, 0);
    bench::printSummary("a week into ten years: checkpoint", "... the checkpoint of what they wrote", "punches",
                        weekPunches, oneWeek, 0);
    bench::printSummary("a week into ten years: its shifts written straight in",
                        "... its floor: its shifts written straight in", "shifts", weekPunches / 2, oneWeek, 0);
    printTerminalWaits();
    if (all)
        printMemory();
    return 0;
}
