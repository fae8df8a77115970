// Test helper: the clock terminal as a process of its own, on a clock the
// test sets, typed into through its input.
//   clock_child <company> <program folder> [<journal step> <count>]
// Prints "ready" once its window is up, then reads lines:
//   at HH:MM   the clock stands at that minute of Monday 8 January 2024
//   type ID    types the ID and Enter; prints "said " and the first line of
//              the message shown (or "box " and the text of an error box)
//   wait       until no punch is kept; prints each line added to the log
//              since the last wait ("logged ..."), then "written"
//   quit       closes the window and ends
// Given a step (JournalStep as a number), it ends itself with SIGKILL the
// count-th time it reaches it, after printing "ended at step N".
#include "clock/Connection.h"
#include "clock/PunchJournal.h"
#include "clock/frmClock.h"
#include "core/common/Common.h"
#include "core/common/Globals.h"
#include "core/types/Clock.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace plax;

namespace {
void say(const QString& text) {
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 3 && a.size() != 5) {
        std::fprintf(stderr, "usage: clock_child <company> <program folder> [<step> <count>]\n");
        return 2;
    }
    if (a.size() == 5) {
        const int at = a[3].toInt();
        int left = a[4].toInt();
        clk::setJournalStepHook([at, left](clk::JournalStep step) mutable {
            if (int(step) != at || --left > 0)
                return;
            say(QStringLiteral("ended at step %1").arg(at));
            std::raise(SIGKILL);
        });
    }
    class Boxes : public ui::ScriptedResponder {
    public:
        ui::Answer message(const ui::MessageRequest& m) override {
            say(QStringLiteral("box ") + m.text.section(QStringLiteral("\r\n"), 0, 0));
            return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
        }
    } boxes;
    setEndProgramHandler([](int) { QCoreApplication::quit(); });
    Clock::setFixed(QDateTime(QDate(2024, 1, 8), QTime(9, 0)));
    clk::frmClock::setMessageHoldMs(0);
    try {
        CompanyDbPath = a[1];
        AppPath = a[2];
        CompanyDb = db::Database::open(CompanyDbPath);
        clk::resetConnectionState();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    auto* w = new clk::frmClock;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();

    int logged = 0;
    QByteArray input;
    QSocketNotifier lines(STDIN_FILENO, QSocketNotifier::Read);
    const auto run = [&](const QByteArray& line) {
        if (line.startsWith("at ")) {
            const QTime t = QTime::fromString(QString::fromLatin1(line.mid(3)), QStringLiteral("hh:mm"));
            Clock::setFixed(QDateTime(QDate(2024, 1, 8), t));
        } else if (line.startsWith("type ")) {
            const QString before = w->lastMessage();
            w->txtID()->clear();
            QTest::keyClicks(w->txtID(), QString::fromLatin1(line.mid(5)));
            QTest::keyClick(w->txtID(), Qt::Key_Return);
            if (w->lastMessage() != before || w->txtID()->text().isEmpty())
                say(QStringLiteral("said ") + w->lastMessage().section(QStringLiteral("\r\n"), 0, 0));
        } else if (line == "wait") {
            while (!w->keptPunches().empty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            for (; logged < w->lstLog()->count(); ++logged)
                say(QStringLiteral("logged ") + w->lstLog()->item(logged)->text());
            say(QStringLiteral("written"));
        } else if (line == "quit") {
            w->close();
        }
    };
    QObject::connect(&lines, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            lines.setEnabled(false);
            return;
        }
        input.append(buf, n);
        for (qsizetype nl; (nl = input.indexOf('\n')) >= 0;) {
            const QByteArray line = input.left(nl).trimmed();
            input.remove(0, nl + 1);
            run(line);
        }
    });
    // Ready once the first activation has read the settings.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (w->activations() == 0)
            return;
        ready.stop();
        say(QStringLiteral("ready"));
    });
    ready.start(5);
    return app.exec();
}
