#include "testing/GeneratedCompany.h"
#include "testing/TempCompany.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plax;

namespace {
int openError(const QString& path, const QString& pw, bool exclusive = false) {
    try {
        db::Database::open(path, exclusive, false, QStringLiteral(";pwd=") + pw);
    } catch (const db::DbError& e) {
        return e.number();
    }
    return 0;
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// What a password change writes beside the file, left or not.
QStringList copiesBeside(const QString& path) {
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + "*"}, QDir::Files | QDir::Hidden).filter(".newkey");
}

void changePassword(const QString& path, const QString& from, const QString& to) {
    auto d = db::Database::open(path, true, false, QStringLiteral(";pwd=") + from);
    d->newPassword(from, to);
}

bool hasPlainHeader(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.read(15) == "SQLite format 3";
}
} // namespace

TEST(Password, SetChangeAndClearOnAnExclusiveConnection) {
    test::TempCompany c;
    c.fillDemo(CalDate::ymd(2024, 6, 12));
    const QString path = c.path();
    c.handle().reset();

    auto d = db::Database::open(path, true, false, QStringLiteral(";pwd="));
    d->newPassword(QString(), QStringLiteral("s3cret"));
    EXPECT_EQ(d->openRecordset(QStringLiteral("SELECT count(*) FROM Employee")).field(0).toInt(), 12);
    d.reset();
    EXPECT_FALSE(hasPlainHeader(path));
    EXPECT_EQ(openError(path, QString()), db::err::InvalidPassword);
    EXPECT_EQ(openError(path, QStringLiteral("wrong")), db::err::InvalidPassword);
    EXPECT_EQ(openError(path, QStringLiteral("s3cret")), 0);

    d = db::Database::open(path, true, false, QStringLiteral(";pwd=s3cret"));
    try {
        d->newPassword(QStringLiteral("guess"), QStringLiteral("other"));
        FAIL() << "a wrong old password was accepted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::InvalidPassword);
    }
    d->newPassword(QStringLiteral("s3cret"), QStringLiteral("other"));
    d.reset();
    EXPECT_EQ(openError(path, QStringLiteral("s3cret")), db::err::InvalidPassword);
    EXPECT_EQ(openError(path, QStringLiteral("other")), 0);

    d = db::Database::open(path, true, false, QStringLiteral(";pwd=other"));
    d->newPassword(QStringLiteral("other"), QString());
    d.reset();
    EXPECT_TRUE(hasPlainHeader(path));
    EXPECT_EQ(openError(path, QString()), 0);
    // An unprotected file opens whatever password is typed.
    EXPECT_EQ(openError(path, QStringLiteral("anything")), 0);
    auto back = db::Database::open(path);
    EXPECT_EQ(back->openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance]")).field(0).toInt(), 110);
    EXPECT_EQ(back->openRecordset(QStringLiteral("PRAGMA user_version")).field(0).toInt(),
              schema::kSchemaVersion);
}

TEST(Password, ChangeNeedsAnExclusiveOpen) {
    test::TempCompany c;
    try {
        c.db().newPassword(QString(), QStringLiteral("x"));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::InUse);
    }
}

TEST(Password, ExclusiveOpenRefusedWhileAnotherConnectionWrites) {
    test::TempCompany c;
    db::Database::Transaction tx(c.db());
    c.db().execute(QStringLiteral("INSERT INTO Department (DepartmentNo) VALUES ('A')"));
    EXPECT_EQ(openError(c.path(), QString(), true), db::err::InUse);
}


// Whatever text is set as the password opens the file again, whole, through
// the same connect text every program opens it with: ";" and "=" (which
// separate a connect text's settings), quotes, blanks at either end, letters
// beyond ASCII. What comes before a ";" is not the password.
TEST(Password, AnyTextThatCanBeSetOpensTheFileAgain) {
    test::TempCompany c;
    c.fillDemo(CalDate::ymd(2024, 6, 12));
    const QString path = c.path();
    c.handle().reset();
    QString current;
    for (const QString& pw : {QStringLiteral("x;y"), QStringLiteral(";"), QStringLiteral("x;pwd=y"),
                             QStringLiteral("a=b"), QStringLiteral("'; DROP TABLE Employee; --"),
                             QStringLiteral(" \"quoted\" "), QStringLiteral("Gr\u00fc\u00dfe \u6771\u4eac;=")}) {
        SCOPED_TRACE(pw.toStdString());
        EXPECT_EQ(db::passwordFromConnect(QStringLiteral(";pwd=") + pw), pw);
        EXPECT_EQ(db::passwordFromConnect(QStringLiteral("MS Access;PWD=") + pw), pw);
        changePassword(path, current, pw);
        current = pw;
        EXPECT_EQ(openError(path, pw), 0);
        EXPECT_EQ(db::Database::open(path, false, false, QStringLiteral(";pwd=") + pw)
                      ->openRecordset(QStringLiteral("SELECT count(*) FROM Employee"))
                      .field(0)
                      .toInt(),
                  12);
        if (pw.contains(QLatin1Char(';'))) {
            for (const QString& part : pw.split(QLatin1Char(';')))
                EXPECT_EQ(openError(path, part), db::err::InvalidPassword) << part.toStdString();
        }
        EXPECT_EQ(openError(path, pw.trimmed() == pw ? pw + " " : pw.trimmed()), db::err::InvalidPassword);
    }
    changePassword(path, current, QString());
    EXPECT_TRUE(hasPlainHeader(path));
    EXPECT_TRUE(copiesBeside(path).isEmpty());
}

// Setting, changing and clearing the password leave the file with its mode,
// owner and group: a file the group may read stays so, one only its owner
// may read stays so.
TEST(Password, TheFileKeepsItsModeOwnerAndGroup) {
    test::TempCompany c;
    c.fillDemo(CalDate::ymd(2024, 6, 12));
    const QString path = c.path();
    c.handle().reset();
    const QByteArray native = QFile::encodeName(path);
    const group* daemon = ::getgrnam("daemon");
    const gid_t otherGroup = daemon ? daemon->gr_gid : statOf(path).st_gid;
    ASSERT_EQ(::chown(native.constData(), uid_t(-1), otherGroup), 0);
    const struct {
        mode_t mode;
        QString from, to;
    } steps[] = {{0640, "", "s3cret"}, {0640, "s3cret", "other"}, {0640, "other", ""},
                 {0600, "", "x;y"},    {0600, "x;y", ""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to.toStdString());
        ASSERT_EQ(::chmod(native.constData(), step.mode), 0);
        const struct stat before = statOf(path);
        changePassword(path, step.from, step.to);
        const struct stat after = statOf(path);
        EXPECT_NE(after.st_ino, before.st_ino); // the re-keyed copy took its place
        EXPECT_EQ(after.st_mode & 07777, step.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, otherGroup);
        EXPECT_EQ(openError(path, step.to), 0);
    }
}

// A program that opens the file while another changes its password waits
// for the change and then opens the file the change left, never the one it
// replaced (whose journal would have the new file's name); the change is
// not disturbed and its copy is gone when it is done.
TEST(Password, AnOpenDuringAChangeWaitsForItAndOpensTheNewFile) {
    test::TempCompany c;
    test::GeneratedCompany g;
    g.employees = 100;
    g.weeks = 260; // about 28 MB
    const int rows = test::fillGeneratedCompany(c.db(), CompanySettings{}, g);
    const QString path = c.path();
    c.handle().reset();

    QProcess change;
    change.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    change.start(QStringLiteral(PLAX_PASSWORD_CHILD), {path, QString(), QStringLiteral("s3cret")});
    ASSERT_TRUE(change.waitForStarted(-1));
    // Until the change has begun writing its copy.
    while (copiesBeside(path).isEmpty() && !change.waitForFinished(0))
        QThread::usleep(200);
    // The old file opened with its own (empty) password would be the one
    // replaced: the open is refused as locked (the change outlasted the
    // wait) or finds the new file, which takes the new password.
    const int opened = openError(path, QString());
    EXPECT_TRUE(opened == db::err::InvalidPassword || opened == db::err::Locked) << opened;
    change.waitForFinished(-1);
    ASSERT_EQ(change.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(change.exitCode(), 0);

    auto d = db::Database::open(path, false, false, QStringLiteral(";pwd=s3cret"));
    EXPECT_EQ(d->openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance]")).field(0).toInt(), rows);
    EXPECT_TRUE(copiesBeside(path).isEmpty());
}

// A second connection the program opens and closes on the file (a print
// job's, a thread's) leaves the first one's hold on it: another program can
// neither change the password under it nor take the journal it writes to.
TEST(Password, ASecondConnectionOfTheProgramKeepsTheFirstOnesHold) {
    test::TempCompany c;
    c.reopen().reset();
    QProcess change;
    change.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    change.start(QStringLiteral(PLAX_PASSWORD_CHILD), {c.path(), QString(), QStringLiteral("s3cret")});
    change.waitForFinished(-1);
    EXPECT_EQ(change.exitCode(), 1); // "file already in use"
    EXPECT_TRUE(change.readAllStandardError().contains("already in use"));
    c.db().execute(QStringLiteral("INSERT INTO Department (DepartmentNo, Description) VALUES ('7', 'Dock')"));
    EXPECT_EQ(c.reopen()->openRecordset(QStringLiteral("SELECT count(*) FROM Department")).field(0).toInt(), 1);
}
