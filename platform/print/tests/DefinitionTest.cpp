/*
 * Tests the report definition reader. A definition using each statement is parsed into its fields,
 * and malformed lines are rejected with their line number and message. A report with no tables is
 * accepted, and every shipped .rpt file loads. A device that fails partway through a read is
 * refused as a whole, even when the part already read would parse on its own.
 */
#include "platform/print/ReportDefinition.h"

#include "platform/files/WholeFile.h"
#include "testing/FailingRead.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace plax::print {
namespace {

// Each statement is used once, and one field of each is checked. The title shows that a doubled
// quote inside a quoted string reads as a single quote.
TEST(Definition, EveryStatementIsRead) {
    const ReportDefinition d = ReportDefinition::parse(QStringLiteral(R"(# a comment
title "Weekly ""Hours"""
subtitle "Period: " {@Period}
orientation landscape
fontsize 8
printer "Office Laser"
table Attendance
table Employee left join on {Employee.ID} = {Attendance.EmpID}
table "Schedule Days" join on {Schedule Days.ScheduleNo} = {Employee.ScheduleNo} and {Schedule Days.TheDay} = {Attendance.Week}
where {Employee.Status} = True
formula CompanyName = ''
formula Wages = {Attendance.Hours} * {Employee.Rate}
sort {Employee.LastName} descending
group {Employee.DepartmentNo}
  header "Department " {Employee.DepartmentNo}
  footer "Employees: " count ", hours: " sum {Attendance.Hours}
  totals "Department total"
  newpage
end
column "ID" {Employee.ID} width 8 align center
column "Hours" {Attendance.Hours} width 8 format decimals 2 sum
column "Wages" {@Wages} format decimals 2 sum when {@DisplayRate} = True
column "Active" {Employee.Status} format yesno "Active" "Inactive"
column "Notes" {Employee.Notes} wrap
totals "Grand total"
summary "Employees: " count " in " groupcount " departments"
nodata "Nothing to print."
subreport "Time Attendance"
  title "Punches"
  table "Time Attendance"
  link {Time Attendance.EmpID} = {Attendance.EmpID}
  headings off
  column "In" {Time Attendance.ClockIn} format time
end
)"));
    EXPECT_EQ(d.title, QStringLiteral("Weekly \"Hours\""));
    ASSERT_EQ(d.subtitle.size(), 2u);
    // The formula {@Period} is the second subtitle item, and a Formula item keeps the formula's
    // name, without braces or @, in text.
    EXPECT_EQ(d.subtitle[1].text, QStringLiteral("Period"));
    EXPECT_TRUE(d.landscape);
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.printer, QStringLiteral("Office Laser"));
    ASSERT_EQ(d.tables.size(), 3u);
    EXPECT_TRUE(d.tables[1].leftJoin);
    // A table name containing a space is quoted on its table line but written bare inside the
    // braces of a join condition.
    EXPECT_EQ(d.tables[2].name, QStringLiteral("Schedule Days"));
    EXPECT_FALSE(d.tables[2].leftJoin);
    ASSERT_EQ(d.tables[2].on.size(), 2u);
    // 'and' separates join conditions and each becomes one pair, left side first. So on[1].second
    // is the right side of the second condition.
    EXPECT_EQ(d.tables[2].on[1].second.braced(), QStringLiteral("{Attendance.Week}"));
    EXPECT_EQ(d.where, QStringLiteral("{Employee.Status} = True"));
    ASSERT_EQ(d.formulas.size(), 2u);
    // A formula's text is kept exactly as written after '=', here two single quotes.
    EXPECT_EQ(d.formulas[0].text, QStringLiteral("''"));
    EXPECT_FALSE(d.sorts[0].ascending);
    ASSERT_EQ(d.groups.size(), 1u);
    EXPECT_TRUE(d.groups[0].newPage);
    EXPECT_EQ(d.groups[0].totalsLabel, QStringLiteral("Department total"));
    // The footer line splits into four items: text, count, text, and sum with its field as one
    // item. That puts Count at index 1 and Sum at index 3.
    ASSERT_EQ(d.groups[0].footer.at(0).size(), 4u);
    EXPECT_EQ(d.groups[0].footer[0][1].kind, LineItem::Kind::Count);
    EXPECT_EQ(d.groups[0].footer[0][3].kind, LineItem::Kind::Sum);
    ASSERT_EQ(d.columns.size(), 5u);
    EXPECT_EQ(d.columns[0].align, ColumnDef::Align::Center);
    EXPECT_EQ(d.columns[1].format, ColumnDef::Format::Decimals);
    EXPECT_TRUE(d.columns[1].sum);
    EXPECT_EQ(d.columns[2].value.kind, LineItem::Kind::Formula);
    EXPECT_EQ(d.columns[2].when, QStringLiteral("{@DisplayRate} = True"));
    EXPECT_EQ(d.columns[3].falseText, QStringLiteral("Inactive"));
    EXPECT_TRUE(d.columns[4].wrap);
    // In the summary, groupcount comes after the text "Employees: ", count and " in ", so it is
    // item 3.
    EXPECT_EQ(d.summary.at(0).at(3).kind, LineItem::Kind::GroupCount);
    ASSERT_EQ(d.subreports.size(), 1u);
    EXPECT_EQ(d.subreports[0].name, QStringLiteral("Time Attendance"));
    EXPECT_FALSE(d.subreports[0].headings);
    EXPECT_EQ(d.subreports[0].links.at(0).first.table, QStringLiteral("Time Attendance"));
}

TEST(Definition, MistakesAreReportedWithTheirLine) {
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"title \"X\"\ntable A\ncolum \"X\" {A.B}", 3, "Unknown line 'colum'"},
        {"table A\ngroup {A.B}\n  header \"x\"", 3, "has no 'end'"},
        {"table A\ncolumn {A.B}", 2, "A column is written"},
        {"table A\ncolumn \"X\" {A.B} width -3", 2, "positive number"},
        {"table A\ncolumn \"X\" {A.B} format money", 2, "Unknown format 'money'"},
        {"table A\nwhere {A.B} = ", 2, "Formula error: A value expected"},
        {"table A\ntable B", 2, "needs 'join on'"},
        {"table A\ntable B join on {A.x} {B.y}", 2, "join condition"},
        {"title \"open", 1, "not closed"},
        {"table A\nsummary count total", 2, "Unexpected 'total'"},
        {"table A\nsubreport \"S\"\nend", 0, "subreport \"S\" names no table"},
    };
    for (const auto& c : cases) {
        try {
            (void)ReportDefinition::parse(QString::fromLatin1(c.text));
            // Reaching this line means the definition was accepted, which counts as a failure.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DefinitionError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            // Only a part of the message is compared, so the message may carry more text around
            // it.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
        }
    }
}

// A report may consist of texts alone, with no table to read from.
TEST(Definition, AReportWithoutTablesIsAllowed) {
    const ReportDefinition d = ReportDefinition::parse(QStringLiteral("title \"Notice\"\nsummary \"Hello\""));
    EXPECT_TRUE(d.tables.empty());
}

TEST(Definition, TheShippedReportsAreValid) {
    const QDir dir(QStringLiteral(PLAX_SOURCE_DIR "/reports/definitions"));
    const QStringList files = dir.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    // At least four files must be found, so an empty or misnamed folder cannot pass by checking
    // nothing.
    EXPECT_GE(files.size(), 4);
    for (const QString& f : files)
        EXPECT_NO_THROW(ReportDefinition::load(dir.filePath(f))) << f.toStdString();
    // A missing file raises files::FileError from load, not DefinitionError.
    EXPECT_THROW(ReportDefinition::load(dir.filePath(QStringLiteral("Missing.rpt"))), files::FileError);
}

// A definition that cannot be read to its end is never used: the part read
// before the error (the listing without its summary line) would read as a
// definition of its own.
TEST(Definition, ADefinitionIsReadWholeOrRefusedNamingIt) {
    const QString path = QStringLiteral(PLAX_SOURCE_DIR "/reports/definitions/Department.rpt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_GT(text.size(), 280);
    // The first 280 bytes parse on their own. So the refusal below can only come from the failed
    // read, not from a parse error in a cut-off text.
    ASSERT_NO_THROW(ReportDefinition::parse(QString::fromUtf8(text.left(280))));
    // The devices fail after 0 bytes, after 280 bytes, and after the whole text. A failed read
    // refuses the definition even when every byte arrived.
    for (const qsizetype before : {qsizetype(0), qsizetype(280), text.size()}) {
        test::FailingRead cut(text.left(before));
        ASSERT_TRUE(cut.file().isOpen());
        try {
            (void)ReportDefinition::read(cut.file(), path);
            ADD_FAILURE() << "read from a file that failed after " << before << " bytes";
        } catch (const files::FileError& e) {
            // The message names the path given to read, not the device.
            EXPECT_EQ(e.message(), QStringLiteral("Could not read '%1': Input/output error.").arg(path));
        }
    }
}

} // namespace
} // namespace plax::print
