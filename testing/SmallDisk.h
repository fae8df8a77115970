#pragma once
// A file system of its own for the tests of a full disk: a tmpfs of a given
// size mounted on a temporary folder, which the test fills up to what it
// wants left free. Mounting needs the right to (root, as CI runs the tests);
// where it is missing mounted() is false and the test skips.

#include <QString>
#include <QTemporaryDir>

namespace plax::test {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 4 * 1024 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The mount point, with a trailing separator.
    QString dir() const { return dir_.path() + QLatin1Char('/'); }
    // Fills the disk with a file of its own until at most `leave` bytes are
    // free (tmpfs counts whole pages of 4 KB).
    void fill(qint64 leave = 0);
    // Frees what fill() took.
    void unfill();
    qint64 freeBytes() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace plax::test
