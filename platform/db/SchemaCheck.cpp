/*
 * Reads the schema table from a file's first page with its own byte reader, and judges each row's
 * SQL with a small reader that accepts only a bare CREATE TABLE. FirstPageReader checks the header
 * fields it relies on and walks page one's cell pointers as a table leaf. It decodes each record's
 * type, name and sql text, and gives nullopt for any layout it does not expect. matchesLayout then
 * runs CreateTableReader on each row and compares table and column names with the layout, without
 * regard to case, taking each layout table at most once.
 */
#include "SchemaCheck.h"

#include <algorithm>

namespace plax::db::planted {
namespace {

// Reads "CREATE TABLE name (column type, ...)" and nothing more: each column
// a name with at most one plain type word.
class CreateTableReader {
  public:
    // Holds a reference to sql, which must outlive the reader.
    explicit CreateTableReader(const QString& sql) : s_(sql) {}

    // Trailing text after the ')' also fails the read, and on failure table and columns may be
    // partly filled. For example, "CREATE TABLE Rows (Id TEXT, [Hours Paid] REAL)" gives Rows with
    // Id and Hours Paid.
    bool read(QString& table, QStringList& columns) {
        if (!word(QStringLiteral("CREATE")) || !word(QStringLiteral("TABLE")) || !name(table) || !punct('('))
            return false;
        do {
            QString column;
            if (!name(column))
                return false;
            columns << column;
            // The type is optional, but only ',' or ')' may follow it, so a rule or a second word
            // makes the read fail.
            typeWord();
        } while (punct(','));
        if (!punct(')'))
            return false;
        skipSpace();
        // Only whitespace may follow the ')', so WITHOUT ROWID or a second statement is refused.
        return i_ == s_.size();
    }

  private:
    void skipSpace() {
        // Only these four characters count as space; a comment is not skipped, so it fails the
        // read.
        while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\t' || s_[i_] == u'\n' || s_[i_] == u'\r'))
            ++i_;
    }
    static bool isLetter(QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    // Gives an empty string unless the next character is a letter or underscore, so a name cannot
    // begin with a digit.
    QString bare() {
        skipSpace();
        const qsizetype from = i_;
        if (i_ < s_.size() && isLetter(s_[i_]))
            while (i_ < s_.size() && (isLetter(s_[i_]) || isDigit(s_[i_])))
                ++i_;
        return s_.mid(from, i_ - from);
    }
    // Consumes the word even when it does not match; callers give up on any mismatch.
    bool word(const QString& w) { return bare().compare(w, Qt::CaseInsensitive) == 0; }
    bool punct(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == QLatin1Char(c)) {
            ++i_;
            return true;
        }
        return false;
    }
    // A bare name, or one in [], "" or `` (a doubled quote stands for one).
    bool name(QString& out) {
        skipSpace();
        if (i_ >= s_.size())
            return false;
        const QChar open = s_[i_];
        // A bracket closes with ']', and a quote closes with itself.
        const QChar close = open == u'[' ? QChar(u']') : open;
        if (open != u'[' && open != u'"' && open != u'`') {
            out = bare();
            return !out.isEmpty();
        }
        out.clear();
        for (++i_; i_ < s_.size(); ++i_) {
            // Only quotes can be doubled: inside brackets the first ']' ends the name. For
            // example, "a""b" reads as a"b.
            if (s_[i_] != close) {
                out += s_[i_];
            } else if (close != u']' && i_ + 1 < s_.size() && s_[i_ + 1] == close) {
                out += close;
                ++i_;
            } else {
                ++i_;
                // An empty quoted name such as "" is refused.
                return !out.isEmpty();
            }
        }
        // A quote left unclosed runs to the end of the text and fails.
        return false;
    }
    // A type word, which no column rule may stand in for.
    void typeWord() {
        // A rule word is put back, so read then expects ',' or ')' and fails. "Id TEXT UNIQUE"
        // takes TEXT as the type and stops at UNIQUE, and a sized type such as VARCHAR(10) fails
        // on its '('.
        const qsizetype from = i_;
        const QString w = bare();
        static const QStringList rules{"CONSTRAINT", "PRIMARY", "NOT",        "NULL", "UNIQUE",   "CHECK",
                                       "DEFAULT",    "COLLATE", "REFERENCES", "AS",   "GENERATED"};
        if (w.isEmpty() || rules.contains(w, Qt::CaseInsensitive))
            i_ = from;
    }

    // A reference, so the reader must not outlive the SQL it reads.
    const QString& s_;
    qsizetype i_ = 0;
};

// Reads page one of the file format only as far as the schema needs, checking every offset against
// the usable size before using it.
class FirstPageReader {
  public:
    explicit FirstPageReader(const QByteArray& file) : f_(file) {}

    std::optional<std::vector<SchemaRow>> rows() {
        // The first 100 bytes are the file header, and they must begin with the plain format
        // string.
        if (f_.size() < 100 || !f_.startsWith(QByteArray("SQLite format 3\0", 16)))
            return std::nullopt;
        // The page size is a big-endian two-byte field at offset 16, where 1 stands for 65536.
        qint64 pageSize = be(16, 2);
        if (pageSize == 1)
            pageSize = 65536;
        // The page size must be a power of two within [512, 65536], and the file must hold at
        // least one whole page.
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || f_.size() < pageSize)
            return std::nullopt;
        // Byte 20 gives the bytes reserved at each page's end; the format requires a usable size
        // of at least 480.
        usable_ = pageSize - byte(20);
        if (usable_ < 480 || be(56, 4) != 1 || byte(100) != 0x0D) // UTF-8; a leaf of a table
            return std::nullopt;
        // Page one's b-tree header follows the 100-byte file header, with the cell count at 103
        // and two-byte cell pointers from 108. For example, 3 cells put the pointers at 108 to 113
        // and pointersEnd at 114.
        const qint64 cells = be(103, 2);
        const qint64 pointersEnd = 108 + 2 * cells;
        if (pointersEnd > usable_)
            return std::nullopt;
        std::vector<SchemaRow> out;
        for (qint64 c = 0; c < cells; ++c) {
            const qint64 at = be(108 + 2 * c, 2);
            // Each cell must start after the pointer array and inside the usable area.
            if (at < pointersEnd || at >= usable_)
                return std::nullopt;
            std::optional<SchemaRow> row = cell(at);
            if (!row)
                return std::nullopt;
            out.push_back(std::move(*row));
        }
        return out;
    }

  private:
    // Gives -1 past the end of the bytes, which be reads as 0.
    qint64 byte(qint64 at) const { return at < f_.size() ? quint8(f_[qsizetype(at)]) : -1; }
    // Big-endian: the bytes 0x10 0x00 give 4096.
    qint64 be(qint64 at, int n) const {
        qint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | std::max<qint64>(byte(at + i), 0);
        return v;
    }
    // A variable-length integer of the file format, within [at, end).
    std::optional<qint64> varint(qint64& at, qint64 end) const {
        // The first eight bytes give 7 bits each, with the high bit meaning more follow, and a
        // ninth gives all 8 bits. For example, 0x81 0x00 reads as 128. at is advanced past what
        // was read.
        quint64 v = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= end)
                return std::nullopt;
            const quint64 b = quint64(byte(at++));
            if (i == 8)
                return qint64((v << 8) | b);
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return qint64(v);
        }
        return std::nullopt;
    }
    std::optional<SchemaRow> cell(qint64 at) const {
        // A table-leaf cell holds the payload size and then the rowid; the rowid is read only to
        // step past it.
        const auto payload = varint(at, usable_);
        // A payload above usable - 35 would spill onto overflow pages, so it is refused, as is one
        // running past the usable area.
        if (!payload || !varint(at, usable_) || *payload < 0 || *payload > usable_ - 35 ||
            at + *payload > usable_)
            return std::nullopt;
        const qint64 end = at + *payload;
        // header walks the serial types and body walks the values; both start at the record's
        // beginning.
        qint64 header = at;
        const auto headerSize = varint(header, end);
        // The header size counts its own varint, so it is at least 1 and no larger than the
        // payload.
        if (!headerSize || *headerSize < 1 || *headerSize > end - at)
            return std::nullopt;
        // type, name, tbl_name, rootpage, sql
        QString texts[5];
        qint64 body = at + *headerSize;
        for (int column = 0; column < 5; ++column) {
            // Each serial type must lie within the header, so a record with fewer than five
            // columns fails here.
            const auto serial = varint(header, at + *headerSize);
            if (!serial || *serial < 0) // a nine-byte varint may read as negative
                return std::nullopt;
            qint64 size = 0;
            // Odd serial types from 13 upward are text of (N - 13) / 2 bytes; for example, 37 is
            // 12 bytes. It is decoded as UTF-8, as the header's encoding field was checked.
            if (*serial >= 13 && *serial % 2 == 1) {
                size = (*serial - 13) / 2;
                if (body + size > end)
                    return std::nullopt;
                texts[column] = QString::fromUtf8(f_.constData() + body, qsizetype(size));
            } else if (*serial >= 12 || *serial == 10 || *serial == 11) {
                return std::nullopt; // a blob, or a type the format reserves
            } else {
                // Widths of serial types 0 to 9: null takes none, the integers and the float take
                // 1 to 8 bytes, and 8 and 9 are the constants 0 and 1 with no bytes. rootpage is
                // skipped this way.
                static const int kIntSizes[10] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
                size = kIntSizes[*serial];
            }
            body += size;
        }
        // Only type, name and sql are kept; tbl_name and rootpage are not checked.
        return SchemaRow{texts[0], texts[1], texts[4]};
    }

    const QByteArray& f_;
    qint64 usable_ = 0;
};

} // namespace

std::optional<std::vector<SchemaRow>> schemaOfFirstPage(const QByteArray& file) {
    return FirstPageReader(file).rows();
}

bool matchesLayout(const std::vector<SchemaRow>& rows, const std::vector<TableLayout>& layout) {
    // seen marks the layout tables already matched, so a second row for the same table fails.
    std::vector<bool> seen(layout.size(), false);
    for (const SchemaRow& row : rows) {
        QString table;
        QStringList columns;
        // The row's SQL must name the row's own table, so a schema row renamed to another table
        // fails here.
        if (row.type != QLatin1String("table") || !CreateTableReader(row.sql).read(table, columns) ||
            table.compare(row.name, Qt::CaseInsensitive) != 0)
            return false;
        bool known = false;
        for (std::size_t i = 0; i < layout.size() && !known; ++i) {
            if (layout[i].name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            // Columns must agree in count and order, apart from case; their types are not
            // compared.
            if (seen[i] || columns.size() != layout[i].columns.size())
                return false;
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (columns[c].compare(layout[i].columns[c], Qt::CaseInsensitive) != 0)
                    return false;
            seen[i] = known = true;
        }
        // A table outside the layout refuses the whole file; an empty rows list passes.
        if (!known)
            return false;
    }
    return true;
}

} // namespace plax::db::planted
