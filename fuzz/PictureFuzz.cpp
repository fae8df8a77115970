// The help extension's picture reader: any file is read or refused without
// fault, and a picture read holds all the bits its header says are drawn.
#include "FuzzSupport.h"
#include "helpbmp/dib/Dib.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pix::MemorySource source(data, size);
    std::vector<std::uint8_t> packed;
    // A smaller limit than the DLL's keeps each run fast; the sums are the same.
    const int rc = pix::readDib(source, packed, 1u << 20);
    if (rc != pix::kOk) {
        PLAX_FUZZ_CHECK(packed.empty());
        return 0;
    }
    // One packed form whatever the file's: the 40-byte header, rows bottom
    // first, a compression drawn here.
    const pix::InfoHeader h = pix::headerOf(packed);
    PLAX_FUZZ_CHECK(h.biSize == sizeof(pix::InfoHeader) && h.biWidth > 0 && h.biHeight > 0);
    PLAX_FUZZ_CHECK(h.biCompression <= pix::kBiBitFields);
    // Every row of uncompressed bits, compressed ones as far as their size.
    const std::uint64_t rowBytes = (std::uint64_t(h.biBitCount) * std::uint64_t(h.biWidth) + 31) / 32 * 4;
    const std::uint64_t bits = std::max<std::uint64_t>(rowBytes * std::uint64_t(h.biHeight), h.biSizeImage);
    PLAX_FUZZ_CHECK(pix::bitsOffset(packed) + bits <= packed.size());
    PLAX_FUZZ_CHECK(pix::paletteEntries(packed).size() <= pix::kMaxColours);
    pix::displaySize(h, 96, 96);
    return 0;
}
