/*
 * Mounts a tmpfs of the given size on a temporary folder and fills it with one hidden file inside
 * the mount. unfill() deletes that file, and the destructor detaches the mount.
 */
#include "SmallDisk.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace plax::test {
namespace {

QString fillerOf(const QString& dir) {
    return dir + QStringLiteral(".filler");
}

} // namespace

SmallDisk::SmallDisk(qint64 bytes) {
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                                         MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const {
    struct statvfs st;
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0)
        return 0;
    // Returns only the bytes an unprivileged writer can use; a failed statvfs reports 0, which
    // stops fill().
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

void SmallDisk::fill(qint64 leave) {
    QFile filler(fillerOf(dir()));
    // Unbuffered writes reach tmpfs at once, so each freeBytes() check sees them; Append lets
    // later fills grow the same file.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray page(4096, 'x');
    while (freeBytes() > leave) {
        const qint64 step = std::min<qint64>(page.size(), freeBytes() - leave);
        // A failed or empty write means the disk is already full, so the loop stops.
        if (filler.write(page.constData(), step) <= 0)
            break;
    }
}

void SmallDisk::unfill() {
    QFile::remove(fillerOf(dir()));
}

} // namespace plax::test
