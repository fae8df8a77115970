/*
 * Tests the database layer through its public calls: case rules for keys and comparisons,
 * duplicates in action statements, the error numbers and messages callers see, LIKE patterns,
 * bound values, recordset navigation and dynaset edits, prepared queries, nested transactions, and
 * planted files. Most tests use a fresh company database from test::TempCompany. The planted-file
 * tests build their own files in a temporary directory with Database::create, then open them
 * through openPlanted against kLayout and compare the DbError number they raise.
 */
#include "platform/db/PlantedFile.h"
#include "testing/TempCompany.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plax;
using db::DbError;
using db::Value;

namespace {
// Returns the number of the DbError that f throws, or 0 if f returns normally; any other exception
// passes through.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

// Inserts through bound parameters, with LastName defaulting to Smith.
void addEmployee(db::Database& d, const QString& id, const QString& last = QStringLiteral("Smith")) {
    d.execute(QStringLiteral("INSERT INTO Employee (ID, LastName) VALUES (?, ?)"), {id, last});
}
} // namespace

TEST(Database, KeysAndComparesIgnoreLetterCase) {
    test::TempCompany c;
    addEmployee(c.db(), QStringLiteral("AB12"));
    // The lower-case parameter finds the upper-case ID.
    auto rs = c.db().openRecordset(QStringLiteral("SELECT ID FROM Employee WHERE ID = ?"), {"ab12"});
    ASSERT_FALSE(rs.eof());
    // Field names are looked up regardless of case, and the ID comes back as stored.
    EXPECT_EQ(rs["id"].toString(), QStringLiteral("AB12"));
    // A second ID differing only in case breaks the unique key: skipped silently.
    EXPECT_EQ(c.db().execute(QStringLiteral("INSERT INTO Employee (ID) VALUES (?)"), {"aB12"}), 0);
    EXPECT_EQ(errorNumber([&] { c.db().executeStrict(QStringLiteral("INSERT INTO Employee (ID) VALUES ('ab12')")); }),
              db::err::DuplicateKey);
}

TEST(Database, ActionStatementsSkipRowsThatBreakAUniqueIndex) {
    test::TempCompany c;
    auto& d = c.db();
    const QString ins = QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES (?,?,?,?)");
    // 480 minutes is 08:00 and 540 is 09:00; repeating the first row adds nothing, while the later
    // clock-in adds one.
    EXPECT_EQ(d.execute(ins, {"7", CalDate::ymd(2024, 1, 8), 2, TimeOfDay::fromMinutes(480)}), 1);
    EXPECT_EQ(d.execute(ins, {"7", CalDate::ymd(2024, 1, 8), 2, TimeOfDay::fromMinutes(480)}), 0);
    EXPECT_EQ(d.execute(ins, {"7", CalDate::ymd(2024, 1, 8), 2, TimeOfDay::fromMinutes(540)}), 1);
    // An UPDATE that would collide leaves that row alone and reports nothing.
    EXPECT_EQ(d.execute(QStringLiteral("UPDATE [Time Attendance] SET ClockIn = '08:00' WHERE ClockIn = '09:00'")), 0);
    // INSERT ... SELECT keeps the rows that fit.
    d.execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) "
                             "SELECT EmpID, TDate, Week, '10:00' FROM [Time Attendance]"));
    // The two source rows give two identical 10:00 copies, of which one is kept: 2 + 1 = 3.
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT count(*) AS n FROM [Time Attendance]"))["n"].toInt(), 3);
}

TEST(Database, ErrorNumbersForTheSituationsScreensHandle) {
    test::TempCompany c;
    auto& d = c.db();
    // Each case pins the number a caller sees, in this order: a missing file, creating a table
    // that exists, an unknown table, a 13-character ID, a bad date, an empty ID and a missing ID.
    EXPECT_EQ(errorNumber([&] { db::Database::open(c.dir() + QStringLiteral("nothere.mdb")); }), 3024);
    EXPECT_EQ(errorNumber([&] { d.executeScript(QStringLiteral("CREATE TABLE Employee (x)")); }), 3010);
    EXPECT_EQ(errorNumber([&] { d.openRecordset(QStringLiteral("SELECT * FROM Nowhere")); }), 3078);
    EXPECT_EQ(errorNumber([&] { d.executeStrict(QStringLiteral("INSERT INTO Employee (ID) VALUES ('ABCDEFGHIJKLM')")); }),
              3163);
    EXPECT_EQ(errorNumber([&] {
                  d.executeStrict(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, ClockIn) "
                                                 "VALUES ('1', 'tomorrow', '08:00')"));
              }),
              3464);
    EXPECT_EQ(errorNumber([&] { d.executeStrict(QStringLiteral("INSERT INTO Employee (ID) VALUES ('')")); }), 3315);
    EXPECT_EQ(errorNumber([&] { d.executeStrict(QStringLiteral("INSERT INTO Employee (LastName) VALUES ('x')")); }),
              3058);

    // A damaged file and an empty one.
    const QString junk = c.dir() + QStringLiteral("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid header followed by junk, and a zero-byte file, raise the same number.
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
    f.close();
    EXPECT_EQ(errorNumber([&] { db::Database::open(junk); }), 3049);
    const QString empty = c.dir() + QStringLiteral("empty.mdb");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    EXPECT_EQ(errorNumber([&] { db::Database::open(empty); }), 3049);
    // Opening never creates a file.
    EXPECT_FALSE(QFile::exists(c.dir() + QStringLiteral("nothere.mdb")));
}

TEST(Database, MessagesMatchTheEditorsPatterns) {
    test::TempCompany c;
    auto& d = c.db();
    addEmployee(d, QStringLiteral("1"));
    // Each description is checked by its opening words only.
    try {
        d.executeStrict(QStringLiteral("INSERT INTO Employee (ID) VALUES ('1')"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The changes you requested to the table")));
    }
    try {
        // A text value for Rate is refused by executeStrict.
        d.executeStrict(QStringLiteral("UPDATE Employee SET Rate = 'lots'"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Data type")));
    }
    try {
        // A 13-character ID does not fit its field.
        d.executeStrict(QStringLiteral("UPDATE Employee SET ID = '1234567890123'"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The field is too small")));
    }
}

TEST(Database, LikeUsesStarAndQuestionMark) {
    test::TempCompany c;
    for (const char* n : {"Smith", "Smyth", "Smithers", "50%_off", "Jones"})
        addEmployee(c.db(), QString::fromLatin1(n), QString::fromLatin1(n));
    // Each pattern goes through jetLike and likeClause, which take * and ? as wildcards.
    auto count = [&](const QString& pattern) {
        return c.db()
            .openRecordset(QStringLiteral("SELECT count(*) FROM Employee WHERE ") + db::sql::likeClause("LastName"),
                           {db::sql::jetLike(pattern)})
            .field(0)
            .toInt();
    };
    // Smith and Smyth match; Smithers is too long.
    EXPECT_EQ(count(QStringLiteral("Sm?th")), 2);
    // Case is ignored, so Smith, Smyth and Smithers match.
    EXPECT_EQ(count(QStringLiteral("sm*")), 3);
    // Only 50%_off matches, with % taken literally.
    EXPECT_EQ(count(QStringLiteral("50%*")), 1);
    EXPECT_EQ(count(QStringLiteral("5_%*")), 0); // % and _ are literal
    EXPECT_EQ(count(QStringLiteral("*")), 5);
}

TEST(Database, ValuesWithQuotesAreStoredAsTyped) {
    test::TempCompany c;
    // The SQL-shaped value is bound, not spliced in, so the table survives and the text comes back
    // unchanged.
    addEmployee(c.db(), QStringLiteral("X1"), QStringLiteral("O'Brien'); DROP TABLE Employee; --"));
    auto rs = c.db().openRecordset(QStringLiteral("SELECT LastName FROM Employee WHERE LastName LIKE ?"), {"O'B%"});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["LastName"].toString(), QStringLiteral("O'Brien'); DROP TABLE Employee; --"));
}

TEST(Recordset, NavigatesFindsAndReportsNull) {
    test::TempCompany c;
    for (const char* id : {"A", "B", "C"})
        addEmployee(c.db(), QString::fromLatin1(id));
    auto rs = c.db().openRecordset(QStringLiteral("SELECT ID, DepartmentNo FROM Employee ORDER BY ID"));
    EXPECT_EQ(rs.recordCount(), 3);
    // A NULL field reports isNull and reads as an empty QString.
    EXPECT_TRUE(rs["DepartmentNo"].isNull());
    EXPECT_EQ(rs["DepartmentNo"].toString(), QString());
    rs.moveLast();
    EXPECT_EQ(rs["ID"].toString(), QStringLiteral("C"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Reading a field at EOF raises.
    EXPECT_EQ(errorNumber([&] { rs["ID"]; }), 3021);
    // findFirst ignores case and moves to the match.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("ID"), QStringLiteral("b")));
    EXPECT_EQ(rs["ID"].toString(), QStringLiteral("B"));
    EXPECT_FALSE(rs.findFirst(QStringLiteral("ID"), QStringLiteral("Z")));
    // A failed find sets noMatch; an unknown field name raises.
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(errorNumber([&] { rs["Nope"]; }), 3265);
    // An empty result is at both BOF and EOF.
    auto none = c.db().openRecordset(QStringLiteral("SELECT ID FROM Employee WHERE 0"));
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
}

TEST(Recordset, DynasetWritesThrough) {
    test::TempCompany c;
    auto& d = c.db();
    auto rs = d.openDynaset(QStringLiteral("Department"), QString(), {}, QStringLiteral("DepartmentNo"));
    rs.addNew();
    rs.setField(QStringLiteral("DepartmentNo"), QStringLiteral("PRD"));
    rs.setField(QStringLiteral("Description"), QStringLiteral("Production"));
    rs.update();
    rs.addNew();
    // A key that differs only in case collides with PRD when updated.
    rs.setField(QStringLiteral("DepartmentNo"), QStringLiteral("prd"));
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3022);
    // cancelUpdate drops the failed new row and leaves the recordset usable.
    rs.cancelUpdate();
    // lastModified still names PRD, the last row saved.
    ASSERT_TRUE(rs.moveToRowId(rs.lastModified()));
    rs.edit();
    rs.setField(QStringLiteral("Description"), QStringLiteral("Plant"));
    rs.update();
    EXPECT_EQ(d.openRecordset(QStringLiteral("SELECT Description FROM Department"))["Description"].toString(),
              QStringLiteral("Plant"));
    rs.deleteCurrent();
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 0);
    // With the only row deleted and no edit pending, update raises.
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3020);
}

TEST(Query, PreparedOnceRunManyTimes) {
    test::TempCompany c;
    auto ins = c.db().prepare(QStringLiteral("INSERT INTO Messages (MessageNo, Message) VALUES (?, ?)"));
    for (int i = 0; i < 50; ++i)
        ins.execute({QStringLiteral("%1").arg(i % 25, 3, 10, QLatin1Char('0')), QStringLiteral("m")});
    auto cnt = c.db().prepare(QStringLiteral("SELECT count(*) FROM Messages WHERE MessageNo < ?"));
    // As text, 000 to 009 sort below 010: 10 rows.
    EXPECT_EQ(cnt.scalar({"010"}).toInt(), 10);
    EXPECT_EQ(cnt.scalar({"100"}).toInt(), 25);
    // Running without its parameter raises General.
    EXPECT_EQ(errorNumber([&] { cnt.scalar({}); }), db::err::General);
}

TEST(Database, TransactionsRollBackUnlessCommitted) {
    test::TempCompany c;
    {
        // The inner transaction ends uncommitted, so only T2 is undone; the outer commit keeps T1.
        db::Database::Transaction tx(c.db());
        addEmployee(c.db(), QStringLiteral("T1"));
        {
            db::Database::Transaction inner(c.db());
            addEmployee(c.db(), QStringLiteral("T2"));
        } // inner rolled back
        tx.commit();
    }
    {
        // Left uncommitted at scope end, so T3 is rolled back.
        db::Database::Transaction tx(c.db());
        addEmployee(c.db(), QStringLiteral("T3"));
    }
    auto rs = c.db().openRecordset(QStringLiteral("SELECT ID FROM Employee"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["ID"].toString(), QStringLiteral("T1"));
}

// ---- files others can plant ----------------------------------------------

namespace {

// Two tables, one with a bracketed column name containing a space; a file may hold either or both.
const std::vector<db::TableLayout> kLayout{
    {QStringLiteral("Rows"), {QStringLiteral("Id"), QStringLiteral("Hours Paid")}},
    {QStringLiteral("Info"), {QStringLiteral("Day")}}};

// A file made by `script`, keyed with `key` unless it is empty.
QString plant(const QTemporaryDir& dir, const QString& script, const QString& key = QString()) {
    // The counter keeps each planted file's name unique within the process.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("planted%1.mdb").arg(++n));
    db::Database::create(path, key)->executeScript(script);
    return path;
}

int plantedError(const QString& path, const QString& key = QString()) {
    return errorNumber([&] { db::openPlanted(path, key, kLayout); });
}

} // namespace

// Only tables of the layout, made by a bare CREATE TABLE with exactly its
// columns, are read; anything else refuses the file before any of it runs
// (a view calling rtreenode crashes the engine when it runs; a CREATE TABLE
// AS slipped into the schema crashes its parser).
TEST(PlantedFile, OnlyTheLayoutsTablesAreRead) {
    QTemporaryDir dir;
    const QString rows = QStringLiteral("CREATE TABLE Rows (Id TEXT, [Hours Paid] REAL);\n");
    const QString writeSchema = QStringLiteral("PRAGMA writable_schema = ON;\n");
    for (const QString& ok :
         {rows, rows + QStringLiteral("CREATE TABLE \"info\" (\n    `DAY`);"),
          QStringLiteral("CREATE TABLE Info (Day INTEGER); INSERT INTO Info VALUES (2);")}) {
        SCOPED_TRACE(ok.toStdString());
        EXPECT_EQ(plantedError(plant(dir, ok)), 0);
        // The same script keyed but opened without a key fails decryption.
        EXPECT_EQ(plantedError(plant(dir, ok, db::randomKey())), db::err::Damaged); // no key
        const QString key = db::randomKey();
        EXPECT_EQ(plantedError(plant(dir, ok, key), key), 0);
    }
    // Each case breaks one rule: a view, a recursive view, a trigger, an index, an unknown table,
    // a virtual table, a column rule, a default expression, an extra column, a missing column,
    // WITHOUT ROWID, and schema rows rewritten through writable_schema.
    const QStringList refused{
        rows + QStringLiteral("CREATE VIEW Info AS SELECT rtreenode(2, x'0000ffff') AS Day;"),
        rows + QStringLiteral(
                   "CREATE VIEW Info AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                   "SELECT x AS Day FROM c;"),
        rows + QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Rows BEGIN SELECT 1; END;"),
        rows + QStringLiteral("CREATE INDEX i ON Rows (Id);"),
        rows + QStringLiteral("CREATE TABLE Other (Id);"),
        QStringLiteral("CREATE VIRTUAL TABLE Info USING fts3(Day);"),
        QStringLiteral("CREATE TABLE Rows (Id TEXT UNIQUE, [Hours Paid] REAL);"),
        QStringLiteral("CREATE TABLE Rows (Id TEXT DEFAULT (rtreenode(2, x'00')), [Hours Paid] REAL);"),
        QStringLiteral("CREATE TABLE Rows (Id TEXT, [Hours Paid] REAL, Rate REAL);"),
        QStringLiteral("CREATE TABLE Rows (Id TEXT);"),
        QStringLiteral("CREATE TABLE Rows (Id TEXT PRIMARY KEY, [Hours Paid] REAL) WITHOUT ROWID;"),
        rows + writeSchema +
            QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE Rows AS SELECT 1 AS Id, "
                           "2 AS [Hours Paid]';"),
        rows + writeSchema +
            QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE VIEW Rows AS SELECT 1 AS Id, "
                           "2 AS [Hours Paid]';"),
        rows + writeSchema + QStringLiteral("UPDATE sqlite_master SET name = 'Info';"),
    };
    // The writable_schema cases edit sqlite_master directly: CREATE TABLE AS and CREATE VIEW text
    // fail the reader, and a row renamed to Info no longer matches its SQL's table. The keyed runs
    // show that decryption leads to the same check.
    for (const QString& script : refused) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(plantedError(plant(dir, script)), db::err::Damaged);
        const QString key = db::randomKey();
        EXPECT_EQ(plantedError(plant(dir, script, key), key), db::err::Damaged);
    }
    // A short text file lacks the header, so it is taken as keyed and fails decryption.
    QFile text(dir.filePath(QStringLiteral("text.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("EmpID,TDate\n");
    text.close();
    EXPECT_EQ(plantedError(text.fileName()), db::err::Damaged);
    // A missing path fails while being read whole, before any check.
    EXPECT_EQ(plantedError(dir.filePath(QStringLiteral("none.mdb"))), db::err::FileNotFound);
}

// All work on a planted file is bounded by its size: a statement that
// would run for ever is stopped, and raises.
TEST(PlantedFile, AStatementThatRunsTooLongIsStopped) {
    QTemporaryDir dir;
    auto d =
        db::openPlanted(plant(dir, QStringLiteral("CREATE TABLE Info (Day); INSERT INTO Info VALUES (2);")),
                        QString(), kLayout);
    // An ordinary statement runs well within the budget.
    EXPECT_EQ(d->openRecordset(QStringLiteral("SELECT Day FROM Info")).field(0).toInt(), 2);
    try {
        // The recursive query never ends on its own; the progress handler stops it once the file's
        // step budget runs out.
        d->openRecordset(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                        "SELECT count(*) FROM c"));
        FAIL() << "an endless statement ended";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), db::err::Damaged);
        EXPECT_TRUE(e.description().contains(QStringLiteral("was stopped"))) << e.what();
    }
}
