// The journal of kept punches on the disk: what a cut or damaged file gives
// back, the journals of terminals started from one folder, and a full disk.
#include "ClockFixture.h"

#include "clock/PunchJournal.h"
#include "testing/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace plax;
using namespace plax::test;

namespace {

clk::KeptPunch kept(const QString& id, const QString& name, int minute, bool checked = true) {
    clk::KeptPunch p;
    p.employee.EmpID = id;
    p.employee.FirstName = name;
    p.at = {CalDate::ymd(2024, 1, 8), TimeOfDay::fromMinutes(minute)};
    p.checked = checked;
    return p;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

bool same(const clk::KeptPunch& a, const clk::KeptPunch& b) {
    return a.number == b.number && a.checked == b.checked && a.at == b.at && a.employee.EmpID == b.employee.EmpID &&
           a.employee.FirstName == b.employee.FirstName;
}

} // namespace

// Whatever a power cut or a bad sector leaves of the file (cut anywhere, a
// byte changed anywhere), opening it gives the punches before the damage,
// exactly as kept, and the file is whole again: the next punch follows the
// last good one.
TEST(PunchJournal, ADamagedFileGivesThePunchesBeforeTheDamageAndIsWholeAgain) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString company = folder + "Company07.mdb";
    std::vector<clk::KeptPunch> written;
    {
        auto j = clk::PunchJournal::takeFree(folder, company);
        // IDs as a garbled frame may bring them.
        for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
                 {"A1", "Ann"}, {"B\t2", "Bö"}, {"C\n3", ""}, {"%41", "Zoë Łódź"}, {"E5", "Eve"}}) {
            clk::KeptPunch p = kept(id, name, 9 * 60 + int(written.size()), written.size() % 2 == 0);
            p.number = j->append(p);
            written.push_back(p);
        }
    }
    const QString path = clk::PunchJournal::pathOf(folder, 1);
    const QByteArray whole = contents(path);
    QList<qsizetype> lineEnds;
    for (qsizetype i = 0; i < whole.size(); ++i)
        if (whole[i] == '\n')
            lineEnds << i + 1;
    ASSERT_EQ(lineEnds.size(), 1 + qsizetype(written.size()));

    QRandomGenerator random(7);
    for (int round = 0; round < 2 * whole.size(); ++round) {
        // Cut at every length; then change a byte anywhere.
        QByteArray damaged = whole;
        qsizetype at = round;
        if (round < whole.size()) {
            damaged.truncate(at);
        } else {
            at = random.bounded(int(whole.size()));
            damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
        }
        put(path, damaged);
        // The punches whose lines stand whole before the damage.
        std::size_t good = 0;
        while (good < written.size() && lineEnds[qsizetype(good) + 1] <= at)
            ++good;
        SCOPED_TRACE(round);
        auto j = clk::PunchJournal::takeLeftOver(folder, company);
        if (at < lineEnds[0]) {
            // No header: not taken as a journal, and left as it was.
            EXPECT_FALSE(j);
            EXPECT_EQ(contents(path), damaged);
            continue;
        }
        if (good == 0) {
            EXPECT_FALSE(j); // nothing to write
            continue;
        }
        ASSERT_TRUE(j);
        ASSERT_EQ(j->punches().size(), good);
        for (std::size_t i = 0; i < good; ++i)
            EXPECT_TRUE(same(j->punches()[i], written[i])) << i;
        // The damage is gone: the punch lines are the good ones (the header
        // is written anew with the number that comes next).
        const QByteArray now = contents(path);
        EXPECT_EQ(now.mid(now.indexOf('\n') + 1), whole.mid(lineEnds[0], lineEnds[qsizetype(good)] - lineEnds[0]));
        EXPECT_EQ(j->append(kept("F6", "Fay", 600)), written[good].number);
        j.reset();
        j = clk::PunchJournal::takeLeftOver(folder, company);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->punches().size(), good + 1);
    }
}

// Terminals started from one program folder: each holds a journal of its
// own while it runs; the punches a terminal left are taken by the next one
// started for the same company file, never for another.
TEST(PunchJournal, TerminalsOfOneFolderEachHoldAJournalOfTheirOwn) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString company = folder + "Company07.mdb", other = folder + "Other.mdb";
    auto first = clk::PunchJournal::takeFree(folder, company);
    auto second = clk::PunchJournal::takeFree(folder, company);
    EXPECT_EQ(first->path(), clk::PunchJournal::pathOf(folder, 1));
    EXPECT_EQ(second->path(), clk::PunchJournal::pathOf(folder, 2));
    EXPECT_NE(first->name(), second->name());
    first->append(kept("A1", "Ann", 540));
    second->append(kept("B2", "Bob", 541));
    // Both still run: nothing is left over.
    EXPECT_FALSE(clk::PunchJournal::takeLeftOver(folder, company));

    second.reset(); // that terminal ended
    EXPECT_FALSE(clk::PunchJournal::takeLeftOver(folder, other));
    auto third = clk::PunchJournal::takeFree(folder, other); // not the one with punches of the company
    EXPECT_EQ(third->path(), clk::PunchJournal::pathOf(folder, 3));
    auto restarted = clk::PunchJournal::takeLeftOver(folder, company);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->path(), clk::PunchJournal::pathOf(folder, 2));
    ASSERT_EQ(restarted->punches().size(), 1u);
    EXPECT_EQ(restarted->punches()[0].employee.EmpID, "B2");

    // Written: the journal holds none, and its numbers go on.
    const qint64 last = restarted->punches()[0].number;
    restarted->drop(1);
    EXPECT_TRUE(restarted->punches().empty());
    EXPECT_GT(restarted->append(kept("B2", "Bob", 600)), last);
}

class JournalOnAFullDisk : public ClockTest {};

// The program folder's disk is full: a punch kept for a lock cannot be put
// on the disk, so it is not confirmed; the error box says why and the ID
// stays in the box. Once there is room it is taken.
TEST_F(JournalOnAFullDisk, APunchThatCannotBeOnTheDiskIsNotConfirmed) {
    SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a file system";
    AppPath = disk.dir();
    employee("A1", "Ann", QStringLiteral("000"));
    auto& w = openWindow();
    OtherWriter office(company->path());
    disk.fill();
    punch("A1");
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.messages[0].text.contains("the disk is full")) << boxes.messages[0].text.toStdString();
    EXPECT_EQ(w.txtID()->text(), "A1");
    EXPECT_TRUE(w.keptPunches().empty());
    EXPECT_EQ(QDir(disk.dir()).entryList(QDir::Files), QStringList{"PLAXClk.punches.lock"});
    EXPECT_NE(w.lastMessage(), "Thanks Ann.  Punch taken at 09:00.\r\n");

    disk.unfill();
    QTest::keyClick(w.txtID(), Qt::Key_Return);
    EXPECT_EQ(w.lastMessage(), "Thanks Ann.  Punch taken at 09:00.\r\n");
    office.release();
    office.join();
    waitUntil([&] { return w.keptPunches().empty(); });
    EXPECT_EQ(rowCount("ClockIn = '09:00'"), 1);
    w.close();
}
