#pragma once
// A file that fails half way through reading, as one on a network share
// that goes away or a stick pulled out does: the master side of a
// pseudo-terminal, to which a thread writes the bytes from the other side
// and then closes it. Reading gives those bytes, then an I/O error.

#include <QByteArray>
#include <QFile>

#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace plax::test {

class FailingRead {
public:
    explicit FailingRead(QByteArray bytes) {
        termios raw{};
        cfmakeraw(&raw);
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, &raw, nullptr) != 0)
            return;
        writer_ = std::thread([slave, bytes = std::move(bytes)] {
            // Stops early only when the reading side is gone.
            for (qsizetype done = 0, n = 0; done < bytes.size() && n >= 0; done += n)
                n = ::write(slave, bytes.constData() + done, size_t(bytes.size() - done));
            ::close(slave);
        });
        file_.open(master_, QIODevice::ReadOnly);
    }
    ~FailingRead() {
        file_.close();
        ::close(master_); // a writer still blocked gets its error
        if (writer_.joinable())
            writer_.join();
    }
    FailingRead(const FailingRead&) = delete;
    FailingRead& operator=(const FailingRead&) = delete;

    // Open for reading (false where no pseudo-terminal could be had).
    QFile& file() { return file_; }

private:
    int master_ = -1;
    std::thread writer_;
    QFile file_;
};

} // namespace plax::test
