#include "ProgramFixture.h"

#include "core/common/Connection.h"
#include "core/common/frmLogon.h"
#include "core/mdi/Startup.h"
#include "core/mdi/frmDBPswd.h"
#include "testing/GeneratedCompany.h"
#include "testing/KillMidWrite.h"
#include "testing/ScreenEvents.h"
#include "testing/TempCompany.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <sys/stat.h>

using namespace plax;

namespace {
// The re-keyed copy a password change writes beside the file, left or not.
QStringList copiesBeside(const QString& path) {
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + "*"}, QDir::Files | QDir::Hidden).filter(".newkey");
}

// Types key by key where the focus is (test::typeKeys); a letter beyond
// ASCII comes as a key of a keyboard layout that has it.
void typeKeys(const QString& keys) {
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            test::typeKeys(QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), {});
    }
}

// Closes what the program shows (the main window closes the database).
void endProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseDb();
}
} // namespace

class PasswordScreen : public test::ProgramFixture {
protected:
    test::TempCompany company;
    QPointer<frmDBPswd> f;

    void SetUp() override {
        ProgramFixture::SetUp();
        company.handle().reset();
        CompanyDbPath = company.path();
        SaveWindowsSetting(kAppKey, "Company Settings", "Database", company.path());
        openCompanyDb(QString());
        f = new frmDBPswd;
        f->show();
    }
    bool opensWith(const QString& pw) {
        try {
            company.reopen(pw);
            return true;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), db::err::InvalidPassword);
            return false;
        }
    }
};

// By keyboard alone, as a clerk does it: a password of any characters
// (";" and "=", which a connect text uses between its settings, quotes,
// blanks, letters beyond ASCII) is set whole and the screen closes. The
// program goes on with a shared connection, so another program (the clock
// terminal) opens and writes with the new password meanwhile. The next
// start takes it at the logon and refuses what stands before its ";"; the
// screen's other tab clears it, and the start after needs none.
TEST_F(PasswordScreen, SetByKeyboardOnAnUnprotectedDatabaseThenClear) {
    const QString pw = QStringLiteral("x;y = \"Gr\u00fc\u00dfe\" 'z'");
    f->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(f->windowTitle(), "Setup: Password");
    test::showActive(f);
    // From the tabs: the existing password (none), the new one twice, Set.
    typeKeys("\t\t" + pw + "\t" + pw + "\t");
    ASSERT_EQ(QApplication::focusWidget(), f->cmdSet);
    QTest::keyClick(f->cmdSet, Qt::Key_Space);
    test::waitUntil([&] { return !f; });
    EXPECT_TRUE(boxes.messages.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(CompanyDbPassword, pw);
    ASSERT_TRUE(CompanyDb && CompanyDb->isOpen());
    EXPECT_FALSE(CompanyDb->isExclusive());
    EXPECT_FALSE(opensWith(""));
    ASSERT_TRUE(opensWith(pw));
    company.reopen(pw)->execute("INSERT INTO Department (DepartmentNo, Description) VALUES ('77', 'Dock')");
    EXPECT_EQ(CompanyDb->openRecordset("SELECT * FROM Department WHERE DepartmentNo = '77'").recordCount(), 1);

    CloseDb();
    Main(company.dir() + "elsewhere/");
    QPointer<frmLogon> logon = visibleWindow<frmLogon>();
    ASSERT_TRUE(logon);
    EXPECT_FALSE(mainWindow());
    test::showActive(logon);
    ASSERT_EQ(QApplication::focusWidget(), logon->txtPassword);
    typeKeys("x\n");
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 3031");
    typeKeys(pw + "\n"); // over the selected "x"
    test::waitUntil([&] { return !logon; });
    ASSERT_TRUE(mainWindow());
    EXPECT_EQ(CompanyDbPassword, pw);

    f = new frmDBPswd;
    f->setAttribute(Qt::WA_DeleteOnClose);
    test::showActive(f);
    // From the tabs: Right to the Clear tab, Tab to its box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->txtOldPswdClear);
    typeKeys(pw + "\t");
    QTest::keyClick(f->cmdClear, Qt::Key_Space);
    test::waitUntil([&] { return !f; });
    EXPECT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(CompanyDbPassword, "");
    EXPECT_TRUE(opensWith(""));
    CloseDb();
    Main(company.dir() + "elsewhere/");
    EXPECT_TRUE(mainWindow());
    EXPECT_FALSE(visibleWindow<frmLogon>());
    EXPECT_EQ(boxes.messages.size(), 1u);
}

TEST_F(PasswordScreen, MismatchedVerificationChangesNothing) {
    f->txtNewPWSet->setText("abc");
    f->txtVerifyPWSet->setText("ABC");
    f->cmdSet->click();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Invalid New Password Verification, try again.");
    EXPECT_EQ(boxes.messages[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes.beeps, 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(CompanyDb && CompanyDb->isOpen());
    EXPECT_TRUE(opensWith(""));
}

// However the screen is closed after a failed change (its window, its
// Close button), the database is open again with the password in force.
TEST_F(PasswordScreen, WrongExistingPasswordKeepsTheOldOneAndCloseReopens) {
    // Protect it first, then try to change it with a wrong old password.
    f->txtNewPWSet->setText("first");
    f->txtVerifyPWSet->setText("first");
    f->cmdSet->click();
    ASSERT_EQ(CompanyDbPassword, "first");

    f = new frmDBPswd;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->txtOldPWSet->setText("wrong");
    f->txtNewPWSet->setText("second");
    f->txtVerifyPWSet->setText("second");
    f->cmdSet->click();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 3031");
    EXPECT_TRUE(f && f->isVisible());
    EXPECT_FALSE(CompanyDb);
    EXPECT_EQ(CompanyDbPassword, "first");
    f->close();
    test::waitUntil([&] { return !f; });
    ASSERT_TRUE(CompanyDb && CompanyDb->isOpen());

    f = new frmDBPswd;
    f->setAttribute(Qt::WA_DeleteOnClose);
    test::showActive(f);
    f->txtOldPswdClear->setText("also wrong");
    f->cmdClear->click();
    EXPECT_EQ(boxes.messages.size(), 2u);
    EXPECT_TRUE(f);
    EXPECT_FALSE(CompanyDb);

    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    test::waitUntil([&] { return !f; });
    ASSERT_TRUE(CompanyDb && CompanyDb->isOpen());
    EXPECT_FALSE(CompanyDb->isExclusive());
    EXPECT_TRUE(opensWith("first"));
    EXPECT_FALSE(opensWith("second"));
}

TEST_F(PasswordScreen, RefusedWhileTheTerminalHasTheFileOpen) {
    auto terminal = company.reopen("");
    f->txtNewPWSet->setText("x");
    f->txtVerifyPWSet->setText("x");
    f->cmdSet->click();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 3045");
    EXPECT_EQ(CompanyDbPassword, "");
    // The terminal goes on writing to the same, unchanged file.
    terminal->execute("INSERT INTO Department (DepartmentNo, Description) VALUES ('2', 'b')");
    f->cmdClose->click();
    ASSERT_TRUE(CompanyDb);
    EXPECT_EQ(CompanyDb->openRecordset("SELECT * FROM Department WHERE DepartmentNo = '2'").recordCount(), 1);
    EXPECT_TRUE(opensWith(""));
}

// A password change ended by kill -9 anywhere along what it writes (its copy
// of a large company, the copy's first use as the file) leaves the file
// whole with the old password or the new one, either way. The copy (plain
// text when the password was being cleared) is never readable by more than
// its owner, and it is gone with the program's next start, even one that
// stops at the logon.
TEST_F(PasswordScreen, AChangeKilledAnywhereLeavesOnePasswordAndNoCopy) {
    f->close();
    CloseDb();
    test::TempCompany large;
    test::GeneratedCompany g;
    g.employees = 100;
    g.weeks = 260; // about 28 MB
    const int rows = test::fillGeneratedCompany(large.db(), CompanySettings{}, g);
    large.handle().reset();
    const QString path = large.path();
    SaveWindowsSetting(kAppKey, "Company Settings", "Database", path);

    const QString secret = QStringLiteral("s3cret");
    // A whole change each way, for the bytes it writes.
    const auto change = [&path](const QString& from, const QString& to) {
        QProcess child;
        child.start(QStringLiteral(PLAX_PASSWORD_CHILD), {path, from, to});
        child.waitForFinished(-1);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromLatin1(child.readAllStandardOutput()).section(' ', 1).toLongLong();
    };
    const qint64 toSecret = change(QString(), secret), toPlain = change(secret, QString());
    ASSERT_GT(toSecret, 0);
    ASSERT_GT(toPlain, 0);

    QString inForce;
    int killed = 0;
    for (const double part : {0.0, 0.35, 0.7, 0.99, 1.0}) {
        for (int way = 0; way < 2; ++way) {
            const QString from = inForce, to = from.isEmpty() ? secret : QString();
            const qint64 whole = from.isEmpty() ? toSecret : toPlain;
            // 1.0: the last write, the copy's first use as the file.
            const qint64 at = part < 1 ? qint64(double(whole) * part) + 1 : whole - 1;
            SCOPED_TRACE(testing::Message() << "killed after " << at << " of " << whole << " bytes on the way to \""
                                            << to.toStdString() << "\"");
            QString why;
            const bool cut = test::killMidWrite(QStringLiteral(PLAX_PASSWORD_CHILD), {path, from, to}, at, &why);
            killed += cut ? 1 : 0;
            for (const QString& copy : copiesBeside(path)) {
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(large.dir() + copy).constData(), &st), 0);
                EXPECT_EQ(st.st_mode & 077, 0u) << copy.toStdString();
            }

            Main(large.dir());
            EXPECT_TRUE(copiesBeside(path).isEmpty());
            if (QPointer<frmLogon> logon = visibleWindow<frmLogon>()) {
                QTest::keyClicks(logon->txtPassword, secret);
                QTest::keyClick(logon->txtPassword, Qt::Key_Return);
                test::waitUntil([&] { return !logon; });
            }
            ASSERT_TRUE(mainWindow()) << boxes.texts().join(" | ").toStdString();
            EXPECT_TRUE(CompanyDbPassword == from || CompanyDbPassword == to);
            if (!cut) { // it ran to its end before the kill came
                EXPECT_EQ(CompanyDbPassword, to) << why.toStdString();
            }
            EXPECT_EQ(CompanyDb->openRecordset("SELECT count(*) FROM [Time Attendance]").field(0).toInt(), rows);
            endProgram();
            // The next kill goes the other way.
            if (CompanyDbPassword == from && from != to)
                change(from, to);
            inForce = to;
        }
    }
    EXPECT_TRUE(boxes.messages.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_GE(killed, 8);
}
