#pragma once
// Reads a text file line by line in bounded memory: the punch files
// downloaded from clocks and "Clock.txt".
//
// The file's encoding is found as every text file from outside is read
// (core/text/TextEncoding.h: a byte-order mark for UTF-8 or UTF-16, else
// valid UTF-8, else Windows-1252), so lines are characters, whatever the
// editor that saved the file. Without a byte-order mark the file is read as
// it comes while it is plain ASCII, which reads alike either way; at its
// first other byte the rest of the file is looked through once to decide
// (so only then must the device be able to seek). CR, LF and CR LF each end
// a line (files from older clocks end their lines with CR alone). A line
// longer than kMaxLineChars cannot be a punch: it is skipped to its end
// without being kept, so a damaged file of one endless line costs no more
// memory than a good one. A last line cut short inside a character (the
// file ends there) is skipped as well.
//
// Threading: any thread, one reader per device.

#include "core/text/TextEncoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace plax {

class LineReader {
public:
    static constexpr qsizetype kMaxLineChars = 64 * 1024;

    // `in` is open for reading at the start of the file. `lookAheadTick`
    // (when given) is called now and then while the reader looks ahead
    // through the file for its encoding.
    explicit LineReader(QIODevice& in, std::function<void()> lookAheadTick = {});

    // The next line without its line end, valid until the next call (no
    // copy of a line that lies whole in the block read); false at the end
    // of the file, and when the file cannot be read further (see failed()):
    // a line the error cut short is not returned.
    bool next(QStringView& line);
    // Lines skipped so far for being longer than kMaxLineChars.
    int tooLong() const { return tooLong_; }
    // True when reading stopped on a read error rather than the end, in the
    // look ahead for the encoding (which then ends reading at once) or in
    // the reading itself.
    bool failed() const { return failed_; }
    // Bytes of the file read so far (not counting a look ahead).
    qint64 bytesRead() const { return bytesRead_; }

private:
    bool fill();
    bool decide(QByteArrayView block);

    QIODevice& in_;
    std::function<void()> tick_;
    std::optional<text::TextDecoder> decoder_; // none while the file has been plain ASCII
    QByteArray block_; // bytes as read
    QString buf_;      // ... and as text
    QString joined_;   // a line that runs over from one block into the next
    qsizetype pos_ = 0;
    qint64 bytesRead_ = 0;
    bool skipLf_ = false; // the last line ended with CR at the end of the buffer
    bool eof_ = false;
    bool failed_ = false;
    int tooLong_ = 0;
};

} // namespace plax
