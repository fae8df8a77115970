// Changes a company file's password as the password screen does, as a
// process of its own, for the tests that end it half way or open the file
// while it runs. Usage: password_child PATH OLD NEW
// A change that ends prints the bytes it wrote ("wrote N"), so that a test
// can end the next one anywhere along them.
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    try {
        auto db = plax::db::Database::open(args[1], true, false, QStringLiteral(";pwd=") + args[2]);
        db->newPassword(args[2], args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "password_child: %s\n", e.what());
        return 1;
    }
    QFile io(QStringLiteral("/proc/self/io"));
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("wchar:"))
                std::printf("wrote %lld\n", line.mid(6).trimmed().toLongLong());
    return 0;
}
