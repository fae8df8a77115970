/*
 * Opens a file that others may have placed so that the engine parses none of its schema until our
 * own check has passed. The file is read whole along with its stamp. A file without the plain
 * header is decrypted into a sink through two in-memory connections and a backup copy. SchemaCheck
 * then checks the first page's schema against the layout. Only after that is a read-only
 * connection opened over the bytes, with a progress handler that counts down a step budget held in
 * the Content. The engine's own schema is read back and compared before the Database is returned.
 */
#include "PlantedFile.h"

#include "MemoryFile.h"
#include "SchemaCheck.h"

#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plax::db {

// Opens a Database over bytes in memory (Database's constructor and
// handle are its own).
class PlantedFileOpener {
  public:
    static std::unique_ptr<Database> open(const QString& path, const QString& key,
                                          const std::vector<TableLayout>& layout, FileStamp* stamp);
};

namespace {

using planted::Content;
using planted::SchemaRow;

// The engine's work on a file is bounded by its size: a few engine steps
// per byte read whole, and some to begin with; reading an archive takes
// well under one step per byte.
constexpr qint64 kBaseSteps = 2'000'000;
constexpr qint64 kStepsPerByte = 64;
// The handler runs every kStepsPerCheck steps and takes that many from the budget. A 1 MiB file
// gets 2,000,000 + 64 × 1,048,576 = 69,108,864 steps.
constexpr int kStepsPerCheck = 1000;

// Every refusal of a file's content is reported as Damaged, whatever its cause.
DbError notRecognised(const QString& path) { return fileError(err::Damaged, path); }

// ---- reading the file whole ------------------------------------------------

DbError readFailure(const QString& path, int code) {
    // A missing or unreadable path gets its own error; any other errno is passed on as text with
    // CannotStart.
    if (code == ENOENT || code == ENOTDIR)
        return fileError(err::FileNotFound, path);
    if (code == EACCES || code == EPERM)
        return fileError(err::NoPermission, path);
    return fileError(err::CannotStart, path, QString::fromLocal8Bit(std::strerror(code)));
}

// Device and inode together with the change time in nanoseconds tell another file put at the path,
// or one rewritten in place, apart from the one read.
FileStamp stampOf(const struct stat& st) {
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

QByteArray readWhole(const QString& path, FileStamp& stamp) {
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw readFailure(path, errno);
    struct Closer {
        // Closes the descriptor on every path out, including each throw below.
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // The stamp comes from the open descriptor, so it describes the very file whose bytes are
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        throw readFailure(path, errno);
    // A directory, pipe or device is reported as not found.
    if (!S_ISREG(st.st_mode))
        throw readFailure(path, ENOENT);
    // The size is checked before allocating, so an oversized file is never read into memory.
    if (st.st_size > kPlantedFileLimit)
        throw notRecognised(path);
    stamp = stampOf(st);
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // An interrupted read is retried. A zero read ends the loop early, and the check below
        // catches that as a short file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw readFailure(path, errno);
        if (n == 0)
            break;
        got += n;
    }
    // A file that changed size while it was read is not read whole.
    char more = 0;
    // A file that shrank leaves got short. A file that grew still yields one more byte. Both are
    // refused as EIO.
    if (got != bytes.size() || ::read(fd, &more, 1) != 0)
        throw readFailure(path, EIO);
    return bytes;
}

// Closes on scope exit; sqlite3_close_v2 accepts null, and it also closes a handle left by a
// failed open.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

// The plain bytes of a keyed file, decrypted in memory by the engine's
// page by page copy (which reads no schema); nothing of them reaches a
// disk.
QByteArray plainCopy(QByteArray keyed, const QString& key, const QString& path) {
    // Both handles close on every throw below, whichever open failed.
    Connection from, to;
    auto source = std::make_unique<Content>();
    source->bytes = std::move(keyed);
    auto sink = std::make_unique<Content>();
    sink->sink = true;
    // Kept so the result can be read after the sink is handed over; it stays valid while to is
    // open, because the file's close frees it.
    Content* const copy = sink.get();
    if (planted::openInMemory(std::move(source), &from.db) != SQLITE_OK ||
        planted::openInMemory(std::move(sink), &to.db) != SQLITE_OK)
        throw notRecognised(path);
    const QByteArray k = key.toUtf8();
    // The key call's result is not checked; a wrong key shows up as the backup failing.
    sqlite3_key(from.db, k.constData(), k.size());
    // With no journal, the copy's writes go straight into the sink.
    if (sqlite3_exec(to.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw notRecognised(path);
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    // A count of -1 copies every page in one step; SQLITE_DONE is the only success.
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) // another key, or not a database
        throw notRecognised(path);
    // The return value is built before to closes and its file frees the sink.
    return copy->bytes;
}

// fetch_sub returns the old value, and returning 1 makes the engine stop the statement. With 2,500
// left, the checks see 2,500 and then 1,500 and go on; the next sees 500 and stops.
int countSteps(void* content) {
    auto* c = static_cast<Content*>(content);
    return c->stepsLeft.fetch_sub(kStepsPerCheck) <= kStepsPerCheck ? 1 : 0;
}

} // namespace

std::unique_ptr<Database> PlantedFileOpener::open(const QString& path, const QString& key,
                                                  const std::vector<TableLayout>& layout, FileStamp* stamp) {
    FileStamp read;
    auto content = std::make_unique<Content>();
    content->bytes = readWhole(path, read);
    // Any file that does not start with the plain header is taken as keyed; a wrong key, or bytes
    // that are not a database, end as Damaged there.
    if (!content->bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        content->bytes = plainCopy(std::move(content->bytes), key, path);
    // Checked on the plain bytes before any connection is opened on them.
    const std::optional<std::vector<SchemaRow>> first = planted::schemaOfFirstPage(content->bytes);
    if (!first || !planted::matchesLayout(*first, layout))
        throw notRecognised(path);
    // The budget is taken from the final bytes, so a keyed file is bounded by its decrypted size.
    content->stepsLeft = kBaseSteps + kStepsPerByte * content->bytes.size();
    // A raw pointer for the progress handler; the Content lives as long as the connection's open
    // file.
    Content* const steps = content.get();

    std::unique_ptr<Database> d(new Database);
    d->path_ = path;
    d->readOnly_ = true;
    if (planted::openInMemory(std::move(content), &d->db_) != SQLITE_OK)
        throw notRecognised(path);
    sqlite3_progress_handler(d->db_, kStepsPerCheck, countSteps, steps);
    // The engine's own view of the schema agrees with ours.
    std::vector<SchemaRow> rows;
    try {
        // This is the engine's first parse of the schema; a failure here, or a stop by the budget,
        // becomes Damaged.
        Recordset rs = d->openRecordset(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
        for (; !rs.eof(); rs.moveNext())
            rows.push_back({rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString()});
    } catch (const DbError&) {
        throw notRecognised(path);
    }
    // The counts must agree as well, because matchesLayout accepts missing tables and would pass
    // an engine view with fewer rows than the first page held.
    if (rows.size() != first->size() || !planted::matchesLayout(rows, layout))
        throw notRecognised(path);
    d->configure(true);
    if (stamp)
        *stamp = read;
    return d;
}

std::unique_ptr<Database> openPlanted(const QString& path, const QString& key,
                                      const std::vector<TableLayout>& layout, FileStamp* stamp) {
    return PlantedFileOpener::open(path, key, layout, stamp);
}

// A path that cannot be stat'ed gives the default stamp, size -1, meaning no file.
FileStamp fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

// 32 bytes from the system source, written as 64 hex digits inside x'…'.
QString randomKey() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

} // namespace plax::db
