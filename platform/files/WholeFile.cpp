/*
 * Writes files whole or not at all, and reads them whole or refuses them, using POSIX calls.
 * WholeFile gathers writes in a 64 KiB buffer over a descriptor on the side file (target plus
 * ".part"). commit flushes the buffer, fsyncs and closes the side file, then moveInPlace gives it
 * the target's mode, owner and group, renames it over the target and fsyncs the folder. Each
 * failure unlinks the side file before it raises the FileError built by writeError or readError.
 * WholeFileDevice wraps a WholeFile as a QIODevice and keeps the first failure for commit to
 * raise.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plax::files {
namespace {

// Writes smaller than this are gathered in the buffer; larger ones go straight to the file.
constexpr qint64 kBufferSize = 64 * 1024;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString reason(int code) {
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral("the disk is full");
    // Code 0 carries no system error: readWholeFile passes it when fewer bytes came than the size
    // at open.
    if (code == 0)
        return QStringLiteral("the file ended early");
    if (code == EFBIG)
        return QStringLiteral("the file is too large");
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes all `size` bytes to `fd`: 0, or the error number (ENOSPC when the
// system takes nothing).
int writeAll(int fd, const char* p, qint64 size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so p and size advance by n each time. A write
        // that takes 0 bytes counts as a full disk.
        const ssize_t n = ::write(fd, p, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        size -= n;
    }
    return 0;
}

// Flushes the file `fd` to the disk: 0, or the error number. A file system
// that cannot flush a file (EINVAL) has nothing to flush.
int syncFile(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

} // namespace

bool FileError::diskFull() const {
    return code_ == ENOSPC || code_ == EDQUOT;
}

FileError writeError(const QString& path, int code) {
    return FileError(path, code,
                     QStringLiteral("Could not write '%1': %2.").arg(QDir::toNativeSeparators(path), reason(code)));
}

FileError readError(const QString& path, int code) {
    return FileError(path, code,
                     QStringLiteral("Could not read '%1': %2.").arg(QDir::toNativeSeparators(path), reason(code)));
}

FileError readError(const QString& path, const QIODevice& in) {
    const auto* file = qobject_cast<const QFileDevice*>(&in);
    // A Qt device gives no errno: a permission error maps to EACCES and every other failure to
    // EIO, and the message uses the device's own errorString.
    const int code = file && file->error() == QFileDevice::PermissionsError ? EACCES : EIO;
    return FileError(path, code,
                     QStringLiteral("Could not read '%1': %2.").arg(QDir::toNativeSeparators(path), in.errorString()));
}

QByteArray readWholeFile(const QString& path, qint64 limit) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw readError(path, in);
    // A sequential device has no size. Its -1 passes both size checks, leaving only readWhole's
    // limit. A 100-byte file with limit 99 is refused here, before any read.
    const qint64 size = in.isSequential() ? -1 : in.size();
    if (size > limit)
        throw readError(path, EFBIG);
    const QByteArray bytes = readWhole(in, path, limit);
    // A file that shrank while it was read, say 100 bytes at open but 80 read, raises with code 0,
    // "the file ended early".
    if (bytes.size() < size)
        throw readError(path, 0); // cut off while it was read
    return bytes;
}

QByteArray readWhole(QIODevice& in, const QString& path, qint64 limit) {
    QByteArray out;
    char block[16 * 1024];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0)
            throw readError(path, in);
        if (n == 0)
            break;
        // The check comes before the append, so out never grows past limit, and a file of exactly
        // limit bytes is read.
        if (out.size() + n > limit)
            throw readError(path, EFBIG);
        out.append(block, int(n));
    }
    return out;
}

void syncFolder(const QString& folder) {
    // A folder that cannot be opened is skipped without error, and the fsync result is ignored.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void keepOwnership(const QString& target, const QString& side) {
    struct stat st;
    // When stat fails, the target is taken as new and the side file keeps its own mode.
    if (::stat(nativePath(target).constData(), &st) != 0)
        return; // a new file
    const QByteArray s = nativePath(side);
    // The first chown sets owner and group; uid_t(-1) in the second leaves the owner and sets only
    // the group. When both fail and the group differs, group rights and setgid are dropped, so
    // 0640 becomes 0600.
    mode_t mode = st.st_mode & 07777;
    // The owner stays only where the user may give files away (root); the
    // group where the user is in it. A group that cannot be kept gets none
    // of the rights it had.
    if (::chown(s.constData(), st.st_uid, st.st_gid) != 0 && ::chown(s.constData(), uid_t(-1), st.st_gid) != 0) {
        struct stat mine;
        if (::stat(s.constData(), &mine) != 0)
            throw writeError(side, errno);
        if (mine.st_gid != st.st_gid)
            mode &= ~mode_t(S_IRWXG | S_ISGID);
    }
    if (::chmod(s.constData(), mode) != 0)
        throw writeError(side, errno);
}

void moveInPlace(const QString& side, const QString& target) {
    const QByteArray s = nativePath(side);
    try {
        keepOwnership(target, side);
        // Any failure in keepOwnership or rename unlinks the side file and rethrows, leaving the
        // target as it was.
        if (std::rename(s.constData(), nativePath(target).constData()) != 0)
            throw writeError(target, errno);
    } catch (...) {
        ::unlink(s.constData());
        throw;
    }
    // Runs after the rename so the new name reaches the disk; syncFolder does not throw.
    syncFolder(QFileInfo(target).absolutePath());
}

void replaceFile(const QString& side, const QString& target) {
    const QByteArray s = nativePath(side);
    // Opens its own handle only to fsync it. A failed open or fsync unlinks the side file and
    // raises, naming the target.
    const int fd = ::open(s.constData(), O_RDONLY | O_CLOEXEC);
    const int synced = fd < 0 ? errno : syncFile(fd);
    if (fd >= 0)
        ::close(fd);
    if (synced != 0) {
        ::unlink(s.constData());
        throw writeError(target, synced);
    }
    moveInPlace(side, target);
}

void appendSynced(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw writeError(path, errno);
    // The length before the append is kept so that a failed write or sync can cut the file back to
    // it.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        throw writeError(path, code);
    }
    int code = writeAll(fd, bytes.constData(), bytes.size());
    if (code == 0)
        code = syncFile(fd);
    // Half an entry must not stay for the next one to follow.
    if (code != 0 && ::ftruncate(fd, st.st_size) == 0)
        ::fsync(fd);
    // The first error is the one raised; a close error counts only when nothing failed before it.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0)
        throw writeError(path, code);
}

QString sideNameOf(const QString& target) {
    return target + QStringLiteral(".part");
}

WholeFile::WholeFile(const QString& target) : target_(target), side_(sideNameOf(target)) {}

WholeFile::~WholeFile() {
    cancel();
}

void WholeFile::open() {
    // Drops this object's earlier side file, then unlinks one left by another run so that O_EXCL
    // can create it.
    cancel();
    const QByteArray s = nativePath(side_);
    ::unlink(s.constData()); // what a program ended half way left
    // The user alone reads it until it has the target's rights.
    const mode_t mode = QFile::exists(target_) ? 0600 : 0666;
    fd_ = ::open(s.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0)
        throw writeError(target_, errno);
    buffer_.reserve(kBufferSize);
}

void WholeFile::write(const char* data, qint64 size) {
    // Before open, after commit or after a failure fd_ is -1, so writing raises EBADF.
    if (fd_ < 0)
        throw writeError(target_, EBADF);
    // The buffer is flushed first, which keeps the bytes in order: with 60 KiB buffered, an 8 KiB
    // write flushes the 60 KiB, then buffers the 8 KiB.
    if (buffer_.size() + size > kBufferSize)
        flushBuffer();
    if (size < kBufferSize)
        buffer_.append(data, int(size));
    else
        put(data, size); // larger than the buffer: straight to the file
}

void WholeFile::flushBuffer() {
    put(buffer_.constData(), buffer_.size());
    buffer_.clear();
}

void WholeFile::put(const char* data, qint64 size) {
    if (const int code = writeAll(fd_, data, size)) {
        // The side file is closed and unlinked before the error is raised.
        cancel();
        throw writeError(target_, code);
    }
}

void WholeFile::commit() {
    if (fd_ < 0)
        throw writeError(target_, EBADF);
    flushBuffer();
    const int synced = syncFile(fd_);
    const int closed = ::close(fd_) == 0 ? 0 : errno;
    // fd_ is cleared before the checks, so a later cancel() does not close it again. A sync error
    // is reported in preference to a close error.
    fd_ = -1;
    if (synced != 0 || closed != 0) {
        ::unlink(nativePath(side_).constData());
        throw writeError(target_, synced != 0 ? synced : closed);
    }
    moveInPlace(side_, target_);
}

WholeFileDevice::WholeFileDevice(const QString& target) : file_(target) {}

WholeFileDevice::~WholeFileDevice() {
    QIODevice::close();
}

void WholeFileDevice::start() {
    failure_.reset();
    file_.open();
    QIODevice::open(QIODevice::WriteOnly);
}

qint64 WholeFileDevice::writeData(const char* data, qint64 size) {
    // Once a write has failed, later writes return -1 without touching the file; the kept
    // FileError also becomes the device's error string.
    if (failure_)
        return -1;
    try {
        file_.write(data, size);
        return size;
    } catch (const FileError& e) {
        failure_ = e;
        setErrorString(e.message());
        return -1;
    }
}

void WholeFileDevice::commit() {
    // The device is closed first so that the writer cannot add more. A kept failure is raised in
    // place of commit.
    QIODevice::close();
    if (failure_)
        throw *failure_;
    file_.commit();
}

void WholeFile::cancel() noexcept {
    buffer_.clear();
    // Called again, or after commit, it only clears the buffer, because fd_ is then -1.
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(nativePath(side_).constData());
}

} // namespace plax::files
