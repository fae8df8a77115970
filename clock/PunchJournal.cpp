/*
 * Keeps punches on disk until the company file takes them. A journal is a locked file of text
 * lines: a checked header, then one checked line per punch. open reads the file back up to the
 * first damaged line, append adds a synced line, and drop writes the file anew without the front
 * punches. KeptPunches holds the same punches in a queue: keep journals each one first, and write
 * records them in order, marking each number in the Registry inside the same transaction, then
 * drops the punches that left the queue.
 */
#include "PunchJournal.h"

#include "core/common/Settings.h"
#include "core/types/CompanySettings.h"
#include "platform/files/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plax::clk {

namespace {

std::function<void(JournalStep)> g_stepHook;

void step(JournalStep s) {
    if (g_stepHook)
        g_stepHook(s);
}

// The number of slots tried by takeLeftOver and takeFree, so at most this many terminals can hold
// journals in one folder at once.
constexpr int kSlots = 16;
// Some million punches: far more than a terminal keeps while a lock lasts.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
const QByteArray kMagic = QByteArrayLiteral("PLAXClk punches 1");
const QString kMarkKey = QStringLiteral("PLAXClk Journal");

// Percent-encoding keeps tabs and newlines out of text fields, so neither can split a field or a
// line.
QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}
QString decoded(const QByteArray& text) {
    return QUrl::fromPercentEncoding(text);
}

// A line of fields with its check at the end: fields and check apart by tabs.
QByteArray line(const QList<QByteArray>& fields) {
    const QByteArray body = fields.join('\t');
    // The check covers only the joined fields, and the newline comes last, so a line cut short has
    // no newline and is never read.
    return body + '\t' + QByteArray::number(qChecksum(body), 16) + '\n';
}

// The fields of a line whose check holds; empty otherwise.
QList<QByteArray> fieldsOf(const QByteArray& text) {
    // The last tab separates the check. Encoded fields hold no tabs, so text without any tab is
    // not a journal line.
    const qsizetype tab = text.lastIndexOf('\t');
    if (tab < 0)
        return {};
    const QByteArray body = text.left(tab);
    if (text.mid(tab + 1) != QByteArray::number(qChecksum(body), 16))
        return {};
    return body.split('\t');
}

QByteArray headerLine(const QString& name, qint64 next, const QString& company) {
    return line({kMagic, encoded(name), QByteArray::number(next), encoded(company)});
}

QByteArray punchLine(const KeptPunch& p) {
    return line({QByteArray::number(p.number), p.checked ? "1" : "0", p.at.date.toIso().toLatin1(),
                 p.at.time.toHm().toLatin1(), encoded(p.employee.EmpID), encoded(p.employee.FirstName)});
}

std::optional<KeptPunch> punchOf(const QList<QByteArray>& f) {
    if (f.size() != 6)
        return std::nullopt;
    KeptPunch p;
    bool ok = false;
    p.number = f[0].toLongLong(&ok);
    const auto date = CalDate::fromIso(QString::fromLatin1(f[2]));
    const auto time = TimeOfDay::parse(QString::fromLatin1(f[3]));
    if (!ok || p.number < 1 || (f[1] != "0" && f[1] != "1") || !date || !time)
        return std::nullopt;
    p.checked = f[1] == "1";
    p.at = {*date, *time};
    p.employee.EmpID = decoded(f[4]);
    p.employee.FirstName = decoded(f[5]);
    return p;
}

} // namespace

void setJournalStepHook(std::function<void(JournalStep)> hook) { g_stepHook = std::move(hook); }

QString PunchJournal::pathOf(const QString& folder, int slot) {
    return folder + (slot == 1 ? QStringLiteral("PLAXClk.punches") : QStringLiteral("PLAXClk-%1.punches").arg(slot));
}

std::unique_ptr<PunchJournal> PunchJournal::open(const QString& folder, int slot) {
    std::unique_ptr<PunchJournal> j(new PunchJournal);
    j->path_ = pathOf(folder, slot);
    const QString lockPath = j->path_ + QStringLiteral(".lock");
    j->lockFd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (j->lockFd_ < 0)
        throw files::writeError(lockPath, errno);
    // The lock is non-blocking, so a held slot answers at once. Returning drops j, and its
    // destructor closes the descriptor.
    if (::flock(j->lockFd_, LOCK_EX | LOCK_NB) != 0)
        return nullptr; // a running terminal holds it

    if (!QFile::exists(j->path_))
        return j; // a new journal, named when its first punch comes
    const QByteArray all = files::readWholeFile(j->path_, kMaxBytes);
    qsizetype at = all.indexOf('\n');
    const QList<QByteArray> header = fieldsOf(all.left(std::max<qsizetype>(at, 0)));
    bool ok = false;
    if (at >= 0 && header.size() == 4 && header[0] == kMagic)
        j->next_ = header[2].toLongLong(&ok);
    // ok stays false when there is no newline, the check fails or the magic differs, so each of
    // these throws before anything is written.
    if (!ok || j->next_ < 1)
        throw files::readError(j->path_, 0); // not a journal, or its header damaged: left alone
    j->name_ = decoded(header[1]);
    j->company_ = decoded(header[3]);
    j->size_ = at + 1;
    // The punches up to the first line that is not whole; their numbers rise.
    qint64 last = 0;
    for (qsizetype start = at + 1; (at = all.indexOf('\n', start)) >= 0; start = at + 1) {
        const std::optional<KeptPunch> p = punchOf(fieldsOf(all.mid(start, at - start)));
        // Numbers must rise strictly, so a repeated or lower number ends the read just as a
        // damaged line does.
        if (!p || p->number <= last)
            break;
        last = p->number;
        j->punches_.push_back(*p);
        // append does not rewrite the header, so the header's next can lag behind. For example, a
        // header of 3 with punches 3, 4 and 5 gives next_ 6.
        j->next_ = std::max(j->next_, last + 1);
        j->size_ = at + 1;
    }
    // What a power cut left half written goes, so that the next punch does
    // not follow it.
    if (j->size_ != all.size())
        j->rewrite();
    return j;
}

std::unique_ptr<PunchJournal> PunchJournal::takeLeftOver(const QString& folder, const QString& company) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (!QFile::exists(pathOf(folder, slot)))
            continue;
        try {
            std::unique_ptr<PunchJournal> j = open(folder, slot);
            if (j && !j->punches_.empty() && j->company_ == company)
                return j;
        } catch (const files::FileError&) {
            // unreadable: another slot
        }
    }
    return nullptr;
}

std::unique_ptr<PunchJournal> PunchJournal::takeFree(const QString& folder, const QString& company) {
    std::optional<files::FileError> failure;
    for (int slot = 1; slot <= kSlots; ++slot) {
        std::unique_ptr<PunchJournal> j;
        try {
            j = open(folder, slot);
        } catch (const files::FileError& e) {
            if (!failure)
                failure = e;
            continue; // unreadable: another slot
        }
        // Held slots, and journals still holding another company's punches, are passed over. An
        // empty journal of another company is taken and renamed to this one below.
        if (!j || (!j->punches_.empty() && j->company_ != company))
            continue;
        // Named for this company file; a write that fails here (a full
        // disk) would fail in every slot.
        if (j->name_.isEmpty() || j->company_ != company) {
            if (j->name_.isEmpty())
                j->name_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
            j->company_ = company;
            j->rewrite();
        }
        return j;
    }
    if (failure)
        throw *failure;
    // This is reached only when every slot is held or skipped; EAGAIN reports that as a write
    // error on slot 1.
    throw files::writeError(pathOf(folder, 1), EAGAIN);
}

PunchJournal::~PunchJournal() {
    if (lockFd_ >= 0)
        ::close(lockFd_); // lets the lock go
}

// The header keeps next_, so numbers go on rising after dropped punches and never repeat a number
// already marked in the company file.
void PunchJournal::rewrite(std::size_t from) {
    files::WholeFile f(path_);
    f.open();
    QByteArray all = headerLine(name_, next_, company_);
    for (auto p = punches_.begin() + qsizetype(from); p != punches_.end(); ++p)
        all += punchLine(*p);
    f.write(all);
    // This step falls between writing the new version and putting it in place, where a stop leaves
    // the old file whole.
    step(JournalStep::Rewriting);
    f.commit();
    size_ = all.size();
    step(JournalStep::Rewritten);
}

qint64 PunchJournal::append(const KeptPunch& kept) {
    // The number comes from next_; any number already in kept is ignored.
    KeptPunch p = kept;
    p.number = next_;
    const QByteArray entry = punchLine(p);
    // A file that is not as this journal left it (a failed append cut back
    // short of its end) is written anew first.
    if (QFileInfo(path_).size() != size_)
        rewrite();
    files::appendSynced(path_, entry);
    // State changes only after appendSynced returns, so a throw leaves size_, next_ and punches_
    // as they were.
    size_ += entry.size();
    ++next_;
    punches_.push_back(p);
    step(JournalStep::Appended);
    return p.number;
}

void PunchJournal::drop(std::size_t n) {
    n = std::min(n, punches_.size());
    if (n == 0)
        return;
    // Rewriting comes before erasing, so when rewrite throws, punches_ still matches the file.
    rewrite(n);
    punches_.erase(punches_.begin(), punches_.begin() + qsizetype(n));
}

KeptPunches::KeptPunches() = default;
KeptPunches::~KeptPunches() = default;

void KeptPunches::open(const QString& folder, const QString& company) {
    folder_ = folder;
    company_ = company;
    journal_ = PunchJournal::takeLeftOver(folder, company);
    if (journal_)
        list_.assign(journal_->punches().begin(), journal_->punches().end());
}

void KeptPunches::keep(const KeptPunch& p) {
    // The journal is taken only once a punch must be kept. If takeFree throws, list_ is untouched.
    if (!journal_)
        journal_ = PunchJournal::takeFree(folder_, company_);
    KeptPunch kept = p;
    kept.number = journal_->append(p);
    list_.push_back(kept);
}

std::vector<KeptPunches::Done> KeptPunches::write(db::Database& db, const SettingsNow& settings, int busyWaitMs,
                                                  const std::function<void(const std::exception&)>& failed) {
    std::vector<Done> done;
    const BusyTimeout wait(db, busyWaitMs);
    while (!list_.empty()) {
        KeptPunch p = list_.front();
        try {
            db::Database::Transaction tx(db);
            const QString journal = journal_ ? journal_->name() : QString();
            // A punch at or below the recorded mark is already in. It skips the write but still
            // leaves the list and counts toward left_: with a mark of 7, punch 7 goes without a
            // second record.
            if (journal.isEmpty() || p.number > recordedThrough(db, journal)) {
                const CompanySettings& s = settings(db);
                QString refused;
                if (!p.checked) {
                    p.employee = EmployeeQuery(db).lookup(p.employee.EmpID);
                    if (!p.employee.found()) {
                        p.employee.EmpID = list_.front().employee.EmpID;
                        refused = QStringLiteral("Invalid ID");
                    } else if (!mayPunchAt(db, p.employee, s.GraceP, p.at)) {
                        refused = QStringLiteral("Not scheduled");
                    }
                }
                const int r = refused.isEmpty() ? recordPunchWith(db, s, p.at.date, p.at.time, p.employee.EmpID)
                                                : punch::Error;
                // Refused punches are marked too, so a restart never tries them again.
                if (!journal.isEmpty())
                    markRecorded(db, journal, p.number);
                tx.commit();
                step(JournalStep::Recorded);
                done.push_back({p, r, refused});
            }
        } catch (const std::exception& e) {
            if (failed)
                failed(e);
            // A failure that waiting can cure stops the loop, leaving the punch at the front. Any
            // other failure refuses the punch for good.
            if (canWaitFor(e))
                break;
            done.push_back({p, punch::Error, errorText(e)});
        }
        list_.pop_front();
        // left_ counts from the journal's front, which matches list_ because both hold the same
        // punches in the same order.
        ++left_;
    }
    if (left_ > 0 && journal_) {
        try {
            // When drop throws, left_ keeps its count, and the next write drops these punches
            // together with the ones after them.
            journal_->drop(left_);
            left_ = 0;
        } catch (const files::FileError&) {
            // tried again after the next punches are written
        }
    }
    return done;
}

qint64 recordedThrough(db::Database& db, const QString& name) {
    const db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT RegValue FROM Registry WHERE RegKey = ? AND RegField = ?"), {kMarkKey, name});
    return rs.eof() ? 0 : rs.field(0).toString().toLongLong();
}

void markRecorded(db::Database& db, const QString& name, qint64 number) {
    SaveRegValue(db, kMarkKey, name, QString::number(number));
}

} // namespace plax::clk
