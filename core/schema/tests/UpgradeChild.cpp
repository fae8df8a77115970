// Test helper: opens a company file and brings it up to date as the office
// program does at its start, so that a test can end it half way.
//   upgrade_child <company database>
#include "core/common/Settings.h"
#include "core/schema/CompanySchema.h"

#include <cstdio>

using namespace plax;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: upgrade_child <company database>\n");
        return 2;
    }
    try {
        auto db = db::Database::open(QString::fromLocal8Bit(argv[1]));
        // A page cache of a few pages: the upgrade writes its pages as it
        // goes rather than all at its commit, so that the test can end it in
        // any of its steps.
        db->executeScript(QStringLiteral("PRAGMA cache_size = 8"));
        CompanySettings s;
        LoadCompanySettings(*db, s);
        schema::upgradeCompanyDb(*db, s);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "upgrade_child: %s\n", e.what());
        return 1;
    }
}
