#pragma once
// The punches the week archives hold, for the punch import: a clock hands
// over every punch since it was last cleared, so a punch of an archived
// week comes again with each download and is recorded already, in its
// archive.

#include "core/archivefiles/ArchiveFiles.h"
#include "core/types/CompanySettings.h"

#include <QSet>
#include <QString>
#include <vector>

namespace plax {

class ArchivedPunches {
  public:
    // Reads, of the archives of `folder` as the restore lists them (none
    // when there is no folder, or `folder` is empty), those whose dates (to
    // the day after the last, where a shift may end) hold one of `days`,
    // with the company's archive key `key`: all before the import locks the
    // company file, an archive being a file others can plant
    // (archive::openArchive). Raises a DbError when one cannot be read.
    ArchivedPunches(const QString& folder, const CompanySettings& s, const QString& key,
                    std::vector<CalDate> days);

    // True when an archive read holds a shift of employee `id` (letter case
    // ignored, as the company file's IDs) clocked in or out at d, t.
    bool holds(const QString& id, CalDate d, TimeOfDay t) const;

  private:
    struct Archive {
        archive::ListedArchive file;
        QSet<QString> punches;
    };
    void read(Archive& a, const QString& key);

    std::vector<Archive> archives_;
};

} // namespace plax
