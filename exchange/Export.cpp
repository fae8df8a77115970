/*
 * Exports the Employee or Time Attendance table to a text file of quoted lines chosen through a
 * save dialog. exportRows prepares the query and reports an empty result before any dialog opens.
 * It then maps the result's columns to value kinds, asks for the file name and streams the rows
 * through writeRows, which writes each row as it is read and restarts the file in UTF-8 when a
 * value does not fit Windows-1252. Every outcome except a cancelled dialog is reported in a
 * message box and returned as an ExportResult.
 */
#include "Export.h"

#include "FieldTable.h"
#include "QuotedText.h"
#include "core/common/Common.h"
#include "core/common/Globals.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <stdexcept>

namespace plax::exchange {
namespace {

const QString kEmpty = QStringLiteral("Database empty!");
const QString kDone = QStringLiteral("File exported Successfully!");
const QString kDoneInUtf8 = QStringLiteral(
    "\n\nSome values hold characters that the Windows character set (Windows-1252) has no place for, "
    "so the file is written as UTF-8 text. Programs that expect Windows text may show those characters "
    "wrongly.");
// The attendance export refuses a table with more columns than this before any file is chosen.
constexpr int kMaxAttendanceColumns = 9;

void inform(const QString& text) {
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information);
}

// The comparison ignores case, and any column not named here is exported as text.
ColumnKind attendanceKind(const QString& column) {
    const QString c = column.toLower();
    if (c == QLatin1String("tdate") || c == QLatin1String("dateout"))
        return ColumnKind::Date;
    if (c == QLatin1String("clockin") || c == QLatin1String("clockout"))
        return ColumnKind::Time;
    if (c == QLatin1String("week") || c == QLatin1String("totalhrs") || c == QLatin1String("totalmin"))
        return ColumnKind::Integer;
    if (c == QLatin1String("recalculate"))
        return ColumnKind::Boolean;
    return ColumnKind::Text;
}

// Writes one line per row as the rows are read, in Windows-1252 while every
// value fits it; the first value that does not starts the file again in
// UTF-8 (returned in `encoding`). No row is kept, so ten years of clock data
// take no more memory than one row. The file is written whole or not at
// all: a failure (a full disk) leaves the earlier file as it was and no part
// of the new one, and raises files::FileError naming the file.
void writeRows(const QString& path, db::Query& query, const db::Params& params,
               const QList<ColumnKind>& kinds, TextEncoding& encoding) {
    // This type is thrown only to unwind forEachRow when a row needs UTF-8.
    struct StartAgainInUtf8 {};
    files::WholeFile file(path);
    encoding = TextEncoding::Windows1252;
    // At most two passes run. After the switch the check below needs Windows-1252, so the UTF-8
    // pass can no longer throw.
    for (;;) {
        file.open(); // drops what a start in Windows-1252 wrote
        if (encoding == TextEncoding::Utf8)
            file.write(kUtf8Bom);
        // The list is reused for each row and cleared before the row's values are added.
        QStringList texts;
        try {
            query.forEachRow(params, [&](const std::vector<db::Value>& row) {
                texts.clear();
                // kinds has one entry per result column, in column order, so index i picks both
                // the value and its kind.
                for (int i = 0; i < kinds.size(); ++i)
                    texts << valueText(row[size_t(i)], kinds[i]);
                // The whole line is checked before it is written, so no line ever goes out partly
                // in the old encoding.
                if (encoding == TextEncoding::Windows1252 && encodingFor(texts) == TextEncoding::Utf8)
                    throw StartAgainInUtf8{};
                file.write(quotedLine(texts, encoding));
            });
        } catch (const StartAgainInUtf8&) {
            encoding = TextEncoding::Utf8;
            continue;
        }
        // Other exceptions leave the loop before commit and reach exportRows' handler.
        file.commit();
        return;
    }
}

ExportResult exportRows(db::Database& db, const QString& sql, const db::Params& params,
                        const std::function<QList<ColumnKind>(const QStringList& columns)>& kindsOf) {
    try {
        db::Query query = db.prepare(sql);
        // An empty result is reported before the file dialog, so nothing is asked for or written.
        if (!query.hasRows(params)) {
            inform(kEmpty);
            return ExportResult::Empty;
        }
        // Computing the kinds first lets a too-wide attendance table fail before the user picks a
        // file.
        const QList<ColumnKind> kinds = kindsOf(query.columnNames());
        const QString path = GetExportFileName();
        if (path.isEmpty())
            return ExportResult::Cancelled;
        TextEncoding encoding = TextEncoding::Windows1252;
        {
            // Ten years of clock data take seconds; the message comes with the normal cursor.
            ui::WaitCursor wait;
            writeRows(path, query, params, kinds, encoding);
        }
        inform(encoding == TextEncoding::Utf8 ? kDone + kDoneInUtf8 : kDone);
        return ExportResult::Written;
    } catch (const std::exception& e) {
        inform(QString::fromStdString(e.what()));
        return ExportResult::Failed;
    }
}

} // namespace

QString GetExportFileName() {
    // The dialog object is shared, so every field it uses is set again here.
    ui::FileRequest& dlg = OpenFileDlg();
    dlg.save = true;
    dlg.fileName.clear();
    dlg.initialDir = AppPath + QStringLiteral("Data");
    dlg.filter = QStringLiteral("Text Files (*.txt)|*.txt|Log Files (*.LOG)|*.log");
    dlg.filterIndex = 1;
    dlg.mustExist = false;
    // The dialog's own overwrite prompt is off because the check below asks only when the existing
    // file has data.
    dlg.overwritePrompt = false;
    const QString name = ui::ShowFileDialog(dlg);
    if (name.isEmpty())
        return QString();
    const QFileInfo info(name);
    // An existing file of zero bytes is replaced without asking, and answering No is treated as a
    // cancel.
    if (info.exists() && info.size() > 0 &&
        ui::MsgBox(QStringLiteral("Fie contain data. Overwrite?"), ui::Buttons::YesNo, ui::Icon::Question) ==
            ui::Answer::No)
        return QString();
    return name;
}

QString personnelSelect(const QList<int>& codes, StatusChoice which) {
    QStringList columns;
    // Columns follow the order of codes, which ExportPersonnel also uses to build the kinds.
    for (int code : codes)
        columns << fieldColumn(code);
    QString sql =
        QStringLiteral("Select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from Employee");
    if (which != StatusChoice::All)
        sql += QStringLiteral(" WHERE Status = ?");
    return sql;
}

ExportResult ExportPersonnel(db::Database& db, const QList<int>& codes, StatusChoice which) {
    // With no field chosen, the database is never touched.
    if (codes.isEmpty()) {
        ui::MsgBox(QStringLiteral("At least one field must be chosen to export!"), ui::Buttons::OK,
                   ui::Icon::Exclamation);
        return ExportResult::NoFields;
    }
    db::Params params;
    if (which != StatusChoice::All)
        params.push_back(which == StatusChoice::Active);
    QList<ColumnKind> kinds;
    for (int code : codes)
        kinds << fieldKind(code);
    return exportRows(db, personnelSelect(codes, which), params,
                      [&kinds](const QStringList&) { return kinds; });
}

ExportResult ExportAttendance(db::Database& db) {
    // Select * leaves the column set to the table, so the lambda checks the count and derives each
    // kind from the column's name.
    return exportRows(db, QStringLiteral("Select * from [Time Attendance]"), {},
                      [](const QStringList& columns) {
                          if (columns.size() > kMaxAttendanceColumns)
                              throw std::runtime_error("Subscript out of range");
                          QList<ColumnKind> kinds;
                          for (const QString& name : columns)
                              kinds << attendanceKind(name);
                          return kinds;
                      });
}

void ExportAttendance() {
    // This overload uses the company database and drops the result. Errors raised while getting
    // the database are shown here too.
    try {
        ExportAttendance(companyDb());
    } catch (const std::exception& e) {
        inform(QString::fromStdString(e.what()));
    }
}

} // namespace plax::exchange
