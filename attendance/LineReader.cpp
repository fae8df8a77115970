#include "LineReader.h"

#include <algorithm>

namespace plax {
namespace {

constexpr qint64 kBlockBytes = 64 * 1024;

bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

} // namespace

LineReader::LineReader(QIODevice& in, std::function<void()> lookAheadTick) : in_(in), tick_(std::move(lookAheadTick)) {
    if (const auto marked = text::readByteOrderMark(in))
        decoder_.emplace(*marked);
}

bool LineReader::decide(QByteArrayView block) {
    bool unreadable = false;
    decoder_.emplace(text::detectEncodingFrom(block, in_, &unreadable, tick_));
    return !unreadable;
}

bool LineReader::fill() {
    block_.resize(kBlockBytes);
    // A block may end inside a character, so it can decode to nothing yet.
    while (!eof_) {
        const qint64 n = in_.read(block_.data(), kBlockBytes);
        if (n <= 0) {
            eof_ = true;
            failed_ = n < 0;
            break;
        }
        bytesRead_ += n;
        const QByteArrayView bytes(block_.constData(), n);
        if (!decoder_ && !text::isAscii(bytes) && !decide(bytes)) {
            eof_ = failed_ = true;
            break;
        }
        buf_ = decoder_ ? decoder_->decode(bytes) : QString::fromLatin1(bytes);
        pos_ = 0;
        if (!buf_.isEmpty())
            return true;
    }
    buf_.clear();
    pos_ = 0;
    return false;
}

bool LineReader::next(QStringView& line) {
    joined_.resize(0);
    bool started = false;  // part of a line has been read
    bool overlong = false; // ... and it is too long to keep
    bool joining = false;  // ... and it runs over from an earlier block
    for (;;) {
        if (pos_ >= buf_.size() && !fill()) {
            // The last line of a file may have no line end; a file cut short
            // inside a character has lost the end of its last line.
            if (started && overlong)
                ++tooLong_;
            if (failed_ || overlong || (decoder_ && decoder_->endsInsideCharacter())) {
                line = QStringView();
                return false;
            }
            line = joined_;
            return started;
        }
        if (skipLf_) {
            // The LF of a CR LF that was split between two blocks.
            skipLf_ = false;
            if (buf_[pos_] == u'\n') {
                ++pos_;
                continue;
            }
        }
        const QChar* begin = buf_.constData() + pos_;
        const QChar* end = buf_.constData() + buf_.size();
        const QChar* p = std::find_if(begin, end, isLineEnd);
        const qsizetype n = p - begin;
        started = true;
        if (!overlong) {
            if (joined_.size() + n > kMaxLineChars) {
                overlong = true;
                joined_.resize(0);
            } else if (joining || p == end) {
                // The block ends inside the line: keep its start.
                joined_.append(begin, n);
                joining = true;
            }
        }
        pos_ += n;
        if (p == end)
            continue; // the line goes on in the next block
        ++pos_;
        if (*p == u'\r') {
            if (pos_ < buf_.size()) {
                if (buf_[pos_] == u'\n')
                    ++pos_;
            } else {
                skipLf_ = true;
            }
        }
        if (!overlong) {
            line = joining ? QStringView(joined_) : QStringView(begin, n);
            return true;
        }
        ++tooLong_;
        overlong = started = joining = false;
    }
}

} // namespace plax
