/*
 * Hands out the shared company connection, reopening it when the file at CompanyDbPath is no
 * longer the one opened or when connectionFailed has marked it doubtful. Each reopen or reset
 * raises a generation number, so callers holding statements can tell that the connection they were
 * made on has gone.
 */
#include "Connection.h"

#include "core/common/ErrorBox.h"
#include "core/common/Globals.h"
#include "platform/db/FileSystem.h"

#include <optional>

namespace plax::clk {

namespace {
std::optional<db::FileId> g_opened;
bool g_doubtful = false;
std::uint64_t g_generation = 0;
} // namespace

db::Database& terminalDb(const std::function<void()>& releaseStatements) {
    const auto now = db::fileIdOf(CompanyDbPath);
    if (!now)
        throw db::DbError(db::err::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(CompanyDbPath));
    const bool open = CompanyDb && CompanyDb->isOpen();
    if (open && !g_doubtful) {
        if (!g_opened)
            g_opened = now; // the file start-up opened
        if (*g_opened == *now)
            return *CompanyDb;
    }
    // The old connection goes first, so that its journal is settled before
    // the file is opened again.
    if (releaseStatements)
        releaseStatements();
    if (CompanyDb)
        CompanyDb->close();
    CompanyDb = db::Database::open(CompanyDbPath, false, false, QStringLiteral(";pwd=") + CompanyDbPassword);
    g_opened = now;
    g_doubtful = false;
    ++g_generation;
    return *CompanyDb;
}

std::uint64_t connectionGeneration() { return g_generation; }

void connectionFailed(const std::exception& e) {
    // A lock error means another program holds the file, not that the connection is bad, so the
    // connection stays trusted.
    if (errorNumberOf(e) != db::err::Locked)
        g_doubtful = true;
}

void resetConnectionState() {
    g_opened.reset();
    g_doubtful = false;
    ++g_generation;
}

} // namespace plax::clk
