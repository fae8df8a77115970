#include "helpbmp/dib/Dib.h"
#include "BmpWriter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace pix;
using namespace pixtest;

namespace {

int load(const BmpLayout& layout, std::vector<std::uint8_t>& packed) {
    const auto bytes = makeBmp(layout);
    MemorySource src(bytes.data(), bytes.size());
    return readDib(src, packed);
}

int loadBytes(const std::vector<std::uint8_t>& bytes) {
    MemorySource src(bytes.data(), bytes.size());
    std::vector<std::uint8_t> packed;
    const int rc = readDib(src, packed);
    EXPECT_EQ(rc == kOk, !packed.empty());
    return rc;
}

// What a packed DIB shows, bottom row first, read as the system draws it:
// through the colour table, the colour masks (5-5-5 and 8-8-8 without
// them), or the runs of a compressed picture (runs of one index, ends of
// lines and the end, as BmpWriter writes them). Empty for bits it cannot
// read.
std::vector<std::uint32_t> shownPixels(const std::vector<std::uint8_t>& packed) {
    const InfoHeader h = headerOf(packed);
    const std::uint8_t* bits = packed.data() + bitsOffset(packed);
    const std::uint8_t* table = bits - h.biClrUsed * 4;
    const auto fromTable = [&](std::uint32_t i) {
        const std::uint8_t* e = table + 4 * i;
        return i < h.biClrUsed ? std::uint32_t(e[2] << 16 | e[1] << 8 | e[0]) : 0xBAD0000u;
    };
    const std::size_t width = std::size_t(h.biWidth);
    std::vector<std::uint32_t> out(width * std::size_t(h.biHeight));
    if (h.biCompression == kBiRle8 || h.biCompression == kBiRle4) {
        std::size_t x = 0, y = 0;
        for (const std::uint8_t *p = bits, *end = bits + h.biSizeImage; p + 1 < end; p += 2) {
            if (p[0] == 0 && p[1] == 1)
                return out;
            if (p[0] == 0 && p[1] == 0) {
                x = 0;
                ++y;
                continue;
            }
            for (int i = 0; i < p[0]; ++i, ++x) {
                if (x >= width || y >= std::size_t(h.biHeight))
                    return {};
                out[y * width + x] = fromTable(h.biCompression == kBiRle8 ? p[1] : i % 2 ? p[1] & 15 : p[1] >> 4);
            }
        }
        return {}; // no end
    }
    std::array<std::uint32_t, 3> masks{0xFF0000, 0x00FF00, 0x0000FF};
    if (h.biCompression == kBiBitFields)
        std::memcpy(masks.data(), packed.data() + h.biSize, sizeof masks);
    else if (h.biBitCount == 16)
        masks = {0x7C00, 0x03E0, 0x001F};
    const std::size_t rowBytes = (h.biBitCount * width + 31) / 32 * 4;
    for (std::size_t y = 0; y < std::size_t(h.biHeight); ++y) {
        const std::uint8_t* row = bits + y * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t bit = x * h.biBitCount;
            std::uint32_t v = 0;
            if (h.biBitCount <= 8) { // an index, the leftmost pixel in the high bits
                v = row[bit / 8] >> (8 - h.biBitCount - bit % 8) & ((1u << h.biBitCount) - 1);
                out[y * width + x] = fromTable(v);
            } else { // a colour under the masks, low byte first
                for (std::size_t i = h.biBitCount / 8; i-- > 0;)
                    v = v << 8 | row[bit / 8 + i];
                out[y * width + x] = unpackColour(v, masks);
            }
        }
    }
    return out;
}

std::string describe(const BmpLayout& s) {
    return "header " + std::to_string(s.headerSize) + ", " + std::to_string(s.bitCount) + " bits, compression " +
           std::to_string(s.compression) + (s.topDown ? ", top row first" : "") + ", " + std::to_string(s.width) +
           " x " + std::to_string(s.height) + ", biClrUsed " + std::to_string(s.colours) + ", bfSize " +
           std::to_string(s.fileSize) + (s.storeImageSize ? "" : ", no image size");
}

} // namespace

// Every form a bitmap file can take is read into the one packed form, and
// that shows what the file shows, pixel for pixel; its palette is its
// colour table, or the fixed cube for a picture of 16 bits and more.
TEST(Dib, EveryFormOfPictureShowsItsOwnColours) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        const BmpLayout s = anyPicture(seed);
        std::vector<std::uint8_t> packed;
        ASSERT_EQ(load(s, packed), kOk) << "seed " << seed << ": " << describe(s);
        const InfoHeader h = headerOf(packed);
        ASSERT_EQ(h.biSize, 40u) << seed;
        ASSERT_EQ(h.biWidth, s.width) << seed;
        ASSERT_EQ(h.biHeight, s.height) << seed;
        const std::vector<std::uint32_t> shown = shownPixels(packed);
        ASSERT_EQ(shown.size(), std::size_t(s.width * s.height)) << "seed " << seed << ": " << describe(s);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ASSERT_EQ(shown[std::size_t(y * s.width + x)], shownColour(s, x, y))
                    << "seed " << seed << ": " << describe(s) << ", pixel " << x << "," << y;
        EXPECT_EQ(paletteEntries(packed).size(), s.bitCount <= 8 ? std::size_t(tableEntriesOf(s)) : 256u) << seed;
    }
}

TEST(Dib, ColourCountFromBitDepthAndImageSizeComputed) {
    for (auto [bits, count] : {std::pair{1, 2u}, {4, 16u}, {8, 256u}, {24, 0u}}) {
        BmpLayout s;
        s.bitCount = bits;
        s.storeImageSize = false;
        std::vector<std::uint8_t> packed;
        ASSERT_EQ(load(s, packed), kOk) << bits;
        const InfoHeader h = headerOf(packed);
        EXPECT_EQ(h.biClrUsed, count) << bits;
        EXPECT_EQ(h.biSizeImage, std::uint32_t((bits * 4 + 31) / 32 * 4 * 2)) << bits;
    }
}

TEST(Dib, DamagedFilesAreInvalid) {
    const std::vector<std::uint8_t> good = makeBmp(BmpLayout{});
    auto bad = good;
    bad[0] = 'X';
    EXPECT_EQ(loadBytes(bad), kInvalidBitmap);
    EXPECT_EQ(loadBytes({good.begin(), good.begin() + 10}), kInvalidBitmap);     // short file header
    EXPECT_EQ(loadBytes({good.begin(), good.begin() + 40}), kInvalidBitmap);     // short info header
    EXPECT_EQ(loadBytes({good.begin(), good.begin() + 100}), kInvalidBitmap);    // short colour table
    EXPECT_EQ(loadBytes({good.begin(), good.end() - 1}), kInvalidBitmap);        // short bits
    bad = good;
    bad[14] = 16; // a header size no form has
    EXPECT_EQ(loadBytes(bad), kInvalidBitmap);

    // Compressions the depth does not allow, others not drawn here, and
    // compressed rows stored top row first.
    const auto compressed = [](int bits, std::uint32_t compression, std::int32_t height = 2) {
        BmpLayout c;
        c.bitCount = bits;
        auto b = makeBmp(c);
        std::memcpy(&b[22], &height, 4);
        std::memcpy(&b[30], &compression, 4);
        return b;
    };
    for (auto [bits, compression] : {std::pair{4, 1u}, {8, 2u}, {24, 3u}, {8, 3u}, {24, 4u}, {24, 5u}, {32, 6u}})
        EXPECT_EQ(loadBytes(compressed(bits, compression)), kInvalidBitmap) << bits << " " << compression;
    EXPECT_EQ(loadBytes(compressed(8, 1, -2)), kInvalidBitmap);
    EXPECT_EQ(loadBytes(compressed(8, 0, -2)), kOk);
    EXPECT_EQ(loadBytes(compressed(8, 0, INT32_MIN)), kInvalidBitmap);
    // Masks cut off behind the header; compressed bits shorter than their
    // image size; compressed bits without a size, beyond the limit.
    BmpLayout masked;
    masked.bitCount = 16;
    masked.compression = 3;
    masked.masks = {0xF800, 0x07E0, 0x001F};
    const auto maskedBytes = makeBmp(masked);
    EXPECT_EQ(loadBytes({maskedBytes.begin(), maskedBytes.begin() + 54 + 8}), kInvalidBitmap);
    BmpLayout rle;
    rle.compression = 1;
    rle.width = 300;
    rle.height = 5;
    const auto rleBytes = makeBmp(rle);
    EXPECT_EQ(loadBytes({rleBytes.begin(), rleBytes.end() - 1}), kInvalidBitmap);
    rle.storeImageSize = false;
    const auto unsized = makeBmp(rle);
    MemorySource unsizedSource(unsized.data(), unsized.size());
    std::vector<std::uint8_t> packed;
    EXPECT_EQ(readDib(unsizedSource, packed, 2000), kNoMemory);
    EXPECT_TRUE(packed.empty());

    // More than 256 colours would overrun the palette.
    BmpLayout many;
    many.bitCount = 24;
    many.colours = 300;
    many.tableEntries = 300;
    EXPECT_EQ(loadBytes(makeBmp(many)), kInvalidBitmap);

    // No pixels at all, or a size no memory holds.
    BmpLayout empty;
    empty.width = 0;
    EXPECT_EQ(loadBytes(makeBmp(empty)), kInvalidBitmap);
    BmpLayout huge;
    huge.bitCount = 24;
    auto bytes = makeBmp(huge);
    bytes[18] = 0xff;
    bytes[19] = 0xff;
    bytes[20] = 0xff; // width 16 million
    bytes[22] = 0xff;
    bytes[23] = 0xff; // height 65535
    EXPECT_EQ(loadBytes(bytes), kNoMemory);

    // Sizes whose product wraps in 64 bits, with a bit count no bitmap has
    // (49477 x 12,312,736 x 242,243,305 once came to 4 bytes), or with a
    // real one at the largest width; and the depths the format leaves out.
    const auto withHeader = [](std::uint16_t bits, std::int32_t width, std::int32_t height) {
        auto b = makeBmp(BmpLayout{});
        std::memcpy(&b[18], &width, 4);
        std::memcpy(&b[22], &height, 4);
        std::memcpy(&b[28], &bits, 2);
        return b;
    };
    EXPECT_EQ(loadBytes(withHeader(49477, 12312736, 242243305)), kInvalidBitmap);
    EXPECT_EQ(loadBytes(withHeader(32, 0x7fffffff, 0x7fffffff)), kNoMemory);
    EXPECT_EQ(loadBytes(withHeader(1, 0x7fffffff, 2)), kNoMemory);
    for (std::uint16_t bits : {0, 2, 3, 7, 12, 33, 64, 0xffff})
        EXPECT_EQ(loadBytes(withHeader(bits, 4, 2)), kInvalidBitmap) << bits;
    InfoHeader flat{};
    flat.biWidth = 0x7fffffff;
    flat.biHeight = 1;
    flat.biXPelsPerMeter = 1;
    EXPECT_EQ(displaySize(flat, 96, 96).cx, INT32_MAX);
}

TEST(Dib, SmallImageSizeInHeaderStillLeavesRoomForAllBits) {
    BmpLayout s;
    s.width = 16;
    s.height = 16;
    auto bytes = makeBmp(s);
    bytes[34] = 8; // biSizeImage 8 instead of 256
    bytes[35] = 0;
    MemorySource src(bytes.data(), bytes.size());
    std::vector<std::uint8_t> packed;
    ASSERT_EQ(readDib(src, packed), kOk);
    EXPECT_GE(packed.size(), bitsOffset(packed) + 256);
}

TEST(Dib, DisplaySizeFollowsThePicturesResolution) {
    InfoHeader h{};
    h.biWidth = 300;
    h.biHeight = 100;
    h.biXPelsPerMeter = 3780;
    EXPECT_EQ(displaySize(h, 96, 96).cx, 298);
    EXPECT_EQ(displaySize(h, 96, 96).cy, 100);
    h.biXPelsPerMeter = 0;
    EXPECT_EQ(displaySize(h, 96, 96).cx, 300);
    EXPECT_EQ(displaySize(h, 120, 120).cx, 375);
}

TEST(Dib, PaletteFromTableOrFixedCube) {
    BmpLayout four;
    four.bitCount = 4;
    four.tableColour = [](int i) { return std::uint32_t(0x102030 + i); };
    std::vector<std::uint8_t> packed;
    ASSERT_EQ(load(four, packed), kOk);
    auto entries = paletteEntries(packed);
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[5].red, 0x10);
    EXPECT_EQ(entries[5].green, 0x20);
    EXPECT_EQ(entries[5].blue, 0x35);

    BmpLayout rgb;
    rgb.bitCount = 24;
    ASSERT_EQ(load(rgb, packed), kOk);
    entries = paletteEntries(packed);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_EQ(entries[9].red, 32);
    EXPECT_EQ(entries[9].green, 32);
    EXPECT_EQ(entries[9].blue, 0);
    EXPECT_EQ(entries[255].blue, 192);

    // A table behind the colour masks is the palette of a 16-bit picture.
    BmpLayout high;
    high.bitCount = 16;
    high.compression = 3;
    high.masks = {0xF800, 0x07E0, 0x001F};
    high.colours = 3;
    high.tableColour = [](int i) { return std::uint32_t(0x102030 + i); };
    ASSERT_EQ(load(high, packed), kOk);
    entries = paletteEntries(packed);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].blue, 0x32);
    EXPECT_EQ(bitsOffset(packed), 40u + 12 + 3 * 4);
}

TEST(Dib, DiskNamesRelativeToTheHelpFile) {
    EXPECT_EQ(resolveDiskName("pictures\\logo.bmp", "C:\\Help\\guide.hlp"), "C:\\Help\\pictures\\logo.bmp");
    EXPECT_EQ(resolveDiskName("C:\\logo.bmp", "C:\\Help\\guide.hlp"), "C:\\logo.bmp");
    EXPECT_EQ(resolveDiskName("/pics/a.bmp", "C:\\Help\\guide.hlp"), "/pics/a.bmp");
    EXPECT_EQ(resolveDiskName("a.bmp", "/srv/help/guide.hlp"), "/srv/help/a.bmp");
    EXPECT_EQ(resolveDiskName("a.bmp", "guide.hlp"), "a.bmp");
}

TEST(Dib, FilesOnDisk) {
    const std::string path = ::testing::TempDir() + "pix_disk.bmp";
    const auto bytes = makeBmp(BmpLayout{});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    auto src = FileSource::open(path);
    ASSERT_TRUE(src);
    std::vector<std::uint8_t> packed;
    EXPECT_EQ(readDib(*src, packed), kOk);
    EXPECT_FALSE(FileSource::open(path + ".missing"));
    std::remove(path.c_str());
}
