#include "ArchivedPunches.h"

#include "platform/db/Database.h"

#include <algorithm>

namespace plax {
namespace {

// A punch as a set key: the ID compared as the company file compares it
// (ASCII letters without regard to case), the day and the minute.
QString punchKey(QStringView id, CalDate d, TimeOfDay t) {
    return db::sql::nocaseKey(id) + QLatin1Char('\n') + QString::number(d.days()) + QLatin1Char('\n') +
           QString::number(t.minutes());
}

} // namespace

ArchivedPunches::ArchivedPunches(const QString& folder, const CompanySettings& s, const QString& key,
                                 std::vector<CalDate> days) {
    if (folder.isEmpty())
        return; // an empty name would read the working folder
    std::sort(days.begin(), days.end());
    for (archive::ListedArchive& a : archive::listedArchives(folder, s)) {
        const auto day = std::lower_bound(days.begin(), days.end(), a.first);
        if (day == days.end() || *day > a.last.addDays(1))
            continue;
        archives_.push_back({std::move(a), {}});
        read(archives_.back(), key);
    }
}

bool ArchivedPunches::holds(const QString& id, CalDate d, TimeOfDay t) const {
    QString key;
    for (const Archive& a : archives_) {
        if (d < a.file.first || d > a.file.last.addDays(1))
            continue;
        if (key.isEmpty())
            key = punchKey(id, d, t);
        if (a.punches.contains(key))
            return true;
    }
    return false;
}

void ArchivedPunches::read(Archive& a, const QString& key) {
    std::unique_ptr<db::Database> arc = archive::openArchive(a.file.path, key);
    db::Recordset rs = arc->openRecordset(
        QStringLiteral("SELECT EmpID, TDate, ClockIn, DateOut, ClockOut FROM [Time Attendance]"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString id = rs.field(0).toString();
        const auto in = rs.field(2).toTime();
        if (const auto d = rs.field(1).toDate(); d && in)
            a.punches.insert(punchKey(id, *d, *in));
        const auto out = rs.field(4).toTime();
        if (const auto d = rs.field(3).toDate(); d && out)
            a.punches.insert(punchKey(id, *d, *out));
    }
}

} // namespace plax
