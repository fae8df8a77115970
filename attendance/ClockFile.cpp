#include "ClockFile.h"
#include "LineReader.h"

#include "core/common/Common.h"
#include "core/common/Globals.h"
#include "core/types/Clock.h"
#include "core/types/Dates.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <vector>

namespace plax {
namespace {

// The converted text is handed to Clock.txt in pieces of about this many
// characters.
constexpr qsizetype kOutChars = 32 * 1024;
// The conversion tells its progress at most this many times (more often
// would only repaint the bar).
constexpr qint64 kProgressSteps = 200;
// ... and of a file of unknown size, every so many bytes.
constexpr qint64 kUnknownSizeStep = 1024 * 1024;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// True when `text` is two digits, sep, two digits, sep, two digits.
bool isTriple(QStringView text, QChar sep) {
    return text.size() == 8 && isDigit(text[0]) && isDigit(text[1]) && text[2] == sep && isDigit(text[3]) &&
           isDigit(text[4]) && text[5] == sep && isDigit(text[6]) && isDigit(text[7]);
}

QStringView trimRight(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.first(n);
}

// A line whose positions count characters: a character beyond the Basic
// Multilingual Plane takes two QChars, so where the line holds one the
// positions are mapped.
class Chars {
public:
    explicit Chars(QStringView line) : line_(line) {
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            if (line[i].isHighSurrogate() && line[i + 1].isLowSurrogate()) {
                for (qsizetype j = 0; j < line.size(); ++j) {
                    starts_.push_back(j);
                    if (line[j].isHighSurrogate() && j + 1 < line.size() && line[j + 1].isLowSurrogate())
                        ++j;
                }
                break;
            }
    }
    qsizetype size() const { return starts_.empty() ? line_.size() : qsizetype(starts_.size()); }
    // Character `pos` (1-based), or its first half; the line must reach it.
    QChar at(qsizetype pos) const { return line_[unit(pos - 1)]; }
    // Characters `from` (1-based) for `count` characters (-1: to the end),
    // as far as the line goes.
    QStringView chars(qsizetype from, qsizetype count = -1) const {
        if (from > size())
            return QStringView();
        const qsizetype b = from - 1;
        const qsizetype e = count < 0 ? size() : std::min(size(), b + count);
        return line_.sliced(unit(b), unit(e) - unit(b));
    }
    // The position (1-based) of the first `c`, 0 when there is none.
    qsizetype position(QChar c) const {
        const qsizetype u = line_.indexOf(c);
        if (u < 0)
            return 0;
        if (starts_.empty())
            return u + 1;
        return qsizetype(std::lower_bound(starts_.begin(), starts_.end(), u) - starts_.begin()) + 1;
    }

private:
    // The QChar offset of character `i` (0-based); size() gives the end.
    qsizetype unit(qsizetype i) const {
        if (starts_.empty())
            return std::min(i, line_.size());
        return i < qsizetype(starts_.size()) ? starts_[size_t(i)] : line_.size();
    }

    QStringView line_;
    std::vector<qsizetype> starts_; // empty: one QChar a character
};

// Appends the Clock.txt line for one downloaded line, with its line end, to
// `out`; false (nothing appended) when the line is skipped. Two-digit years
// are read in the window of `year`.
bool appendPunchLine(QStringView line, int year, QString& out) {
    const Chars c(line);
    QStringView id, date, time;
    if (c.size() >= 2 && c.at(2) == QLatin1Char(',')) {
        date = c.chars(3, 8);
        time = c.chars(12, 5);
        id = trimRight(c.chars(21));
    } else if (isTriple(line.size() >= 8 ? line.last(8) : line, QLatin1Char(':'))) {
        // Eight digits and separators are eight characters.
        const qsizetype p = c.position(QLatin1Char(','));
        if (p == 0)
            return false; // no comma: no ID field to take
        id = trimRight(c.chars(1, p - 1));
        date = c.chars(p + 1, 8);
        time = c.chars(p + 10, 5);
    } else if (isTriple(line.first(std::min<qsizetype>(8, line.size())), QLatin1Char('/'))) {
        const qsizetype p = c.position(QLatin1Char(' '));
        if (p == 0)
            return false; // no blank: no ID length
        date = line.first(8);
        time = c.chars(10, 5);
        id = trimRight(c.chars(19, p - 1));
    } else {
        return false;
    }
    if (!parsePunchDate(date, year))
        return false;
    out.append(id).append(QLatin1Char(',')).append(date).append(QLatin1Char(',')).append(time).append(u"\r\n");
    return true;
}

int kilobytes(qint64 bytes) { return int(std::min<qint64>(bytes / 1024, std::numeric_limits<int>::max())); }

} // namespace

std::optional<QString> convertPunchLine(const QString& line) {
    QString out;
    if (!appendPunchLine(line, Clock::today().year(), out))
        return std::nullopt;
    out.chop(2);
    return out;
}

Conversion convertPunchFile(QIODevice& source, const QString& target, const ConversionProgress& progress) {
    const qint64 size = source.isSequential() ? 0 : source.size();
    const qint64 step = size > 0 ? std::max<qint64>(1, size / kProgressSteps) : kUnknownSizeStep;
    qint64 reported = 0;
    const auto tell = [&](qint64 done) {
        if (progress)
            progress(kilobytes(done), kilobytes(size));
    };
    tell(0);
    const Conversion result = [&] {
        // Written beside the target and put in its place once it is complete
        // and on the disk: the program ended half way, or a write that
        // failed, leaves the earlier file whole.
        files::WholeFile out(target);
        try {
            QDir().mkpath(QFileInfo(target).absolutePath());
            out.open();
            LineReader lines(source, [&] { tell(reported); });
            // Two-digit years are read in the window of the year the
            // conversion starts in.
            const int year = Clock::today().year();
            QString text;
            text.reserve(kOutChars + LineReader::kMaxLineChars);
            QStringView line;
            while (lines.next(line)) {
                if (appendPunchLine(line, year, text) && text.size() >= kOutChars) {
                    out.write(text.toUtf8());
                    text.resize(0);
                }
                if (lines.bytesRead() - reported >= step) {
                    reported = lines.bytesRead();
                    tell(reported);
                }
            }
            // Part of a file is never taken for the whole: the earlier file stays.
            if (lines.failed())
                return Conversion::Unreadable;
            out.write(text.toUtf8());
            out.commit();
            return Conversion::Done;
        } catch (const files::FileError& e) {
            return e.diskFull() ? Conversion::DiskFull : Conversion::NotWritten;
        }
    }();
    tell(std::max(size, reported)); // the work is over, however it ended
    return result;
}

Conversion convertPunchFile(const QString& source, const QString& target, const ConversionProgress& progress) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Conversion::Unreadable;
    return convertPunchFile(in, target, progress);
}

Conversion ConvertClockFile(const QString& appPath, const QString& dataPath, const ConversionProgress& progress) {
    std::optional<ui::WaitCursor> wait(std::in_place);
    ui::FileRequest& dlg = OpenFileDlg();
    dlg.save = false;
    dlg.fileName.clear();
    dlg.initialDir = appPath + QStringLiteral("Data");
    dlg.filter = QStringLiteral("Text Files (*.txt)|*.TXT| Log Files (*.log)|*.LOG");
    dlg.filterIndex = 1;
    const QString chosen = ui::ShowFileDialog(dlg);
    if (chosen.isEmpty())
        return Conversion::Cancelled;
    const QString clockTxt = dataPath + QStringLiteral("Clock.txt");
    const Conversion result = convertPunchFile(chosen, clockTxt, progress);
    wait.reset(); // the normal cursor is back before the message shows
    // Neither a download read in part nor a Clock.txt left unwritten may
    // pass for the whole file: the import would take the part, or the
    // earlier Clock.txt, as this download.
    QString problem;
    if (result == Conversion::Unreadable)
        problem = QStringLiteral("The file '%1' cannot be read to its end.").arg(QDir::toNativeSeparators(chosen));
    else if (result == Conversion::NotWritten || result == Conversion::DiskFull)
        problem = QStringLiteral("The file '%1' cannot be written.").arg(QDir::toNativeSeparators(clockTxt));
    if (result == Conversion::DiskFull)
        problem += QStringLiteral(" The disk is full.");
    if (!problem.isEmpty())
        ui::MsgBox(problem + QStringLiteral("\r\nClock data was NOT imported successfully!"), ui::Buttons::OK,
                   ui::Icon::Exclamation);
    return result;
}

Conversion ConvertClockFile(const ConversionProgress& progress) {
    return ConvertClockFile(AppPath, DataPath, progress);
}

} // namespace plax
