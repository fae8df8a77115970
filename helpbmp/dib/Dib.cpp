#include "Dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pix {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void putHeader(std::vector<std::uint8_t>& packed, const InfoHeader& h) { std::memcpy(packed.data(), &h, sizeof h); }

// The 12-byte header of the oldest form: 16-bit width and height, and a
// colour table of three bytes an entry.
constexpr std::uint32_t kCoreHeaderSize = 12;
// Headers of this size and larger hold the colour masks themselves; behind
// a 40-byte header they follow it.
constexpr std::uint32_t kMasksInHeaderSize = 52;
constexpr std::size_t kMasksBytes = 12;
// Header sizes beyond the largest known one are not bitmap files.
constexpr std::uint32_t kMaxHeaderSize = 1024;

// The depths a bitmap file can have (0 belongs to compressed formats that
// are not drawn here).
bool isDefinedBitCount(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The compressions drawn here, each with the depths it is defined for.
bool compressionFits(std::uint32_t compression, std::uint16_t bits) {
    switch (compression) {
    case kBiRgb:
        return true;
    case kBiRle8:
        return bits == 8;
    case kBiRle4:
        return bits == 4;
    case kBiBitFields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

std::size_t masksBytes(const InfoHeader& h) { return h.biCompression == kBiBitFields ? kMasksBytes : 0; }

int fail(std::vector<std::uint8_t>& packed, int code) {
    packed.clear();
    packed.shrink_to_fit();
    return code;
}

// Reads the header in any of its forms into `h` as the 40-byte one, and the
// colour masks of a BI_BITFIELDS picture into `masks`. `entryBytes`: the
// size of a colour-table entry as stored.
bool readHeader(ByteSource& source, InfoHeader& h, std::uint8_t (&masks)[kMasksBytes], int& entryBytes) {
    std::uint8_t stored[kMaxHeaderSize];
    if (source.read(stored, 4) != 4)
        return false;
    const std::uint32_t size = le32(stored);
    if (size == kCoreHeaderSize) {
        if (source.read(stored + 4, 8) != 8)
            return false;
        h = InfoHeader{};
        h.biWidth = le16(stored + 4);
        h.biHeight = le16(stored + 6);
        h.biPlanes = le16(stored + 8);
        h.biBitCount = le16(stored + 10);
        entryBytes = 3;
    } else {
        if (size < sizeof(InfoHeader) || size > kMaxHeaderSize ||
            source.read(stored + 4, long(size - 4)) != long(size - 4))
            return false;
        std::memcpy(&h, stored, sizeof h);
        if (h.biCompression == kBiBitFields) {
            if (size >= kMasksInHeaderSize)
                std::memcpy(masks, stored + sizeof h, kMasksBytes);
            else if (source.read(masks, long(kMasksBytes)) != long(kMasksBytes))
                return false;
        }
        entryBytes = 4;
    }
    h.biSize = sizeof(InfoHeader);
    return true;
}

// Reads the rest of the source into `packed` from `at` on; false when more
// than `limit` bytes are left.
bool readRest(ByteSource& source, std::vector<std::uint8_t>& packed, std::size_t at, std::uint64_t limit,
              std::uint64_t& got) {
    got = 0;
    for (;;) {
        const long chunk = long(std::min<std::uint64_t>(1u << 16, limit + 1 - got));
        packed.resize(at + std::size_t(got) + std::size_t(chunk));
        const long n = source.read(packed.data() + at + got, chunk);
        got += std::uint64_t(std::max(0L, n));
        if (n < chunk)
            return true;
        if (got > limit)
            return false;
    }
}

} // namespace

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    return f ? std::unique_ptr<FileSource>(new FileSource(f)) : nullptr;
}

FileSource::~FileSource() { std::fclose(f_); }

long FileSource::read(void* buffer, long count) {
    return count <= 0 ? 0 : long(std::fread(buffer, 1, std::size_t(count), f_));
}

bool FileSource::seekAbsolute(long offset) { return std::fseek(f_, offset, SEEK_SET) == 0; }

long MemorySource::read(void* buffer, long count) {
    const long n = std::max(0L, std::min(count, size_ - pos_));
    if (n > 0)
        std::memcpy(buffer, data_ + pos_, std::size_t(n));
    pos_ += n;
    return n;
}

bool MemorySource::seekAbsolute(long offset) {
    if (offset < 0 || offset > size_)
        return false;
    pos_ = offset;
    return true;
}

int readDib(ByteSource& source, std::vector<std::uint8_t>& packed, std::uint64_t maxBytes) {
    maxBytes = std::min(maxBytes, kMaxDibBytes); // the sizes below are 32-bit
    packed.clear();
    std::uint8_t fileHeader[14];
    if (source.read(fileHeader, 14) != 14 || le16(fileHeader) != kBitmapType)
        return kInvalidBitmap;
    // The file size the header gives (bfSize) is often wrong and is not
    // used: the picture's own header says how much there is to read.
    const std::uint32_t bfOffBits = le32(fileHeader + 10);

    InfoHeader h;
    std::uint8_t masks[kMasksBytes] = {};
    int entryBytes = 4;
    if (!readHeader(source, h, masks, entryBytes))
        return kInvalidBitmap;
    const bool rle = h.biCompression == kBiRle8 || h.biCompression == kBiRle4;
    // Rows stored top row first (a negative height) are turned round below;
    // compressed pictures cannot be stored so.
    if (!isDefinedBitCount(h.biBitCount) || !compressionFits(h.biCompression, h.biBitCount) || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == INT32_MIN || (h.biHeight < 0 && rle))
        return kInvalidBitmap;
    const bool topDown = h.biHeight < 0;
    h.biHeight = std::abs(h.biHeight);

    std::uint32_t colours = h.biClrUsed;
    if (colours == 0 && h.biBitCount <= 8)
        colours = 1u << h.biBitCount;
    // A colour table longer than 256 entries would not fit the palette.
    if (colours > kMaxColours)
        return kInvalidBitmap;
    h.biClrUsed = colours;

    // The bits the picture needs at least, whatever the header says, so that
    // drawing never reads beyond them. Every size is checked against the
    // limit before it is multiplied, so no product can wrap. The image size
    // counts only for compressed bits.
    const std::uint64_t rowBytes = (std::uint64_t(h.biBitCount) * std::uint64_t(h.biWidth) + 31) / 32 * 4;
    if (rowBytes > maxBytes || std::uint64_t(h.biHeight) > maxBytes / rowBytes || (rle && h.biSizeImage > maxBytes))
        return kNoMemory;
    const std::uint64_t needed = rowBytes * std::uint64_t(h.biHeight);

    // Packed: the 40-byte header, the masks, the colour table, the bits.
    const std::size_t tableAt = sizeof h + masksBytes(h);
    const std::size_t bitsAt = tableAt + std::size_t(colours) * 4;
    packed.assign(bitsAt, 0);
    std::memcpy(packed.data() + sizeof h, masks, masksBytes(h));
    std::uint8_t table[kMaxColours * 4];
    const long tableBytes = long(colours) * entryBytes;
    if (source.read(table, tableBytes) != tableBytes)
        return fail(packed, kInvalidBitmap);
    for (std::uint32_t i = 0; i < colours; ++i)
        std::memcpy(packed.data() + tableAt + i * 4, table + i * std::uint32_t(entryBytes), std::size_t(entryBytes));

    if (bfOffBits > 0x7fffffffu || !source.seekAbsolute(long(bfOffBits)))
        return fail(packed, kInvalidBitmap);
    try {
        if (rle && h.biSizeImage == 0) {
            // A compressed picture without its size: the rest of the file.
            std::uint64_t got = 0;
            if (!readRest(source, packed, bitsAt, maxBytes, got))
                return fail(packed, kNoMemory);
            h.biSizeImage = std::uint32_t(got);
        } else {
            // An uncompressed picture is read whole whatever its image size
            // says; a compressed one as far as its image size goes.
            const std::uint64_t amount = rle ? h.biSizeImage : needed;
            packed.resize(bitsAt + std::size_t(amount));
            if (source.read(packed.data() + bitsAt, long(amount)) != long(amount))
                return fail(packed, kInvalidBitmap);
            h.biSizeImage = std::uint32_t(amount);
        }
        if (h.biSizeImage < 1)
            return fail(packed, kInvalidBitmap);
        packed.resize(bitsAt + std::size_t(std::max<std::uint64_t>(h.biSizeImage, needed)), 0);
    } catch (const std::bad_alloc&) {
        return fail(packed, kNoMemory);
    }
    if (topDown) {
        std::uint8_t* bits = packed.data() + bitsAt;
        const std::size_t row = std::size_t(rowBytes);
        for (std::size_t top = 0, bottom = std::size_t(h.biHeight) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(bits + top * row, bits + (top + 1) * row, bits + bottom * row);
    }
    putHeader(packed, h);
    return kOk;
}

InfoHeader headerOf(const std::uint8_t* packed, std::size_t size) {
    InfoHeader h{};
    if (packed && size >= sizeof h)
        std::memcpy(&h, packed, sizeof h);
    return h;
}

std::size_t bitsOffset(const std::uint8_t* packed, std::size_t size) {
    const InfoHeader h = headerOf(packed, size);
    return h.biSize + masksBytes(h) + std::size_t(h.biClrUsed) * 4;
}

Size displaySize(const InfoHeader& h, int logPixelsX, int logPixelsY) {
    // 64-bit sums cannot wrap for 32-bit inputs; a result beyond an int
    // (a resolution of a few pixels per metre) is held at the largest one.
    const auto side = [](std::int64_t pixels, std::int64_t logPixels, std::int64_t perMetre) {
        const std::int64_t v = perMetre != 0 ? pixels * logPixels / 127 * 5000 / perMetre : pixels * logPixels / 96;
        return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {side(h.biWidth, logPixelsX, h.biXPelsPerMeter), side(h.biHeight, logPixelsY, h.biYPelsPerMeter)};
}

std::vector<PaletteEntry> paletteEntries(const std::uint8_t* packed, std::size_t size) {
    std::vector<PaletteEntry> out;
    const InfoHeader h = headerOf(packed, size);
    if (h.biSize != sizeof(InfoHeader))
        return out;
    if (h.biClrUsed > 0) {
        const std::size_t tableAt = h.biSize + masksBytes(h);
        if (size < tableAt + std::size_t(std::min(h.biClrUsed, kMaxColours)) * 4)
            return out;
        const std::uint8_t* table = packed + tableAt;
        for (std::uint32_t i = 0; i < h.biClrUsed && i < kMaxColours; ++i)
            out.push_back({table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0});
    } else if (h.biBitCount >= 16) {
        for (int i = 0; i < 256; ++i)
            out.push_back({std::uint8_t(i % 8 * 32), std::uint8_t(i / 8 % 8 * 32), std::uint8_t(i / 64 * 64), 0});
    }
    return out;
}

bool isAbsoluteName(const std::string& name) {
    return (!name.empty() && (name[0] == '\\' || name[0] == '/')) || (name.size() > 1 && name[1] == ':');
}

std::string resolveDiskName(const std::string& name, const std::string& helpFilePath) {
    if (isAbsoluteName(name))
        return name;
    const std::size_t cut = helpFilePath.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : helpFilePath.substr(0, cut + 1)) + name;
}

} // namespace pix
