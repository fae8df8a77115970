#pragma once
// The terminal's journal of kept punches: punches it has confirmed ("Punch
// taken at hh:mm") while another program held the company file's lock, kept
// on the disk beside the program until they are in the company file.
//
// The file ("PLAXClk.punches" in the program folder) is a header line (the
// journal's name, the number of its next punch and the company file it
// belongs to) and a line for each punch, appended and flushed to the disk
// before the punch is confirmed. A line a power cut cut short lacks its end
// or its check: it was never confirmed, and it is dropped with whatever
// follows it when the journal is opened. Once punches are in the company
// file, the journal is written anew without them (whole: WholeFile.h).
//
// Never twice: the transaction that writes a punch into the company file
// also stores its number under the journal's name in the settings table
// (key "PLAXClk Journal"), so a punch whose number is not above the stored
// one is in already, wherever the terminal was stopped.
//
// Terminals started from one program folder each hold a journal of their
// own for as long as they run (a lock on "<journal>.lock"): the first one no
// running terminal holds ("PLAXClk.punches", "PLAXClk-2.punches", ...). At
// start a terminal takes a journal that an ended terminal left with punches
// of its company file, so those are written by the next terminal started.
//
// Threading: the thread that made it.

#include "PunchRoad.h"

#include "platform/db/Database.h"

#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace plax::clk {

// The steps of keeping and writing a punch where a stopped terminal leaves
// something for the next start to find; tests end a process at each.
enum class JournalStep {
    Appended,  // the punch is on the disk, not yet confirmed
    Recorded,  // its transaction committed in the company file, the journal not yet written anew
    Rewriting, // the journal's new version written beside it, not yet in its place
    Rewritten, // the journal written anew
};
void setJournalStepHook(std::function<void(JournalStep)> hook);

class PunchJournal {
public:
    // The journal of `folder` that holds punches of `company` and that no
    // running terminal holds, taken; nullptr when there is none.
    static std::unique_ptr<PunchJournal> takeLeftOver(const QString& folder, const QString& company);
    // A journal of its own for a terminal that must keep a punch: the first
    // one no running terminal holds that holds no punches of another company
    // file, made when missing. Raises files::FileError.
    static std::unique_ptr<PunchJournal> takeFree(const QString& folder, const QString& company);
    ~PunchJournal();
    PunchJournal(const PunchJournal&) = delete;
    PunchJournal& operator=(const PunchJournal&) = delete;

    const QString& path() const { return path_; }
    // The name its punches are marked under in the company file.
    const QString& name() const { return name_; }
    // The punches not yet known to be in the company file, in the order
    // taken, each with its number.
    const std::vector<KeptPunch>& punches() const { return punches_; }

    // Appends `p`; it is on the disk when this returns. Returns its number.
    // Raises files::FileError, with the journal as it was.
    qint64 append(const KeptPunch& p);
    // Drops the first `n` punches (in the company file, or refused for
    // good): the journal is written anew without them. Raises
    // files::FileError; the punches then stay, and the marks in the company
    // file still tell that they are in.
    void drop(std::size_t n);

    // The file names of journal `slot` (1, 2, ...) of a program folder.
    static QString pathOf(const QString& folder, int slot);

private:
    PunchJournal() = default;
    // Locks and reads journal `slot`; nullptr when another terminal holds
    // it. Raises files::FileError when it cannot be read whole or is no
    // journal.
    static std::unique_ptr<PunchJournal> open(const QString& folder, int slot);
    // Writes the journal anew with the punches from `from` on.
    void rewrite(std::size_t from = 0);

    QString path_;
    QString name_;
    QString company_;
    qint64 next_ = 1;
    qint64 size_ = 0; // bytes of the file that hold whole lines
    int lockFd_ = -1;
    std::vector<KeptPunch> punches_;
};

// The punches a terminal keeps for the database, in the order taken, each
// on the disk in the terminal's journal from the moment it is kept until
// it is in the company file. Nobody need stand at the terminal to press OK
// on an error box while another program holds the lock, and a later punch
// never goes before a kept one, so ins and outs pair as if each had been
// written at its minute.
class KeptPunches {
public:
    // A punch that has left the list: written (result 0, 1 or 2), or
    // refused for good (result -1 and the reason).
    struct Done {
        KeptPunch punch;
        int result = 0;
        QString error;
    };

    KeptPunches();
    ~KeptPunches();
    // The journals are in `folder`, for the company file `company`; the
    // punches of a journal that a terminal ended with are kept again.
    // Raises files::FileError (the list stays empty).
    void open(const QString& folder, const QString& company);

    bool empty() const { return list_.empty(); }
    int size() const { return int(list_.size()); }
    const std::deque<KeptPunch>& list() const { return list_; }
    // Keeps `p`: it is on the disk when this returns and may be confirmed.
    // Raises files::FileError, and nothing is kept.
    void keep(const KeptPunch& p);

    // Writes the kept punches in order, each in a write transaction of its
    // own waiting at most `busyWaitMs` for the lock, under the settings of
    // that moment, until the list is empty or one cannot be written yet. A
    // punch the company file holds already (the terminal stopped before its
    // journal was written anew) is left out. Every failure is passed to
    // `failed`. Returns the punches that left the list.
    std::vector<Done> write(db::Database& db, const SettingsNow& settings, int busyWaitMs,
                            const std::function<void(const std::exception&)>& failed);

private:
    QString folder_;
    QString company_;
    std::unique_ptr<PunchJournal> journal_;
    std::deque<KeptPunch> list_;
    // Punches that left the list and are still in the journal (writing it
    // anew failed; the marks in the company file keep them from coming back).
    std::size_t left_ = 0;
};

// The number of the last punch of journal `name` that is in the company
// file; 0 when none is.
qint64 recordedThrough(db::Database& db, const QString& name);
// Marks the punches of journal `name` up to `number` as in the company file
// (inside the transaction that writes that punch).
void markRecorded(db::Database& db, const QString& name, qint64 number);

} // namespace plax::clk
