#include "attendance/ClockFile.h"
#include "attendance/ClockImport.h"
#include "attendance/LineReader.h"
#include "core/common/Common.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Dialogs.h"
#include "testing/FailingRead.h"
#include "testing/KillMidWrite.h"
#include "testing/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace plax;

namespace {

std::string conv(const char* line) {
    const auto r = convertPunchLine(QString::fromLatin1(line));
    return r ? r->toStdString() : std::string("<skipped>");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A download that fails half way, as one from a stick pulled out does.
using FailingDownload = test::FailingRead;

} // namespace

TEST(ClockFile, TheThreeLayouts) {
    EXPECT_EQ(conv("X,01/17/05 07:58 xxx1042      "), "1042,01/17/05,07:58");
    EXPECT_EQ(conv("1042,01/17/05 07:58:30"), "1042,01/17/05,07:58");
    EXPECT_EQ(conv("01/17/05 07:58    ABCDEFGHIJ"), "ABCDEFGH,01/17/05,07:58");
    // A line that fits A and B is taken as A.
    EXPECT_EQ(conv("X,01/17/05 07:58 xxx1042 12:00:00"), "1042 12:00:00,01/17/05,07:58");
    // Leading zeros and inner blanks of an ID are kept; trailing blanks go.
    EXPECT_EQ(conv("0042 ,02/29/24 23:59:59"), "0042,02/29/24,23:59");
}

TEST(ClockFile, LinesThatAreSkipped) {
    EXPECT_EQ(conv("X,13/45/05 07:58 xxx1042"), "<skipped>"); // no such date
    EXPECT_EQ(conv("1042,02/30/05 07:58:30"), "<skipped>");
    EXPECT_EQ(conv(""), "<skipped>");
    EXPECT_EQ(conv("Header of the clock's download"), "<skipped>");
    EXPECT_EQ(conv("1042 01/17/05 07:58:30"), "<skipped>"); // layout B without a comma
    EXPECT_EQ(conv("01/17/05"), "<skipped>");               // layout C without a blank
}

TEST(ClockFile, ConversionWritesClockTxtAnew) {
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString data = app + QStringLiteral("Data/");
    QDir().mkpath(data);
    const QString source = data + QStringLiteral("download.txt");
    // A malformed line in the middle does not stop the rest of the file.
    writeFile(source, "1042,01/17/05 07:58:30\r\n"
                      "1042 01/17/05 12:00:30\r\n"
                      "01/17/05\n"
                      "X,13/45/05 07:58 xxx1042\r\n"
                      "X,01/17/05 16:02 xxx1042\r\n");
    writeFile(data + QStringLiteral("Clock.txt"), "old,01/01/05,08:00\r\n");

    ui::ScriptedResponder r;
    r.files.push_back(source);
    EXPECT_EQ(ConvertClockFile(app, data), Conversion::Done);
    EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")), QByteArray("1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n"));
    ASSERT_EQ(r.fileRequests.size(), 1u);
    EXPECT_EQ(r.fileRequests[0].initialDir, app + QStringLiteral("Data"));
    EXPECT_EQ(r.fileRequests[0].filter, QStringLiteral("Text Files (*.txt)|*.TXT| Log Files (*.log)|*.LOG"));
    EXPECT_FALSE(r.fileRequests[0].save);

    // Cancel leaves the file as it is.
    EXPECT_EQ(ConvertClockFile(app, data), Conversion::Cancelled);
    EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")), QByteArray("1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n"));

    // An empty download gives an empty Clock.txt.
    writeFile(source, "");
    r.files.push_back(source);
    EXPECT_EQ(ConvertClockFile(app, data), Conversion::Done);
    EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")), QByteArray());

    EXPECT_TRUE(r.messages.empty());
    // A file that cannot be opened: named in a message, Clock.txt untouched.
    r.files.push_back(data + QStringLiteral("missing.txt"));
    EXPECT_EQ(ConvertClockFile(app, data), Conversion::Unreadable);
    EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")), QByteArray());
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].text.contains(QDir::toNativeSeparators(data + QStringLiteral("missing.txt"))));
    EXPECT_FALSE(ui::waitCursorShown());
}

// Files from older clocks end their lines with CR alone; CR, LF and CR LF
// each end a line, in the download and in Clock.txt.
TEST(ClockFile, EveryKindOfLineEndEndsALine) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("download.txt"));
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    writeFile(source, "1042,01/17/05 07:58:30\r1042,01/17/05 12:00:00\n1042,01/17/05 12:30:00\r\n"
                      "1042,01/17/05 16:02:00\r");
    ASSERT_EQ(convertPunchFile(source, target), Conversion::Done);
    EXPECT_EQ(readAll(target), QByteArray("1042,01/17/05,07:58\r\n1042,01/17/05,12:00\r\n1042,01/17/05,12:30\r\n"
                                          "1042,01/17/05,16:02\r\n"));

    writeFile(target, "7,01/17/05,07:58\r7,01/17/05,12:00\n7,01/17/05,12:30\r\n\r\r7,01/17/05,16:02");
    const auto punches = readClockFile(target);
    ASSERT_EQ(punches.size(), 4u);
    EXPECT_EQ(punches[0].time, TimeOfDay::fromHm(7, 58));
    EXPECT_EQ(punches[3].id, QStringLiteral("7"));
    EXPECT_EQ(punches[3].time, TimeOfDay::fromHm(16, 2));
}

// A line too long to be a punch is skipped without being kept in memory;
// the lines around it are read.
TEST(ClockFile, AnOverlongLineIsSkipped) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("download.txt"));
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    const QByteArray huge = "1042," + QByteArray(3 * LineReader::kMaxLineChars, '9') + ",01/17/05 07:58:30";
    writeFile(source, "1042,01/17/05 07:58:30\r\n" + huge + "\r\n1042,01/17/05 16:02:00\r\n" + huge);
    ASSERT_EQ(convertPunchFile(source, target), Conversion::Done);
    EXPECT_EQ(readAll(target), QByteArray("1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n"));

    writeFile(target, "7,01/17/05,07:58\r\n" + QByteArray(LineReader::kMaxLineChars + 1, '7') +
                          ",01/17/05,12:00\r\n7,01/17/05,16:02\r\n");
    const auto punches = readClockFile(target);
    ASSERT_EQ(punches.size(), 2u);
    EXPECT_EQ(punches[1].time, TimeOfDay::fromHm(16, 2));
}

// The program ended (kill -9) while it converts a large download: Clock.txt
// is still the earlier conversion, whole, for the import that follows.
TEST(ClockFile, AKillMidConversionLeavesTheEarlierFileWhole) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("download.txt"));
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    QByteArray download;
    for (int i = 0; i < 200000; ++i)
        download += QByteArray::number(i) + ",01/17/05 07:58:30\r\n";
    writeFile(source, download);
    const QByteArray earlier = "1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n";
    writeFile(target, earlier);

    QString why;
    ASSERT_TRUE(test::killMidWrite(QStringLiteral(PLAX_CONVERT_CHILD), {source, target}, 256 * 1024, &why))
        << why.toStdString();
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(readClockFile(target).size(), 2u);
    // The next conversion writes over what the cut one left beside it.
    ASSERT_EQ(convertPunchFile(source, target), Conversion::Done);
    EXPECT_EQ(readClockFile(target).size(), 200000u);
    EXPECT_FALSE(QFile::exists(files::sideNameOf(target)));
}

// Clock.txt on a disk that fills up (nothing free, a few KB free, too
// little for the whole file): the conversion stops with a message naming
// Clock.txt and the disk, the earlier Clock.txt stays as it was and no part
// of the new one is left; with room enough the same download converts.
TEST(ClockFile, AFullDiskKeepsTheEarlierFileAndSaysSo) {
    test::SmallDisk disk(1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString data = disk.dir();
    const QString source = app + QStringLiteral("download.txt");
    QByteArray download;
    for (int i = 0; i < 300; ++i)
        download += QByteArray::number(1000 + i % 7) + ",01/" + QByteArray::number(10 + i % 20) + "/05 07:58:30\r\n";
    writeFile(source, download);
    const QByteArray earlier = "1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n";
    writeFile(data + QStringLiteral("Clock.txt"), earlier);

    for (const qint64 free : {qint64(0), qint64(4096)}) {
        disk.fill(free);
        ui::ScriptedResponder r;
        r.files.push_back(source);
        EXPECT_EQ(ConvertClockFile(app, data), Conversion::DiskFull) << free;
        EXPECT_EQ(r.texts(), QStringList{QStringLiteral("The file '%1' cannot be written. The disk is full.\r\n"
                                                        "Clock data was NOT imported successfully!")
                                             .arg(data + QStringLiteral("Clock.txt"))})
            << free;
        EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")), earlier) << free;
        EXPECT_FALSE(QFile::exists(files::sideNameOf(data + QStringLiteral("Clock.txt")))) << free;
        disk.unfill();
    }
    disk.fill(64 * 1024);
    ui::ScriptedResponder r;
    r.files.push_back(source);
    EXPECT_EQ(ConvertClockFile(app, data), Conversion::Done);
    EXPECT_EQ(readAll(data + QStringLiteral("Clock.txt")).count('\n'), 300);
    EXPECT_TRUE(r.messages.empty());
}

// A read error anywhere in the download (the stick pulled, the share gone)
// keeps the earlier Clock.txt, whether it comes in the pass that finds the
// encoding (no byte-order mark), 1 MB into the conversion's own reading, or
// at once; nothing of the part read is taken for the whole file.
TEST(ClockFile, AReadErrorAnywhereLeavesTheEarlierFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    const QByteArray earlier = "1042,01/17/05,07:58\r\n1042,01/17/05,16:02\r\n";
    writeFile(target, earlier);
    QByteArray megabyte;
    while (megabyte.size() < 1024 * 1024)
        megabyte += "1042,01/18/05 07:58:30\r\n";
    for (const QByteArray& bytes : {megabyte, "\xEF\xBB\xBF" + megabyte, QByteArray()}) {
        FailingDownload download(bytes);
        ASSERT_TRUE(download.file().isOpen());
        EXPECT_EQ(convertPunchFile(download.file(), target), Conversion::Unreadable) << bytes.size();
        EXPECT_EQ(readAll(target), earlier) << bytes.size();
        EXPECT_FALSE(QFile::exists(files::sideNameOf(target))) << bytes.size();
    }
}

// A download cut short inside a character of its last line is read in the
// encoding it was written in; only the cut line is skipped, in UTF-8 with or
// without a byte-order mark and in UTF-16.
TEST(ClockFile, ADownloadCutInsideItsLastCharacterKeepsItsEncoding) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("download.txt"));
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    const QString text = QStringLiteral("01/16/24 08:00    JOS\u00c9\r\n"
                                        "M\u00dcLLER,01/16/24 08:05:00\r\n"
                                        "X,01/16/24 08:10    NO\u00cbL\r\n"
                                        "01/16/24 16:00    M\u00dc"); // cut here, inside the "Ü"
    const auto cut = [&text](QStringConverter::Encoding e) {
        QByteArray bytes = QStringEncoder(e).encode(text);
        bytes.chop(1);
        return bytes;
    };
    const std::pair<const char*, QByteArray> files[] = {
        {"UTF-8", cut(QStringConverter::Utf8)},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + cut(QStringConverter::Utf8)},
        {"UTF-16LE", "\xFF\xFE" + cut(QStringConverter::Utf16LE)},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(source, bytes);
        ASSERT_EQ(convertPunchFile(source, target), Conversion::Done) << name;
        EXPECT_EQ(QString::fromUtf8(readAll(target)),
                  QStringLiteral("JOS\u00c9,01/16/24,08:00\r\nM\u00dcLLER,01/16/24,08:05\r\nNO\u00cbL,01/16/24,08:10\r\n"))
            << name;
    }
}

// Any download, in any encoding, with its first character beyond ASCII
// anywhere (in the first block read, far into the file, in a last line cut
// short, nowhere) converts as its lines do when the whole file is decoded
// at once and each line converted on its own.
TEST(ClockFile, ConvertsAsTheWholeFileDecodedAtOnce) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("download.txt"));
    const QString target = dir.filePath(QStringLiteral("Clock.txt"));
    const QStringList plain = {QStringLiteral("1042,01/17/05 07:58:30"), QStringLiteral("X,01/17/05 16:02    1042"),
                               QStringLiteral("01/17/05 12:00    77"), QStringLiteral("Download of clock 3"),
                               QStringLiteral("1042,13/45/05 07:58:30"), QString()};
    const QStringList accented = {QStringLiteral("JOS\u00c9,01/16/24 16:30:00"),
                                  QStringLiteral("\u00c9,01/16/24 08:00    M\u00dcLLER"),
                                  QStringLiteral("01/16/24 08:00    NO\u00cbL \u20ac")};
    const QStringList ends = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    const std::pair<const char*, std::function<QByteArray(const QString&)>> encodings[] = {
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with a mark", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
        {"Windows-1252", [](const QString& t) { return text::encode(t, text::TextEncoding::Windows1252); }},
        {"UTF-16LE", [](const QString& t) { return "\xFF\xFE" + text::encode(t, text::TextEncoding::Utf16LE); }},
    };
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // Plain lines for up to three blocks of the reader, then any.
        QString text;
        const int plainBytes = int(random() % (200 * 1024));
        while (text.size() < plainBytes)
            text += plain[random() % plain.size()] + ends[random() % ends.size()];
        for (int n = int(random() % 20); n > 0; --n)
            text += (random() % 3 == 0 ? accented : plain)[random() % 3] + ends[random() % ends.size()];
        if (random() % 2 == 0)
            text += accented[random() % accented.size()]; // a last line without a line end
        const auto& [name, encode] = encodings[random() % std::size(encodings)];
        QByteArray bytes = encode(text);
        if (random() % 3 == 0)
            bytes.chop(1); // cut short, perhaps inside a character
        writeFile(source, bytes);

        QBuffer whole(&bytes);
        whole.open(QIODevice::ReadOnly);
        text::TextDecoder decoder(text::detectEncoding(whole));
        QStringList lines = decoder.decode(whole.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (decoder.endsInsideCharacter())
            lines.removeLast(); // a line cut inside a character is not taken
        QString expected;
        for (const QString& line : lines)
            if (const auto converted = convertPunchLine(line))
                expected += *converted + QStringLiteral("\r\n");

        ASSERT_EQ(convertPunchFile(source, target), Conversion::Done) << name << " round " << round;
        EXPECT_EQ(QString::fromUtf8(readAll(target)), expected) << name << " round " << round;
    }
}
