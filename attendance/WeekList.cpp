#include "WeekList.h"

#include "core/common/ErrorBox.h"
#include "core/common/Globals.h"
#include "core/types/WorkWeek.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QSet>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace plax {

namespace {

// Each distinct (TDate, Week) of [Time Attendance] once, in that order,
// handed to `onPair`. Through the date index, one step for each pair (the
// first pair after the one before), so the history's rows are never read
// one by one. A file without the index (its upgrade not done yet) is read
// whole instead.
template <typename OnPair>
void forEachDateWeek(db::Database& db, OnPair onPair) {
    const QString index = db::sql::indexedBy(db, QStringLiteral("TimeAttendance_Date"));
    if (index.isEmpty()) {
        db::Recordset rs =
            db.openRecordset(QStringLiteral("SELECT DISTINCT TDate, Week FROM [Time Attendance] ORDER BY TDate, Week"));
        for (; !rs.eof(); rs.moveNext())
            onPair(rs.field(0), rs.field(1));
        return;
    }
    const QString from = QStringLiteral("SELECT TDate, Week FROM [Time Attendance] ") + index;
    db::Query first = db.prepare(from + QStringLiteral(" ORDER BY TDate, Week LIMIT 1"));
    // A Null week sorts first; the weeks of its date follow.
    db::Query firstWeek =
        db.prepare(from + QStringLiteral(" WHERE TDate = ? AND Week IS NOT NULL ORDER BY Week LIMIT 1"));
    db::Query nextWeek = db.prepare(from + QStringLiteral(" WHERE TDate = ? AND Week > ? ORDER BY Week LIMIT 1"));
    db::Query nextDate = db.prepare(from + QStringLiteral(" WHERE TDate > ? ORDER BY TDate, Week LIMIT 1"));
    std::vector<db::Value> pair;
    const auto step = [&pair](db::Query& q, const db::Params& params) {
        bool found = false;
        q.forEachRow(params, [&](const std::vector<db::Value>& row) {
            pair = row;
            found = true;
        });
        return found;
    };
    for (bool more = step(first, {}); more;) {
        onPair(pair[0], pair[1]);
        const db::Value date = pair[0], week = pair[1];
        more = (week.isNull() ? step(firstWeek, {date}) : step(nextWeek, {date, week})) || step(nextDate, {date});
    }
}

} // namespace

QStringList weekListEntries(db::Database& db, const CompanySettings& s) {
    QStringList out;
    std::set<std::pair<CalDate, CalDate>> seen;
    forEachDateWeek(db, [&](const db::Value& date, const db::Value& week) {
        const auto d = date.toDate();
        if (!d)
            throw db::DbError(db::err::TypeMismatch, QStringLiteral("Data type mismatch in criteria expression."));
        CalDate start, end;
        if (!week.isNull() && week.toInt() == WeekNumber(*d, s)) {
            start = WeekStart(*d, s);
            end = WeekEnd(*d, s.DayStartTime, s);
        } else {
            // A row of the week before (a clock-in before the day start).
            start = d->addDays(-7);
            end = *d;
        }
        if (seen.insert({start, end}).second)
            out << start.toShortDate() + QStringLiteral(" --> ") + end.toShortDate();
    });
    return out;
}

namespace {

template <typename Control, typename Count, typename Text, typename Add>
void fillWeeks(Control* ctl, Count count, Text text, Add add) {
    // Years of clock data take a second or two to list.
    std::optional<ui::WaitCursor> wait(std::in_place);
    try {
        QSet<QString> present;
        for (int i = 0; i < count(ctl); ++i)
            present.insert(text(ctl, i));
        for (const QString& entry : weekListEntries(companyDb(), Company))
            if (!present.contains(entry)) {
                present.insert(entry);
                add(ctl, entry);
            }
    } catch (const std::exception& e) {
        wait.reset();
        ShowError(QStringLiteral("X178-"), e);
    }
}

} // namespace

void LoadWeekList(QComboBox* ctl) {
    fillWeeks(
        ctl, [](QComboBox* c) { return c->count(); }, [](QComboBox* c, int i) { return c->itemText(i); },
        [](QComboBox* c, const QString& e) { c->addItem(e); });
}

void LoadWeekList(QListWidget* ctl) {
    fillWeeks(
        ctl, [](QListWidget* c) { return c->count(); }, [](QListWidget* c, int i) { return c->item(i)->text(); },
        [](QListWidget* c, const QString& e) { c->addItem(e); });
}

} // namespace plax
