/*
 * Serves database files to the engine from memory through a virtual file system registered once
 * under its own name. openInMemory puts a Content in a thread_local slot, and vfsOpen takes it
 * from there for the main database file only; the file's close then deletes it. Reads come from
 * the bytes and zero-fill past their end. Writes and truncation succeed only on a sink, which
 * grows as the engine writes. Locks, sync and file controls do nothing, while randomness, sleep
 * and time go to the system's default VFS.
 */
#include "MemoryFile.h"

#include "PlantedFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace plax::db::planted {
namespace {

// The engine allocates szOsFile bytes for each open file and passes a pointer to base; because
// base is the first member, that pointer is cast back here to reach content.
struct MemoryFile {
    sqlite3_file base; // first: the engine sees this
    Content* content;
};

// The bytes the next open on this thread serves.
thread_local Content* t_pending = nullptr;

Content& contentOf(sqlite3_file* f) {
    return *reinterpret_cast<MemoryFile*>(f)->content;
}

int fileClose(sqlite3_file* f) {
    // The file owns its Content from open to close; exchange leaves null behind, so the field
    // never points at freed memory.
    delete std::exchange(reinterpret_cast<MemoryFile*>(f)->content, nullptr);
    return SQLITE_OK;
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    const QByteArray& b = contentOf(f).bytes;
    // have is the count of bytes present at offset, clamped to [0, amount]: with 100 bytes, offset
    // 96 and amount 8 it is 4; with offset 120 it is 0.
    const qint64 have = std::clamp<qint64>(b.size() - offset, 0, amount);
    if (have > 0)
        std::memcpy(buf, b.constData() + offset, size_t(have));
    if (have == amount)
        return SQLITE_OK;
    // On a short read the engine expects the unread tail to be zeroed, so an empty sink reads as
    // all zeroes.
    std::memset(static_cast<char*>(buf) + have, 0, size_t(amount - have));
    return SQLITE_IOERR_SHORT_READ;
}

int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    Content& c = contentOf(f);
    // A write is also refused when it would take the content past kPlantedFileLimit, so a
    // decrypted copy is held to the size a planted file may have.
    if (!c.sink || offset + amount > kPlantedFileLimit) // the copy of a file read whole
        return SQLITE_READONLY;
    if (c.bytes.size() < offset + amount)
        c.bytes.resize(qsizetype(offset + amount), '\0');
    std::memcpy(c.bytes.data() + offset, data, size_t(amount));
    return SQLITE_OK;
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    Content& c = contentOf(f);
    if (!c.sink)
        return SQLITE_READONLY;
    // Truncation only shrinks; a larger size leaves the bytes as they are.
    if (size < c.bytes.size())
        c.bytes.truncate(qsizetype(size));
    return SQLITE_OK;
}
// There is nothing to flush, since the bytes live only in memory.
int fileSync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = contentOf(f).bytes.size();
    return SQLITE_OK;
}
// This one function serves as both lock and unlock: each open takes its own Content, so there is
// nothing to exclude.
int fileLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
// Reports that no other connection holds a reserved lock.
int fileCheckReserved(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
// NOTFOUND tells the engine that this file handles no file control, so the engine uses its
// defaults.
int fileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int fileSectorSize(sqlite3_file*) {
    return 512;
}
// The bytes read never change: the engine needs no locks and no journal,
// and reads the file as it stands (a file marked for a write-ahead log
// too, without one).
int fileCharacteristics(sqlite3_file* f) {
    // A sink reports no special characteristics, so the engine treats it as an ordinary writable
    // file.
    return contentOf(f).sink ? 0 : SQLITE_IOCAP_IMMUTABLE;
}

// Built once on first use. Version 1 leaves out the shared-memory and memory-map methods.
const sqlite3_io_methods* fileMethods() {
    static const sqlite3_io_methods m = [] {
        sqlite3_io_methods io{};
        io.iVersion = 1;
        io.xClose = fileClose;
        io.xRead = fileRead;
        io.xWrite = fileWrite;
        io.xTruncate = fileTruncate;
        io.xSync = fileSync;
        io.xFileSize = fileSize;
        io.xLock = fileLock;
        io.xUnlock = fileLock;
        io.xCheckReservedLock = fileCheckReserved;
        io.xFileControl = fileControl;
        io.xSectorSize = fileSectorSize;
        io.xDeviceCharacteristics = fileCharacteristics;
        return io;
    }();
    return &m;
}

// The default VFS, looked up once, for the services that memory cannot supply.
sqlite3_vfs* systemVfs() {
    static sqlite3_vfs* const v = sqlite3_vfs_find(nullptr);
    return v;
}

// Only the database file itself opens: no journal, no other file.
int vfsOpen(sqlite3_vfs*, const char*, sqlite3_file* f, int flags, int* outFlags) {
    auto* m = reinterpret_cast<MemoryFile*>(f);
    // Cleared first: if the open fails, the engine finds no methods and calls no close on this
    // file.
    m->base.pMethods = nullptr;
    m->content = nullptr;
    // A main-database open with no pending content is also refused, for example a second open, or
    // one started on another thread.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !t_pending)
        return SQLITE_CANTOPEN;
    // Taking the pointer empties the slot, so each Content is served to one open at most.
    m->content = std::exchange(t_pending, nullptr);
    m->base.pMethods = fileMethods();
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}
int vfsDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE_NOENT;
} // there is none
int vfsAccess(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0; // no journal beside the bytes
    return SQLITE_OK;
}
// Names are used as given and are never resolved against a directory.
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    sqlite3_snprintf(n, out, "%s", name);
    return SQLITE_OK;
}
void* vfsDlOpen(sqlite3_vfs*, const char*) {
    return nullptr;
}
void vfsDlError(sqlite3_vfs*, int n, char* out) {
    sqlite3_snprintf(n, out, "not available");
}
void (*vfsDlSym(sqlite3_vfs*, void*, const char*))(void) {
    return nullptr;
}
void vfsDlClose(sqlite3_vfs*, void*) {}
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
    return systemVfs()->xRandomness(systemVfs(), n, out);
}
int vfsSleep(sqlite3_vfs*, int us) {
    return systemVfs()->xSleep(systemVfs(), us);
}
int vfsCurrentTime(sqlite3_vfs*, double* t) {
    return systemVfs()->xCurrentTime(systemVfs(), t);
}
int vfsLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

// Registers the VFS once, not as the default, so only opens that name it reach this code. The
// function-local static makes the registration run once, even when the first calls happen at the
// same time.
const char* memoryVfs() {
    static const char* const name = [] {
        // Static because the engine keeps this pointer for as long as the VFS is registered.
        static sqlite3_vfs vfs{};
        vfs.iVersion = 1;
        vfs.szOsFile = int(sizeof(MemoryFile));
        vfs.mxPathname = 512;
        vfs.zName = "plax-planted";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsLastError;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

} // namespace

// Each connection gets a fresh name from a process-wide counter (planted-1, planted-2, …). The
// content reaches vfsOpen through t_pending because the engine's open passes only a name and
// flags.
int openInMemory(std::unique_ptr<Content> content, sqlite3** db) {
    static std::atomic<quint64> opened{0};
    const QByteArray name = "planted-" + QByteArray::number(++opened);
    // A sink opens read-write and may be created; anything else opens read-only.
    const int flags = content->sink ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    t_pending = content.release();
    // The engine calls vfsOpen on this thread before sqlite3_open_v2 returns, which is what lets a
    // thread_local slot carry the content.
    const int rc = sqlite3_open_v2(name.constData(), db, flags | SQLITE_OPEN_NOMUTEX, memoryVfs());
    delete std::exchange(t_pending, nullptr); // when the engine never opened it
    return rc;
}

} // namespace plax::db::planted
