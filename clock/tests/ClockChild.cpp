// Test helper: the clock terminal as a process of its own, on a clock the
// test sets, typed into through its input.
//   clock_child <company> <program folder> [<journal step> <count>]
// Prints "ready" once its window is up, then reads lines:
//   HH:MM ID   at that minute of Monday 8 January 2024, types the ID and
//              Enter; prints "said " and the first line of the message shown
//              (an error box prints "box " and its first line instead)
//   wait       until no punch is kept; prints each line added to the log
//              since the last wait ("logged ..."), then "written"
//   quit       closes the window (answering Yes) and ends
// Given a step (JournalStep as a number), it ends itself with SIGKILL the
// count-th time it reaches it, after printing "ended at step N".
#include "clock/PunchJournal.h"
#include "clock/frmClock.h"
#include "core/common/Common.h"
#include "core/common/Globals.h"
#include "core/types/Clock.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDateTime>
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
void setMinute(const QString& hhmm) {
    Clock::setFixed(QDateTime(QDate(2024, 1, 8), QTime::fromString(hhmm, QStringLiteral("hh:mm"))));
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 3 && a.size() != 5)
        return 2;
    if (a.size() == 5) {
        clk::setJournalStepHook([at = a[3].toInt(), left = a[4].toInt()](clk::JournalStep step) mutable {
            if (int(step) != at || --left > 0)
                return;
            say(QStringLiteral("ended at step %1").arg(at));
            std::raise(SIGKILL);
        });
    }
    // With nothing queued a box gets its first button: OK, or Yes.
    struct : ui::ScriptedResponder {
        ui::Answer message(const ui::MessageRequest& m) override {
            say(QStringLiteral("box ") + m.text.section(QStringLiteral("\r\n"), 0, 0));
            return ScriptedResponder::message(m);
        }
    } boxes;
    setEndProgramHandler([](int) { QCoreApplication::quit(); });
    setMinute(QStringLiteral("09:00"));
    clk::frmClock::setMessageHoldMs(0);
    CompanyDbPath = a[1];
    AppPath = a[2];
    CompanyDb = db::Database::open(CompanyDbPath); // a failure ends it, saying why
    auto* w = new clk::frmClock;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();

    int logged = 0;
    const auto run = [&](const QString& line) {
        if (line == QLatin1String("wait")) {
            while (!w->keptPunches().empty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            for (; logged < w->lstLog()->count(); ++logged)
                say(QStringLiteral("logged ") + w->lstLog()->item(logged)->text());
            say(QStringLiteral("written"));
        } else if (line == QLatin1String("quit")) {
            w->close();
        } else {
            setMinute(line.section(QLatin1Char(' '), 0, 0));
            w->txtID()->clear();
            QTest::keyClicks(w->txtID(), line.section(QLatin1Char(' '), 1));
            QTest::keyClick(w->txtID(), Qt::Key_Return);
            if (w->txtID()->text().isEmpty())
                say(QStringLiteral("said ") + w->lastMessage().section(QStringLiteral("\r\n"), 0, 0));
        }
    };
    QByteArray input;
    QSocketNotifier lines(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&lines, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0)
            return lines.setEnabled(false);
        input.append(buf, n);
        for (qsizetype nl; (nl = input.indexOf('\n')) >= 0;) {
            const QString line = QString::fromLatin1(input.left(nl).trimmed());
            input.remove(0, nl + 1);
            run(line);
        }
    });
    // Ready once the first activation has read the settings.
    QTimer ready;
    ready.callOnTimeout([&] {
        if (w->activations() == 0)
            return;
        ready.stop();
        say(QStringLiteral("ready"));
    });
    ready.start(5);
    return app.exec();
}
