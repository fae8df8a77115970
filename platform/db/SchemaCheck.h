#pragma once
// The schema check of a database file others can plant (PlantedFile.h),
// made on the file's bytes before the engine parses any of its schema.

#include "PlantedFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace plax::db::planted {

// An object of a file's schema table.
struct SchemaRow {
    QString type;
    QString name;
    QString sql;
};

// The schema table of a plain file as its first page holds it, read by our
// own code: nullopt unless the page is laid out as the engine writes a
// small schema (one leaf page, text in UTF-8, no record spilling over).
std::optional<std::vector<SchemaRow>> schemaOfFirstPage(const QByteArray& file);

// Every object is a table of `layout`, made by a bare "CREATE TABLE name
// (column type, ...)" with exactly the layout's columns; a table of the
// layout may be missing.
bool matchesLayout(const std::vector<SchemaRow>& rows, const std::vector<TableLayout>& layout);

} // namespace plax::db::planted
