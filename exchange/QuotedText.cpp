/*
 * Converts between stored values and the quoted comma-separated text. valueText and quotedLine
 * build export lines, and encodingFor picks the narrowest encoding that holds a line. QuotedReader
 * splits a device into records, and convertText turns each text it read into a value of its
 * column's kind. The reader finds the encoding once in start(), then decodes the device 4096 bytes
 * at a time into text_. next() walks that text with peek and advance, which keep line_ current so
 * recordLine() and ValueTooLong can name the line a record began on.
 */
#include "QuotedText.h"

#include "core/text/Windows1252.h"
#include "core/types/Amounts.h"
#include "core/types/Dates.h"
#include "platform/db/DbError.h"

#include <QLocale>
#include <QTime>
#include <cmath>

namespace plax::exchange {
namespace {

// Every failed conversion in convertText raises this one DbError with code kConversionError; the
// import catches DbError and reports the value as invalid for its field.
[[noreturn]] void conversionError() { throw db::DbError(kConversionError, QStringLiteral("Data type conversion error.")); }

bool isLineEnd(int c) { return c == '\r' || c == '\n'; }

constexpr qint64 kChunk = 64 * 1024;

} // namespace

QString valueText(const db::Value& value, ColumnKind kind) {
    if (value.isNull())
        return QString();
    // Only the exact upper-case text "NULL" counts as Null here; "Null" or "null" is written as
    // stored.
    if (value.type() == db::Value::Type::Text && value.toString() == QLatin1String("NULL"))
        return QString();
    switch (kind) {
    case ColumnKind::Text:
        break;
    case ColumnKind::Number:
    case ColumnKind::Integer:
        // Integers print plainly and reals go through amountText; any other stored type falls out
        // of the switch to its plain text.
        if (value.type() == db::Value::Type::Integer)
            return QString::number(value.toInt());
        if (value.type() == db::Value::Type::Real)
            return amountText(value.toDouble());
        break;
    case ColumnKind::Date:
        // Text that is not an ISO date, and likewise an unparsable time below, falls through and
        // is written as stored.
        if (const auto d = CalDate::fromIso(value.toString()))
            return d->toShortDate();
        break;
    case ColumnKind::Time:
        if (const auto t = TimeOfDay::parse(value.toString()))
            return QLocale::system().toString(QTime(t->hour(), t->minute()), QLocale::ShortFormat);
        break;
    case ColumnKind::Boolean:
        return value.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    return value.toString();
}

// Stops at the first text Windows-1252 cannot hold; an empty list gives Windows-1252.
TextEncoding encodingFor(const QStringList& texts) {
    for (const QString& t : texts)
        if (!text::cp1252::fits(t))
            return TextEncoding::Utf8;
    return TextEncoding::Windows1252;
}

QByteArray quotedLine(const QStringList& texts, TextEncoding encoding) {
    QByteArray line;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += ',';
        QString t = texts[i];
        // Quotes are doubled before encoding, and line breaks are left in place: the reader keeps
        // them because they sit inside the quotes.
        t.replace(QLatin1Char('"'), QLatin1String("\"\""));
        line += '"';
        line += text::encode(t, encoding);
        line += '"';
    }
    line += "\r\n";
    return line;
}

QuotedReader::QuotedReader(QIODevice& in, qsizetype maxValues, qsizetype maxValueLength)
    : in_(&in), maxValues_(maxValues), maxValueLength_(maxValueLength) {
    start();
}

// in_ takes the address of ownBuffer_ before the buffer is filled; it is filled and opened before
// start() reads through it.
QuotedReader::QuotedReader(const QByteArray& contents, qsizetype maxValues, qsizetype maxValueLength)
    : in_(&ownBuffer_), maxValues_(maxValues), maxValueLength_(maxValueLength) {
    ownBuffer_.setData(contents);
    ownBuffer_.open(QIODevice::ReadOnly);
    start();
}

void QuotedReader::start() {
    // A read error in this first pass sets failed_, after which peek returns -1 at once, so the
    // reader is at its end.
    encoding_ = text::detectEncoding(*in_, &failed_);
    decoder_.emplace(encoding_);
}

int QuotedReader::peek(qsizetype ahead) {
    // Reads until position pos_ + ahead is decoded; a chunk that decodes to no whole character
    // just reads again. A read of 0 bytes (end) or fewer (error, which sets failed_) gives -1.
    while (pos_ + ahead >= text_.size()) {
        if (failed_)
            return -1;
        char buffer[4096];
        const qint64 n = in_->read(buffer, sizeof buffer);
        failed_ = n < 0;
        if (n <= 0)
            return -1;
        // Decoded text before pos_ is dropped only once pos_ reaches 64 Ki characters, and before
        // the new chunk is added, so characters at and after pos_ stay in place for lookahead.
        if (pos_ >= kChunk) {
            text_.remove(0, pos_);
            pos_ = 0;
        }
        const QByteArrayView chunk(buffer, n);
        text_ += decoder_->decode(chunk);
    }
    return text_[pos_ + ahead].unicode();
}

void QuotedReader::advance(qsizetype n) {
    for (; n > 0; --n) {
        const int c = peek(0);
        // At the end of the file advance stops quietly, so advance(2) over a final quote pair is
        // harmless.
        if (c < 0)
            return;
        // CR LF, LF and CR alone each end one line.
        if (c == '\n' || (c == '\r' && peek(1) != '\n'))
            ++line_;
        ++pos_;
    }
}

void QuotedReader::append(RawValue& v, char16_t c) {
    // The check runs before each append, so a value of exactly maxValueLength_ characters is kept
    // and the next character throws.
    if (v.text.size() >= maxValueLength_)
        throw ValueTooLong(recordLine_);
    v.text += QChar(c);
}

Record QuotedReader::next() {
    Record rec;
    // Set before any reading, so a value that spans lines still reports the line its record starts
    // on.
    recordLine_ = line_;
    qsizetype count = 0;
    int c = peek(0);
    // A line end or the end of the file here gives an empty record, and the line end is still
    // consumed below.
    if (c >= 0 && !isLineEnd(c)) {
        for (;;) {
            // Values beyond the first maxValues_ are read past, not kept.
            const bool keep = count < maxValues_;
            RawValue v;
            if (peek(0) == '"') {
                v.quoted = true;
                advance();
                while ((c = peek(0)) >= 0) {
                    if (c == '"') {
                        // A doubled quote gives one quote. A quote closes the value only before a
                        // comma, a line end or the end of the file; otherwise it falls through and
                        // is kept literally, so "a"b" reads as a"b.
                        const int after = peek(1);
                        if (after == '"') {
                            if (keep)
                                append(v, u'"');
                            advance(2);
                            continue;
                        }
                        if (after < 0 || after == ',' || isLineEnd(after)) {
                            advance();
                            break;
                        }
                    }
                    if (keep)
                        append(v, char16_t(c));
                    advance();
                }
            }
            // Unquoted text, or anything between a closing quote and the comma.
            while ((c = peek(0)) >= 0 && c != ',' && !isLineEnd(c)) {
                if (keep)
                    append(v, char16_t(c));
                advance();
            }
            if (keep)
                rec.push_back(std::move(v));
            ++count;
            // A trailing comma starts another value that reads nothing, so a line a, gives two
            // values, the second one empty and unquoted.
            if (peek(0) == ',') {
                advance();
                continue;
            }
            break;
        }
    }
    // The line end: CR LF, LF or CR alone.
    if (peek(0) == '\r')
        advance();
    if (peek(0) == '\n')
        advance();
    return rec;
}

db::Value convertText(const QString& text, ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Text:
        return text;
    case ColumnKind::Number:
        // As the screens read amounts, so a file reads back as the export
        // wrote it on the same machine.
        if (const auto d = parseAmount(text))
            return *d;
        conversionError();
    case ColumnKind::Integer:
        // The magnitude limit keeps llround within qint64. Rounding is half away from zero: an
        // amount read as 8.5 becomes 9.
        if (const auto d = parseAmount(text); d && std::fabs(*d) < 1e15)
            return qint64(std::llround(*d));
        conversionError();
    case ColumnKind::Date:
        // Dates, times and Booleans are trimmed before parsing; text values keep their spaces.
        if (const auto d = parseDate(text.trimmed()))
            return *d;
        conversionError();
    case ColumnKind::Time:
        if (const auto t = TimeOfDay::parse(text.trimmed()))
            return *t;
        conversionError();
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off"))
            return false;
        // Any other number is accepted: "0" gives false, and "-1" or "2" gives true.
        if (const auto d = parseAmount(t))
            return *d != 0;
        conversionError();
    }
    }
    // Reached only if kind is none of the enumerators handled above.
    return text;
}

} // namespace plax::exchange
