#pragma once
// Files written whole or not at all, and read whole or refused.
//
// A file the programs replace is written under a side name beside it, every
// write checked, flushed to the disk, and only then put in its place in one
// rename, with the mode, owner and group of the file it replaces (a new file
// gets the mode any new file of the user gets). A failure anywhere leaves the
// earlier file as it was and no side file behind, and says what failed:
// which file, and the disk when it is full.
//
// A file the programs read is read to its end with every read checked: a
// read error (a network share gone, a stick pulled out) or a file longer
// than its kind can be refuses it, naming the file, and nothing of it is
// used.
//
// Threading: any thread; an object belongs to the thread that made it.

#include <QIODevice>
#include <QString>

#include <optional>
#include <stdexcept>

namespace plax::files {

// A file that could not be read or written whole. `what()` and `message()`
// are the words for a message box, naming the file.
class FileError : public std::runtime_error {
public:
    FileError(const QString& path, int code, const QString& message)
        : std::runtime_error(message.toStdString()), path_(path), code_(code), message_(message) {}
    const QString& path() const { return path_; }
    // The system's error number (ENOSPC for a full disk), 0 when none.
    int code() const { return code_; }
    const QString& message() const { return message_; }
    bool diskFull() const;

private:
    QString path_;
    int code_;
    QString message_;
};

// The error of a failed write of `path` with the system's error number:
// "Could not write 'path': the disk is full." and the like.
FileError writeError(const QString& path, int code);
// Likewise for a read: "Could not read 'path': ...".
FileError readError(const QString& path, int code);
// A failed read from a device Qt opened, with the device's own reason.
FileError readError(const QString& path, const QIODevice& in);

// The whole file at `path`, every read checked. A file of more than `limit`
// bytes is refused (EFBIG), and so is one that ends before the size it had
// when it was opened. Raises FileError naming the file, also when it cannot
// be opened.
QByteArray readWholeFile(const QString& path, qint64 limit);
// The same from a device open for reading (a file Qt opened, a pipe);
// `path` names it in the message.
QByteArray readWhole(QIODevice& in, const QString& path, qint64 limit);

// Flushes a folder, so that a file created or renamed in it is on the disk.
// Some network file systems cannot: that is not an error.
void syncFolder(const QString& folder);

// Gives the file at `side` the mode, owner and group of `target`, when
// `target` exists. Where the group cannot be kept (a group the user is not
// in), the file gets no rights for its own group. Raises FileError.
void keepOwnership(const QString& target, const QString& side);

// Puts the complete file `side`, which its writer has flushed to the disk,
// in the place of `target`: gives it the ownership of `target`
// (keepOwnership), renames it and flushes the folder. For a writer that must
// keep its own handle of `side` open (closing another handle of a file
// drops the process's locks on it). Raises FileError, with `side` removed
// and `target` as it was.
void moveInPlace(const QString& side, const QString& target);

// Puts the complete file `side` in the place of `target` in one rename:
// flushes it, gives it the ownership of `target` (keepOwnership), renames it
// and flushes the folder. Raises FileError, with `side` removed and `target`
// as it was.
void replaceFile(const QString& side, const QString& target);

// A file written whole: open() creates the side file (readable by the user
// alone until it takes the target's place), write() appends, commit() puts
// it in place. Every failure raises FileError and removes the side file;
// an object destroyed before commit() leaves the target as it was.
class WholeFile {
public:
    explicit WholeFile(const QString& target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    void open();
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void commit();
    // Drops what was written; the target stays as it was.
    void cancel() noexcept;

    const QString& target() const { return target_; }
    const QString& sideName() const { return side_; }

private:
    void flushBuffer();
    // Writes `data` to the side file; on failure drops it and raises.
    void put(const char* data, qint64 size);

    QString target_;
    QString side_;
    int fd_ = -1;
    QByteArray buffer_;
};

// A WholeFile as a device, for writers that write to a QIODevice (the PDF
// writer): a failed write is kept and makes this and every later write
// return -1; commit() raises it, or puts the file in its place.
class WholeFileDevice : public QIODevice {
public:
    explicit WholeFileDevice(const QString& target);
    ~WholeFileDevice() override;

    // Creates the side file; raises FileError.
    void start();
    // A write has failed: commit() will raise it.
    bool failed() const { return failure_.has_value(); }
    void commit();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    WholeFile file_;
    std::optional<FileError> failure_;
};

// Appends `bytes` to the existing file `path` and flushes it to the disk
// before it returns (a journal's entry). Raises FileError, with the file cut
// back to its former length.
void appendSynced(const QString& path, const QByteArray& bytes);

// The side name WholeFile writes `target` under.
QString sideNameOf(const QString& target);

} // namespace plax::files
