#pragma once
// Builds bitmap files for the tests: any header (the 12-byte one, the
// 40-byte one, the 108- and 124-byte ones), any bit depth, run-length
// compressed or with colour masks, rows either way up, an optional colour
// table, a resolution, and pixels set through a callback. anyPicture()
// chooses one of all these forms from a seed; shownColour() says what a
// pixel of it shows.

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace pixtest {

struct BmpLayout {
    int width = 4;
    int height = 2;
    int bitCount = 8;
    int headerSize = 40;           // 12, 40, 108 or 124
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 colour masks
    // Red, green and blue masks of a 16- or 32-bit picture with compression 3
    // (behind a 40-byte header, inside the larger ones).
    std::array<std::uint32_t, 3> masks = {0, 0, 0};
    bool topDown = false;          // rows stored top row first (a negative height)
    std::uint32_t colours = 0;     // biClrUsed as stored
    int tableEntries = -1;         // colour table written; -1: as biClrUsed or the bit depth says
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    bool storeImageSize = true;    // false: biSizeImage 0
    std::int64_t fileSize = -1;    // bfSize as stored; -1: the file's own size
    // Colour table entry i (0xRRGGBB).
    std::function<std::uint32_t(int)> tableColour = [](int i) { return std::uint32_t(i * 0x010101); };
    // Pixel value at (x, y), y counted from the bottom row: an index, or
    // 0xRRGGBB for 16, 24 and 32 bits.
    std::function<std::uint32_t(int, int)> pixel = [](int x, int y) { return std::uint32_t(x + y); };
};

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// The masks a 16-, 24- or 32-bit pixel is taken apart by.
inline std::array<std::uint32_t, 3> pixelMasks(const BmpLayout& s) {
    if (s.compression == 3)
        return s.masks;
    if (s.bitCount == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

inline int maskShift(std::uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }
inline int maskWidth(std::uint32_t mask) { return std::popcount(mask); }

// The pixel value of colour 0xRRGGBB under the masks, each channel cut to its width.
inline std::uint32_t packColour(std::uint32_t rgb, const std::array<std::uint32_t, 3>& masks) {
    std::uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = maskWidth(masks[std::size_t(c)]);
        const std::uint32_t channel = (rgb >> (16 - 8 * c)) & 0xff;
        v |= (channel >> (8 - width)) << maskShift(masks[std::size_t(c)]);
    }
    return v;
}
// The colour 0xRRGGBB a pixel value shows under the masks.
inline std::uint32_t unpackColour(std::uint32_t v, const std::array<std::uint32_t, 3>& masks) {
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = masks[std::size_t(c)];
        // A channel narrower than 8 bits is shifted up, a wider one down.
        rgb |= std::uint32_t(std::uint64_t((v & m) >> maskShift(m)) << 8 >> maskWidth(m)) << (16 - 8 * c);
    }
    return rgb;
}

inline int tableEntriesOf(const BmpLayout& s) {
    if (s.tableEntries >= 0)
        return s.tableEntries;
    return s.colours ? int(s.colours) : s.bitCount <= 8 ? 1 << s.bitCount : 0;
}

// What the pixel at (x, y) shows: its table colour, or its own colour as
// far as the masks keep it.
inline std::uint32_t shownColour(const BmpLayout& s, int x, int y) {
    const std::uint32_t v = s.pixel(x, y);
    if (s.bitCount <= 8)
        return s.tableColour(int(v)) & 0xFFFFFF;
    return unpackColour(packColour(v, pixelMasks(s)), pixelMasks(s));
}

// One row of RLE8 or RLE4 bits: runs of one index.
inline void encodeRow(std::vector<std::uint8_t>& out, const BmpLayout& s, int y) {
    for (int x = 0; x < s.width;) {
        const std::uint32_t v = s.pixel(x, y);
        int run = 1;
        while (x + run < s.width && run < 255 && s.pixel(x + run, y) == v)
            ++run;
        out.push_back(std::uint8_t(run));
        out.push_back(std::uint8_t(s.compression == 2 ? (v & 15) * 0x11 : v));
        x += run;
    }
}

inline std::vector<std::uint8_t> makeBmp(const BmpLayout& s) {
    const bool core = s.headerSize == 12;
    const int entries = tableEntriesOf(s);
    const int entryBytes = core ? 3 : 4;
    const int rowBytes = (s.bitCount * s.width + 31) / 32 * 4;
    const auto masks = pixelMasks(s);

    const bool runs = s.compression == 1 || s.compression == 2;
    std::vector<std::uint8_t> bits;
    if (runs) {
        for (int y = 0; y < s.height; ++y) {
            encodeRow(bits, s, y);
            bits.push_back(0);
            bits.push_back(y + 1 < s.height ? 0 : 1); // end of the line, of the picture
        }
    }
    for (int row = 0; !runs && row < s.height; ++row) {
        const int y = s.topDown ? s.height - 1 - row : row;
        std::vector<std::uint8_t> line(std::size_t(rowBytes), 0);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixel(x, y);
            const int bit = x * s.bitCount;
            if (s.bitCount <= 8) // an index, the leftmost pixel in the high bits
                line[std::size_t(bit / 8)] |=
                    std::uint8_t((v & ((1u << s.bitCount) - 1)) << (8 - s.bitCount - bit % 8));
            else // a colour under the masks, low byte first
                for (int i = 0; i < s.bitCount / 8; ++i)
                    line[std::size_t(bit / 8 + i)] = std::uint8_t(packColour(v, masks) >> (8 * i));
        }
        bits.insert(bits.end(), line.begin(), line.end());
    }

    const bool masksBehind = s.compression == 3 && s.headerSize == 40;
    const std::uint32_t offBits =
        14 + std::uint32_t(s.headerSize) + (masksBehind ? 12 : 0) + std::uint32_t(entries * entryBytes);
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, s.fileSize >= 0 ? std::uint32_t(s.fileSize) : offBits + std::uint32_t(bits.size()));
    put32(b, 0);
    put32(b, offBits);
    put32(b, std::uint32_t(s.headerSize));
    if (core) {
        put16(b, std::uint32_t(s.width));
        put16(b, std::uint32_t(s.height));
        put16(b, 1);
        put16(b, std::uint32_t(s.bitCount));
    } else {
        put32(b, std::uint32_t(s.width));
        put32(b, std::uint32_t(s.topDown ? -s.height : s.height));
        put16(b, 1);
        put16(b, std::uint32_t(s.bitCount));
        put32(b, s.compression);
        put32(b, s.storeImageSize ? std::uint32_t(bits.size()) : 0);
        put32(b, std::uint32_t(s.xPelsPerMeter));
        put32(b, std::uint32_t(s.yPelsPerMeter));
        put32(b, s.colours);
        put32(b, 0);
    }
    if (s.headerSize >= 108 || masksBehind)
        for (std::uint32_t m : masks)
            put32(b, m);
    if (s.headerSize >= 108) {
        put32(b, 0);          // alpha mask
        put32(b, 0x73524742); // "sRGB"
        b.resize(14 + std::size_t(s.headerSize), 0); // end points, gamma; intent and profile
    }
    for (int i = 0; i < entries; ++i) {
        const std::uint32_t c = s.tableColour(i);
        b.push_back(std::uint8_t(c));       // blue
        b.push_back(std::uint8_t(c >> 8));  // green
        b.push_back(std::uint8_t(c >> 16)); // red
        if (!core)
            b.push_back(0);
    }
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

inline std::uint32_t mix(std::uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352du;
    a ^= a >> 15;
    a *= 0x846ca68bu;
    return a ^ (a >> 16);
}

// A picture of one of the forms a bitmap file can take, chosen by `seed`:
// each header, each depth it allows, compressed or with colour masks of
// several widths and orders, rows either way up, short colour tables,
// image sizes given or not, file sizes right, 0 or far too small. Shown at
// its own size (no resolution given).
inline BmpLayout anyPicture(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](std::size_t n) { return std::size_t(rng() % n); };
    static const std::array<int, 4> headers = {12, 40, 108, 124};
    static const std::array<int, 4> coreDepths = {1, 4, 8, 24};
    static const std::array<int, 6> depths = {1, 4, 8, 16, 24, 32};
    static const std::array<std::array<std::uint32_t, 3>, 4> masks16 = {
        {{0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}, {0x0F00, 0x00F0, 0x000F}, {0x001F, 0x07E0, 0xF800}}};
    static const std::array<std::array<std::uint32_t, 3>, 3> masks32 = {
        {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0000FF, 0x00FF00, 0xFF0000}, {0xFF000000, 0x00FF0000, 0x0000FF00}}};
    static const std::array<std::int64_t, 3> fileSizes = {-1, 0, 60};

    BmpLayout s;
    s.headerSize = headers[pick(headers.size())];
    s.bitCount = s.headerSize == 12 ? coreDepths[pick(coreDepths.size())] : depths[pick(depths.size())];
    s.width = 1 + int(pick(40));
    s.height = 1 + int(pick(20));
    if (s.headerSize != 12) {
        if ((s.bitCount == 4 || s.bitCount == 8) && pick(3) == 0)
            s.compression = s.bitCount == 8 ? 1 : 2;
        if ((s.bitCount == 16 || s.bitCount == 32) && pick(2) == 0) {
            s.compression = 3;
            s.masks = s.bitCount == 16 ? masks16[pick(masks16.size())] : masks32[pick(masks32.size())];
        }
        s.topDown = s.compression == 0 || s.compression == 3 ? pick(3) == 0 : false;
        if (s.bitCount <= 8 && pick(2) == 0)
            s.colours = 1 + std::uint32_t(pick(std::size_t(1) << s.bitCount));
        s.storeImageSize = pick(2) == 0;
    }
    s.fileSize = fileSizes[pick(fileSizes.size())];
    const std::uint32_t entries = std::uint32_t(tableEntriesOf(s));
    const std::uint32_t tableSeed = rng(), pixelSeed = rng();
    const int run = 1 + int(pick(4)); // pixels of one value side by side
    s.tableColour = [tableSeed](int i) { return mix(tableSeed + std::uint32_t(i)) & 0xFFFFFF; };
    s.pixel = [pixelSeed, entries, run](int x, int y) {
        const std::uint32_t h = mix(pixelSeed ^ mix(std::uint32_t(x / run) * 0x10000u + std::uint32_t(y)));
        return entries ? h % entries : h & 0xFFFFFF;
    };
    return s;
}

} // namespace pixtest
