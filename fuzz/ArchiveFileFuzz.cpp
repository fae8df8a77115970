// A week archive file, which anyone who can write the program folder may
// have planted: any file is opened or refused without fault, and one
// opened holds only the archive's tables with their columns, whose rows
// read (or fail to read) without fault.
#include "FuzzSupport.h"
#include "core/archivefiles/ArchiveFiles.h"

using namespace plax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("01082024.mdb"));
    if (!fuzz::writeFile(path, data, size))
        return 0;
    std::unique_ptr<db::Database> arc;
    try {
        arc = archive::openArchive(path, QString());
    } catch (const db::DbError&) {
        return 0;
    }
    db::Recordset objects = arc->openRecordset(QStringLiteral("SELECT type, name FROM sqlite_master"));
    for (; !objects.eof(); objects.moveNext()) {
        PLAX_FUZZ_CHECK(objects.field(0).toString() == QStringLiteral("table"));
        const QString name = objects.field(1).toString();
        const QString columns = archive::archiveColumnList(name);
        PLAX_FUZZ_CHECK(!columns.isEmpty());
        try {
            arc->openRecordset(QStringLiteral("SELECT %1 FROM %2").arg(columns, db::sql::quoteIdent(name)));
        } catch (const db::DbError&) {
        }
    }
    return 0;
}
