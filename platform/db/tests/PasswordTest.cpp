/*
 * Tests that Database::newPassword sets, changes and clears a company file's password only on a
 * connection opened exclusively. openError turns an open's DbError into its number, or 0 when the
 * file opens. hasPlainHeader tells whether the file still starts with the plain SQLite header,
 * which the tests use to see whether a password is on the file.
 */
#include "testing/TempCompany.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace plax;

namespace {
// The opened Database is a temporary dropped at once, and only DbError is caught, so other
// exceptions pass through to the test.
int openError(const QString& path, const QString& pw, bool exclusive = false) {
    try {
        db::Database::open(path, exclusive, false, QStringLiteral(";pwd=") + pw);
    } catch (const db::DbError& e) {
        return e.number();
    }
    return 0;
}

// A file that cannot be opened reads as empty and so counts as not plain.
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
    // Releases the fixture's handle before the exclusive open below, which another open connection
    // would make fail with InUse.
    c.handle().reset();

    auto d = db::Database::open(path, true, false, QStringLiteral(";pwd="));
    d->newPassword(QString(), QStringLiteral("s3cret"));
    // The connection that set the password stays usable: the 12 employees of the demo data are
    // still counted.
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
    // An empty new password takes the password off, so the header is plain again.
    d->newPassword(QStringLiteral("other"), QString());
    d.reset();
    EXPECT_TRUE(hasPlainHeader(path));
    EXPECT_EQ(openError(path, QString()), 0);
    // An unprotected file opens whatever password is typed.
    EXPECT_EQ(openError(path, QStringLiteral("anything")), 0);
    // The default open reads the same rows and schema version after all three changes.
    auto back = db::Database::open(path);
    EXPECT_EQ(back->openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance]")).field(0).toInt(), 110);
    EXPECT_EQ(back->openRecordset(QStringLiteral("PRAGMA user_version")).field(0).toInt(),
              schema::kSchemaVersion);
}

TEST(Password, ChangeNeedsAnExclusiveOpen) {
    test::TempCompany c;
    try {
        // The fixture's own connection is not exclusive, so the change is refused with InUse.
        c.db().newPassword(QString(), QStringLiteral("x"));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::InUse);
    }
}

TEST(Password, ExclusiveOpenRefusedWhileAnotherConnectionWrites) {
    test::TempCompany c;
    // An open write transaction on the fixture's connection makes a second, exclusive open fail
    // with InUse.
    db::Database::Transaction tx(c.db());
    c.db().execute(QStringLiteral("INSERT INTO Department (DepartmentNo) VALUES ('A')"));
    EXPECT_EQ(openError(c.path(), QString(), true), db::err::InUse);
}
