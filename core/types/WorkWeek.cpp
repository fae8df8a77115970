/*
 * Computes where a date falls in the company's work week, the week's bounds and number, and
 * rounded shift lengths, all from a date, a time and the settings passed in. WorkDate moves a
 * punch made before the day start to the previous date, and WeekStart, WeekEnd and WeekNumber
 * build on that. The row helpers then use PayWeekOf so that the week number stored on a row
 * decides which week a row dated on a week's first day counts in.
 */
#include "WorkWeek.h"

namespace plax {

// Example with Monday (2) as the work day: a Wednesday (4) gives 3, and a Sunday (1) gives ((-1 %
// 7) + 7) % 7 + 1 = 7. Adding 7 brings C++'s negative remainder back into range.
int workWeekday(CalDate d, int workDay) { return ((d.weekday() - workDay) % 7 + 7) % 7 + 1; }

CalDate WeekStart(CalDate d, const CompanySettings& s) { return d.addDays(1 - workWeekday(d, s.WorkDay)); }

CalDate WeekEnd(CalDate d, TimeOfDay t, const CompanySettings& s) {
    const CalDate ws = WeekStart(WorkDate(d, t, s), s);
    // Any day start after midnight, 00:30 as well as 06:00, carries the
    // week's last work day into the next calendar date.
    return ws.addDays(s.DayStartTime.minutes() > 0 ? 7 : 6);
}

CalDate WeekEndFor(CalDate d, TimeOfDay t, TimeOfDay dayStart, const CompanySettings& s) {
    const CalDate workDate = t < dayStart ? d.addDays(-1) : d;
    const CalDate ws = WeekStart(workDate, s);
    // 168 hours is seven days, and adding the day start's whole hours (at most 23) keeps the
    // quotient at 7. For example, (168 + 6) / 24 = 7.
    return ws.addDays((168 + dayStart.minutes() / 60) / 24);
}

int WeekNumber(CalDate d, const CompanySettings& s) {
    const int y = d.year();
    const CalDate w1 = WeekStart(CalDate::ymd(y, 1, 1), s);
    // Dates on or after the start of the week that holds next 1 January are week 1 of that year.
    // For year 9999 the bound is the largest day number, so no date in year 10000 is ever built.
    const CalDate w2 = y < 9999 ? WeekStart(CalDate::ymd(y + 1, 1, 1), s) : CalDate::fromDays(INT32_MAX);
    if (d >= w2)
        return (d - w2) / 7 + 1;
    // Example with Sunday as the work day: 2026-01-01 is a Thursday, so w1 is 2025-12-28, and
    // 2026-01-10 gives 13 / 7 + 1 = 2.
    return (d - w1) / 7 + 1;
}

int WeekNumber(CalDate d, TimeOfDay t, const CompanySettings& s) { return WeekNumber(WorkDate(d, t, s), s); }

int WeekNumberShifted(CalDate d, TimeOfDay t1, TimeOfDay t2, const CompanySettings& s) {
    return WeekNumber(t1 < t2 ? d.addDays(-1) : d, s);
}

std::int32_t RoundMinutes(std::int32_t m, const CompanySettings& s) {
    const std::int32_t unit = s.RoundTotal;
    if (unit == 0)
        return m;
    // Nearest multiple, a half going to the even quotient, in integers.
    std::int64_t q = m / unit;
    std::int64_t r = m % unit;
    if (r < 0) {
        r += unit;
        --q;
    }
    // q and r are 64-bit, so 2 * r and q * unit cannot overflow. Examples with unit 15: 22 gives r
    // 7 and rounds to 15, and -8 becomes q -1, r 7 and rounds to -15. With unit 30, 15 stays 0 (q
    // even) and 45 goes to 60 (q odd).
    if (2 * r > unit || (2 * r == unit && (q % 2 != 0)))
        ++q;
    return std::int32_t(q * unit);
}

std::int32_t ShiftMinutes(CalDate tdate, TimeOfDay clockIn, CalDate dateOut, TimeOfDay clockOut,
                          const CompanySettings& s) {
    // Example: clocked in at 22:00 and out at 06:00 the next day gives 1440 + 360 - 1320 = 480
    // before rounding.
    const std::int32_t m = (dateOut - tdate) * 1440 + clockOut.minutes() - clockIn.minutes();
    return RoundMinutes(m, s);
}

PayWeek PayWeekOf(CalDate d, const CompanySettings& s) {
    const CalDate first = WeekStart(d, s);
    return {first, WeekNumber(first, s)};
}

std::vector<PayWeek> PayWeeksBetween(CalDate from, CalDate to, const CompanySettings& s) {
    std::vector<PayWeek> weeks;
    for (CalDate d = WeekStart(from, s); d <= to; d = d.addDays(7))
        weeks.push_back(PayWeekOf(d, s));
    return weeks;
}

CalDate RowWorkDate(CalDate d, std::optional<int> week, const CompanySettings& s) {
    const PayWeek w = PayWeekOf(d, s);
    // Only a row on a week's first date whose number differs from that week's moves to the day
    // before. A row with no number keeps d.
    return d == w.first && week && *week != w.number ? d.addDays(-1) : d;
}

PayWeek RowPayWeek(CalDate d, int week, const CompanySettings& s) {
    return {WeekStart(RowWorkDate(d, week, s), s), week};
}

std::pair<CalDate, CalDate> RowDatesOf(const PayWeek& w, const CompanySettings& s) {
    const CalDate last = w.lastShiftDate();
    // Each end of the range is kept or trimmed by asking RowWorkDate whether a row of that date
    // carrying w.number would count in w.
    return {RowWorkDate(w.first, w.number, s) == w.first ? w.first : w.first.addDays(1),
            RowWorkDate(last, w.number, s) == last ? last.addDays(-1) : last};
}

WorkDateRows WorkDateRowsOf(CalDate from, CalDate to, const CompanySettings& s) {
    WorkDateRows rows{from, PayWeekOf(to, s).lastShiftDateUpTo(to), {}, {}};
    // Rows on a week's first date may carry the previous week's number; recording that number lets
    // those rows be excluded.
    if (WeekStart(from, s) == from)
        rows.weekBefore = PayWeekOf(from.addDays(-1), s).number;
    if (rows.last != to)
        rows.lastWeek = PayWeekOf(to, s).number;
    return rows;
}

} // namespace plax
