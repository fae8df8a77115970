#include "ImportTestSupport.h"
#include "attendance/WeekList.h"
#include "core/common/Globals.h"
#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

#include <random>

using namespace plax;

namespace {
QString entry(CalDate a, CalDate b) { return a.toShortDate() + QStringLiteral(" --> ") + b.toShortDate(); }
} // namespace

TEST(WeekList, OneEntryPerWeekInOrder) {
    test::ImportCompany c;
    c.settings.setDayStart(*TimeOfDay::fromHm(6, 0));
    const auto row = [&](CalDate d, const char* in, int week) {
        c.db().execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('1',?,?,?)"),
                       {d, week, QString::fromLatin1(in)});
    };
    const CalDate mon = CalDate::ymd(2024, 1, 8); // week 2
    row(mon.addDays(9), "08:00", 3);
    row(mon.addDays(2), "08:00", 2);
    row(mon, "08:00", 2);
    // A clock-in before the day start on the next Monday belongs to week 2.
    row(mon.addDays(7), "03:00", 2);
    row(mon.addDays(-14), "08:00", 0); // the engine's result as stored, whatever the week

    EXPECT_EQ(weekListEntries(c.db(), c.settings),
              (QStringList{entry(mon.addDays(-21), mon.addDays(-14)), entry(mon, mon.addDays(7)),
                           entry(mon.addDays(7), mon.addDays(14))}));

    // With the day start at 00:00 a week ends on its seventh day.
    c.settings.setDayStart(TimeOfDay());
    EXPECT_EQ(weekListEntries(c.db(), c.settings)[1], entry(mon, mon.addDays(6)));
}

// The list found step by step through the date index is the list of every
// distinct date and week read whole (as a file without the index is read),
// whatever weeks the rows carry: their own, the week before, none, or one
// typed in the editor.
TEST(WeekList, StepsThroughTheIndexAsAWholeReadWould) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        test::ImportCompany c;
        c.settings.WorkDay = 1 + int(random() % 7);
        c.settings.setDayStart(TimeOfDay::fromMinutes(int(random() % 3) * 90));
        const CalDate first = CalDate::ymd(2023, 12, 1);
        db::Database::Transaction tx(c.db());
        db::Query add = c.db().prepare(
            QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < 200; ++i) {
            const CalDate d = first.addDays(int(random() % 90));
            const int own = WeekNumber(d, c.settings);
            const db::Value weeks[] = {own, own, own - 1, db::Value(), 0, int(random() % 53) + 1};
            add.execute({QString::number(random() % 5), d, weeks[random() % 6],
                         TimeOfDay::fromMinutes(int(random() % 1440))});
        }
        tx.commit();
        const QStringList stepped = weekListEntries(c.db(), c.settings);
        c.db().executeScript(QStringLiteral("DROP INDEX TimeAttendance_Date"));
        ASSERT_EQ(stepped, weekListEntries(c.db(), c.settings)) << "round " << round;
    }
}

TEST(WeekList, FillsControlsOnceAndReportsFailures) {
    test::ImportCompany c;
    c.db().execute(QStringLiteral("INSERT INTO [Time Attendance] (EmpID, TDate, Week, ClockIn) VALUES ('1', "
                                  "'2024-01-10', 2, '08:00')"));
    const QString week2 = entry(CalDate::ymd(2024, 1, 8), CalDate::ymd(2024, 1, 14));
    std::swap(CompanyDb, c.handle());
    Company = c.settings;
    QComboBox combo;
    combo.addItem(week2);
    LoadWeekList(&combo);
    EXPECT_EQ(combo.count(), 1);
    QListWidget list;
    LoadWeekList(&list);
    LoadWeekList(&list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), week2);
    std::swap(CompanyDb, c.handle());

    ui::ScriptedResponder r;
    LoadWeekList(&list); // no database open
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].title.startsWith(QStringLiteral("Zelto Error#: X178-")));
}
