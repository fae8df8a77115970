// A week archive file, which anyone who can write the program folder may
// have planted: any file is opened or refused without fault, and one
// opened holds only the archive's tables with exactly their columns, whose
// rows read (or fail to read) without fault.
#include "FuzzSupport.h"
#include "core/archivefiles/ArchiveFiles.h"

#include <algorithm>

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
    const std::vector<db::TableLayout>& tables = archive::archiveTables();
    db::Recordset objects = arc->openRecordset(QStringLiteral("SELECT type, name FROM sqlite_master"));
    for (; !objects.eof(); objects.moveNext()) {
        PLAX_FUZZ_CHECK(objects.field(0).toString() == QStringLiteral("table"));
        const QString name = objects.field(1).toString();
        const auto table = std::find_if(tables.begin(), tables.end(), [&name](const db::TableLayout& t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        PLAX_FUZZ_CHECK(table != tables.end());
        try {
            PLAX_FUZZ_CHECK(arc->columns(name).join(u',').toLower() == table->columns.join(u',').toLower());
            arc->openRecordset(QStringLiteral("SELECT %1 FROM %2")
                                   .arg(archive::archiveColumnList(name), db::sql::quoteIdent(name)));
        } catch (const db::DbError&) {
        }
    }
    return 0;
}
