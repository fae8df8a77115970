// The punch-file conversion, each figure beside a baseline of the same run:
//  - downloads of 1,000,000 and 10,000,000 lines (about 26 and 260 MB, the
//    three layouts by turns) converted into Clock.txt, beside awk rewriting
//    the same lines into the same Clock.txt (the same bytes, which is
//    checked);
//  - the import command on a 200 MB download (8,400,000 punches of 500
//    employees): the conversion, the import and the hours engine, in a
//    process of its own (with its peak memory), beside the bare insert of
//    as many rows into a plain table.
#include "BenchSupport.h"
#include "attendance/ClockFile.h"
#include "attendance/ClockImport.h"
#include "attendance/HoursEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plax;

namespace {

constexpr int kEmployees = 500;
constexpr long kCommandPunches = 8400000;

// The conversion of these downloads in awk: the layouts tried in the same
// order by the same shapes, the fields taken by position, IDs without their
// trailing blanks (every date here is a real one, so none is tested).
const char* const kAwkProgram = R"(BEGIN { ORS = "\r\n" }
{ sub(/\r$/, "") }
substr($0, 2, 1) == "," {
    id = substr($0, 21); sub(/ +$/, "", id)
    print id "," substr($0, 3, 8) "," substr($0, 12, 5); next
}
/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/ {
    p = index($0, ",")
    if (p) { id = substr($0, 1, p - 1); sub(/ +$/, "", id); print id "," substr($0, p + 1, 8) "," substr($0, p + 10, 5) }
    next
}
/^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9]/ {
    p = index($0, " ")
    if (p) { id = substr($0, 19, p - 1); sub(/ +$/, "", id); print id "," substr($0, 1, 8) "," substr($0, 10, 5) }
}
)";

QString employeeId(int e) { return QString::number(10000 + e); }

// A download of `punches` punches: each employee in and out every day, day
// by day, each line in one of the three layouts.
void writeDownload(const QString& path, long punches) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const CalDate first = CalDate::ymd(2021, 1, 4);
    QByteArray chunk, date;
    for (long i = 0; i < punches; ++i) {
        const int e = int(i / 2 % kEmployees);
        const int day = int(i / (2 * kEmployees));
        if (i % (2 * kEmployees) == 0)
            date = first.addDays(day).toMdy2().toLatin1();
        const int minute = i % 2 == 0 ? 6 * 60 + (e * 7 + day) % 180 : 15 * 60 + (e + day * 3) % 90;
        const QByteArray id = employeeId(e).toLatin1();
        const QByteArray time = TimeOfDay::fromMinutes(minute).toHm().toLatin1();
        switch ((e + day) % 3) {
        case 0:
            chunk += "A," + date + ' ' + time + "    " + id;
            break;
        case 1:
            chunk += id + ',' + date + ' ' + time + ":30";
            break;
        default:
            chunk += date + ' ' + time + "    " + id;
            break;
        }
        chunk += "\r\n";
        if (chunk.size() >= 1 << 20) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

void BM_ConvertDownload(benchmark::State& state) {
    const long lines = long(state.range(0));
    QTemporaryDir dir;
    const QString download = dir.filePath(QStringLiteral("download.txt"));
    const QString program = dir.filePath(QStringLiteral("convert.awk"));
    const QString converted = dir.filePath(QStringLiteral("Clock.txt"));
    const QString byAwk = dir.filePath(QStringLiteral("awk.txt"));
    writeDownload(download, lines);
    QFile awkFile(program);
    awkFile.open(QIODevice::WriteOnly);
    awkFile.write(kAwkProgram);
    awkFile.close();
    const QString awk = QStandardPaths::findExecutable(QStringLiteral("awk"));
    if (awk.isEmpty()) {
        state.SkipWithError("no awk to compare with");
        return;
    }
    bool checked = false;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(byAwk);
        p.start(awk, {QStringLiteral("-f"), program, download});
        p.waitForFinished(-1);
        const double awkSecs = bench::seconds(t);
        t.restart();
        const Conversion result = convertPunchFile(download, converted);
        const double secs = bench::seconds(t);
        state.SetIterationTime(secs);
        bench::noteRound("conversion " + std::to_string(lines), secs, awkSecs);
        if (result != Conversion::Done || p.exitCode() != 0 || (!checked && !sameBytes(converted, byAwk)))
            state.SkipWithError("the conversion and awk wrote different files");
        checked = true;
    }
    state.counters["MB/s"] = benchmark::Counter(double(QFileInfo(download).size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ConvertDownload)->Arg(1000000)->Arg(10000000)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

// ---- the import command on the 200 MB download, in a process of its own ----

// convert_bench --command <download> <company file>: converts the download
// into Data/Clock.txt beside the company file and imports it as the import
// command does (ImportClockData: the punches, then the hours engine);
// prints the seconds of each of the three and the peak memory in kB after
// each.
int commandChild(const QStringList& args) {
    try {
        auto db = db::Database::open(args.value(1));
        const CompanySettings settings;
        const QString clockTxt = QFileInfo(args.value(1)).absolutePath() + QStringLiteral("/Data/Clock.txt");
        QElapsedTimer t;
        t.start();
        if (convertPunchFile(args.value(0), clockTxt) != Conversion::Done)
            return 1;
        std::printf("%.3f %ld ", bench::seconds(t), bench::peakKb());
        t.restart();
        ImportCounts counts;
        importClockFile(*db, settings, clockTxt, counts);
        std::printf("%.3f %ld ", bench::seconds(t), bench::peakKb());
        t.restart();
        if (counts.taken() != kCommandPunches || !RecalcHoursWorked(*db, settings))
            return 1;
        std::printf("%.3f %ld\n", bench::seconds(t), bench::peakKb());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

void BM_ImportCommand(benchmark::State& state) {
    for (auto _ : state) {
        const double baseline = bench::insertBaseline(int(kCommandPunches));
        test::TempCompany c;
        QDir().mkpath(c.dir() + QStringLiteral("Data"));
        {
            db::Database::Transaction tx(c.db());
            for (int e = 0; e < kEmployees; ++e)
                c.db().execute(QStringLiteral("INSERT INTO Employee (ID, Status) VALUES (?, 1)"), {employeeId(e)});
            tx.commit();
        }
        const QString download = c.dir() + QStringLiteral("Data/download.txt");
        writeDownload(download, kCommandPunches);
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--command"), download, c.path()});
        p.waitForFinished(-1);
        const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitCode() != 0 || figures.size() != 6) {
            state.SkipWithError("the import command failed");
            break;
        }
        const double convert = figures[0].toDouble(), import = figures[2].toDouble(), hours = figures[4].toDouble();
        state.SetIterationTime(convert + import + hours);
        bench::noteRound("import command", convert + import + hours, baseline);
        bench::noteRound("import command: conversion", convert, baseline);
        bench::noteRound("import command: import", import, baseline);
        bench::noteRound("import command: hours engine", hours, baseline);
        for (const auto& [label, at] : {std::pair{"conversion", 1}, {"import", 3}, {"hours engine", 5}})
            bench::noteSeconds(std::string("peak kB after the ") + label, figures[at].toDouble());
        state.counters["download MB"] = double(QFileInfo(download).size()) / 1e6;
    }
}

BENCHMARK(BM_ImportCommand)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--command"))
        return commandChild(app.arguments().mid(2));
    bench::runBenchmarks(argc, argv);
    for (const long n : {1000000L, 10000000L})
        bench::printSummary("conversion " + std::to_string(n), "Conversion of a download into Clock.txt", "lines", n,
                            "awk rewriting the same lines", 3);
    const char* const baseline = "baseline insert of as many rows";
    bench::printSummary("import command", "The import command on a 200 MB download", "punches", kCommandPunches,
                        baseline, 0);
    bench::printSummary("import command: conversion", "... its conversion", "punches", kCommandPunches, baseline, 0);
    bench::printSummary("import command: import", "... its import (read, pair, write)", "punches", kCommandPunches,
                        baseline, 0);
    bench::printSummary("import command: hours engine", "... its hours engine", "punches", kCommandPunches, baseline,
                        0);
    for (const char* label : {"conversion", "import", "hours engine"}) {
        const auto peak = bench::bestSeconds().find(std::string("peak kB after the ") + label);
        if (peak != bench::bestSeconds().end())
            std::printf("  peak memory of the import command after the %s: %.1f MB\n", label, peak->second / 1024);
    }
    return 0;
}
