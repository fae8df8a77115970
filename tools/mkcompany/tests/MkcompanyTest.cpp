// mkcompany as the user runs it: a process in a folder of its own.
#include "platform/db/Database.h"
#include "platform/files/WholeFile.h"
#include "testing/KillMidWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome mkcompany(const QString& folder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(PLAX_MKCOMPANY), args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Mkcompany, HelpAndUnknownOptionsNeverMakeAFile) {
    QTemporaryDir dir;
    for (const char* help : {"--help", "-h"}) {
        const Outcome r = mkcompany(dir.path(), {QString::fromLatin1(help)});
        EXPECT_EQ(r.code, 0) << help;
        for (const char* word : {"usage: mkcompany PATH", "--demo", "--password SECRET", "--if-missing"})
            EXPECT_TRUE(r.out.contains(QLatin1String(word))) << help << " " << word;
    }
    // Help wins wherever it stands.
    EXPECT_EQ(mkcompany(dir.path(), {"Acme.mdb", "--help"}).code, 0);

    const Outcome unknown = mkcompany(dir.path(), {"--demmo", "Acme.mdb"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains("unknown option: --demmo")) << unknown.err.toStdString();
    EXPECT_EQ(mkcompany(dir.path(), {"Acme.mdb", "--password"}).code, 2);
    EXPECT_EQ(mkcompany(dir.path(), {"Acme.mdb", "Other.mdb"}).code, 2);
    EXPECT_EQ(mkcompany(dir.path(), {}).code, 2);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // The ordinary road still works, and "--" lets a name start with "-". The
    // programs open the file with the password whole, whatever it holds.
    const QString password = QStringLiteral("s3;cr=t \"Gr\u00fc\u00dfe\"");
    EXPECT_EQ(mkcompany(dir.path(), {"--password", password, "Acme.mdb"}).code, 0);
    EXPECT_NO_THROW(plax::db::Database::open(dir.filePath("Acme.mdb"), false, false, ";pwd=" + password));
    EXPECT_THROW(plax::db::Database::open(dir.filePath("Acme.mdb"), false, false, ";pwd=s3"), plax::db::DbError);
    EXPECT_EQ(mkcompany(dir.path(), {"Acme.mdb"}).code, 1);
    EXPECT_EQ(mkcompany(dir.path(), {"Acme.mdb", "--if-missing"}).code, 0);
    EXPECT_EQ(mkcompany(dir.path(), {"--", "-odd.mdb"}).code, 0);
    const Outcome noFolder = mkcompany(dir.path(), {"acme/Acme.mdb"});
    EXPECT_EQ(noFolder.code, 1);
    EXPECT_TRUE(noFolder.err.contains("the folder " + dir.filePath("acme") + " does not exist"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("-odd.mdb")));
}

// A run cut short leaves either no company under the name or, when the kill
// came after the name was given (a busy machine is slow to see the bytes),
// the whole company; the run that ends before it is killed builds it whole.
TEST(Mkcompany, ACompanyCutShortIsNeverLeftUnderItsName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo.mdb"));
    const auto whole = [&path] {
        const qint64 rows = plax::db::Database::open(path)
                                ->openRecordset(QStringLiteral("SELECT count(*) FROM [Time Attendance]"))
                                .field(0)
                                .toInt();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        return rows > 0;
    };
    int cuts = 0;
    for (qint64 at = 4096;; at *= 2) {
        if (!plax::test::killMidWrite(QStringLiteral(PLAX_MKCOMPANY), {path, "--demo"}, at))
            break; // it ended before: every point before its end was cut
        ++cuts;
        if (QFileInfo::exists(path)) {
            EXPECT_TRUE(whole()) << "killed after " << at << " bytes";
        }
    }
    EXPECT_GE(cuts, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Demo.mdb")});
    EXPECT_TRUE(whole());
}
