#pragma once
// Database files the engine reads from memory, for PlantedFile.cpp: the
// bytes of a file read whole, which cannot change under the engine, and a
// sink that takes what the engine writes (a decrypted copy that must never
// reach a disk). No journal or other file is ever opened beside them.

#include <QByteArray>
#include <atomic>
#include <memory>

struct sqlite3;

namespace plax::db::planted {

// A file's bytes in memory, and the engine steps left for the work on them.
// A sink starts empty and takes what the engine writes.
struct Content {
    QByteArray bytes;
    bool sink = false;
    std::atomic<qint64> stepsLeft{0};
};

// Opens a connection on `content` (read-only unless it is a sink), which
// it owns from then on, also when the open fails; the handle, set even
// then, is for the caller to close.
int openInMemory(std::unique_ptr<Content> content, sqlite3** db);

} // namespace plax::db::planted
