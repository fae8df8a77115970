#pragma once
// Files written whole or not at all.
//
// A file the programs replace is written under a side name beside it, every
// write checked, flushed to the disk, and only then put in its place in one
// rename, with the mode, owner and group of the file it replaces (a new file
// gets the mode any new file of the user gets). A failure anywhere leaves the
// earlier file as it was and no side file behind, and says what failed:
// which file, and the disk when it is full.
//
// Threading: any thread; an object belongs to the thread that made it.

#include <QString>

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

// Flushes a folder, so that a file created or renamed in it is on the disk.
// Some network file systems cannot: that is not an error.
void syncFolder(const QString& folder);

// Gives the file at `side` the mode, owner and group of `target`, when
// `target` exists. Where the group cannot be kept (a group the user is not
// in), the file gets no rights for its own group. Raises FileError.
void keepOwnership(const QString& target, const QString& side);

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

    QString target_;
    QString side_;
    int fd_ = -1;
    QByteArray buffer_;
};

// Appends `bytes` to the existing file `path` and flushes it to the disk
// before it returns (a journal's entry). Raises FileError, with the file cut
// back to its former length.
void appendSynced(const QString& path, const QByteArray& bytes);

// The side name WholeFile writes `target` under.
QString sideNameOf(const QString& target);

} // namespace plax::files
