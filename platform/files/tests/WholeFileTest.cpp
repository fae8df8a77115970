#include "platform/files/WholeFile.h"
#include "testing/FailingRead.h"
#include "testing/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plax;

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text), text.size());
}

QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// A file replaced whole keeps the rights of the one it replaces, and the side
// file never outlives the write, whether it is committed, dropped or cut off.
TEST(WholeFile, ReplacesWholeKeepingModeOwnerAndGroup) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pers-out.txt"));
    writeText(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const gid_t group = 1; // a group other than the user's own where the user may give it (root)
    const bool grouped = ::chown(QFile::encodeName(target).constData(), uid_t(-1), group) == 0;

    {
        files::WholeFile out(target);
        out.open();
        EXPECT_EQ(statOf(out.sideName()).st_mode & 0777, 0600u) << "readable by others while written";
        for (int i = 0; i < 10000; ++i)
            out.write(QByteArray("line of text\r\n"));
        out.write(QByteArray(200 * 1024, 'z')); // larger than the buffer
        out.commit();
    }
    EXPECT_EQ(readText(target).size(), 10000 * 14 + 200 * 1024);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
    if (grouped) {
        EXPECT_EQ(statOf(target).st_gid, group);
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("pers-out.txt")});

    {
        files::WholeFile dropped(target);
        dropped.open();
        dropped.write(QByteArray("never"));
    }
    EXPECT_EQ(readText(target).size(), 10000 * 14 + 200 * 1024);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("pers-out.txt")});

    // A side file that a program ended half way left is written over.
    writeText(files::sideNameOf(target), "left by a kill");
    files::WholeFile again(target);
    again.open();
    again.write(QByteArray("new"));
    again.commit();
    EXPECT_EQ(readText(target), QByteArray("new"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("pers-out.txt")});

    // A new file gets the user's default rights.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    files::WholeFile created(fresh);
    created.open();
    created.commit();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(fresh).st_mode & 0777, 0666u & ~mask);
}

// A file is read to its end or refused, naming it: a read error half way,
// a file larger than its kind, a missing file.
TEST(WholeFile, ReadsWholeOrRefuses) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Department.rpt"));
    const QByteArray text = QByteArray("title \"Departments\"\n").repeated(5000);
    writeText(path, text);
    EXPECT_EQ(files::readWholeFile(path, text.size()), text);
    const auto refusal = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const files::FileError& e) {
            return e.message();
        }
        return QStringLiteral("read");
    };
    EXPECT_EQ(refusal([&] { files::readWholeFile(path, text.size() - 1); }),
              QStringLiteral("Could not read '%1': the file is too large.").arg(path));
    EXPECT_TRUE(refusal([&] { files::readWholeFile(path + QStringLiteral("x"), 1000); })
                    .startsWith(QStringLiteral("Could not read '%1x': ").arg(path)));

    for (const qsizetype before : {qsizetype(0), qsizetype(280), qsizetype(20000)}) {
        test::FailingRead cut(text.left(before));
        ASSERT_TRUE(cut.file().isOpen());
        EXPECT_EQ(refusal([&] { files::readWhole(cut.file(), path, text.size()); }),
                  QStringLiteral("Could not read '%1': Input/output error.").arg(path))
            << before << " bytes before the error";
    }
    QBuffer whole;
    whole.setData(text);
    whole.open(QIODevice::ReadOnly);
    EXPECT_EQ(files::readWhole(whole, path, text.size()), text);
}

TEST(WholeFile, FullDiskLeavesTheEarlierFile) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString target = disk.dir() + QStringLiteral("Clock.txt");
    writeText(target, "earlier");
    for (const qint64 left : {qint64(0), qint64(4096), qint64(64 * 1024)}) {
        disk.unfill();
        disk.fill(left);
        files::WholeFile out(target);
        try {
            out.open();
            for (int i = 0; i < 2000; ++i)
                out.write(QByteArray("1042,01/17/05,07:58\r\n"));
            out.write(QByteArray(128 * 1024, 'x'));
            out.commit();
            ADD_FAILURE() << "a write to a full disk reported done, " << left << " bytes left";
        } catch (const files::FileError& e) {
            EXPECT_TRUE(e.diskFull()) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Clock.txt"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("disk is full"))) << e.what();
        }
        EXPECT_EQ(readText(target), QByteArray("earlier"));
        EXPECT_FALSE(QFile::exists(files::sideNameOf(target)));
    }

    // A journal's entry that fits only in part is cut back: the next entry
    // does not follow half of it.
    disk.unfill();
    const QString journal = disk.dir() + QStringLiteral("PLAXClk.punches");
    writeText(journal, QByteArray(4000, 'j')); // room for 96 more bytes in its page
    disk.fill();
    try {
        files::appendSynced(journal, QByteArray(200, 'k'));
        ADD_FAILURE() << "an entry on a full disk reported done";
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not write '%1': the disk is full.").arg(journal));
    }
    EXPECT_EQ(readText(journal), QByteArray(4000, 'j'));
}
