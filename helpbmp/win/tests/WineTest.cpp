// Plays the help viewer and the help-authoring tool against PIX256W.dll:
// loads it, hands it the viewer's file callbacks, creates embedded windows
// and drives the authoring dialog. Prints each failed check; the exit code
// is the number of failures.
#include "../HelpViewer.h"
#include "../resource.h"
#include "helpbmp/dib/Authoring.h"
#include "helpbmp/tests/BmpWriter.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace pixw;

namespace {

// Count of failed checks; main returns it as the exit code.
int g_failures = 0;

// An export of the DLL as a function of its own type.
template <typename F>
F exported(HMODULE dll, const char* name) {
    // Null when the export is missing, which is why main checks every export before any test calls
    // one.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// Prints the failed expression with its file and line and counts it, then lets the test go on.
#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("FAILED %s:%d: %s\n", __FILE__, __LINE__, #cond);                                              \
            ++g_failures;                                                                                              \
        }                                                                                                              \
    } while (0)
// Each side is evaluated once and printed as long long, so handles, sizes and COLORREFs all print
// as numbers.
#define CHECK_EQ(a, b)                                                                                                 \
    do {                                                                                                               \
        const auto va = (a);                                                                                           \
        const auto vb = (b);                                                                                           \
        if (!(va == vb)) {                                                                                             \
            std::printf("FAILED %s:%d: %s == %s (%lld vs %lld)\n", __FILE__, __LINE__, #a, #b, (long long)va,          \
                        (long long)vb);                                                                                \
            ++g_failures;                                                                                              \
        }                                                                                                              \
    } while (0)

// ---- the viewer's help file system: baggage files kept in memory ----

std::map<std::string, std::vector<std::uint8_t>> g_baggage;
// Every name asked for, in order and including failed tries, so the tests can check the
// three-spelling lookup.
std::vector<std::string> g_opened; // names asked of HfOpenHfs
std::string g_helpPath;

// A read position into one baggage vector; the handle is a heap pointer that RcCloseHf deletes.
struct OpenFile {
    const std::vector<std::uint8_t>* bytes;
    long pos;
};

// Any help file system "opens" as the non-null handle 1, and there is nothing to close.
HANDLE WINAPI HfsOpenSz(LPSTR, BYTE) { return reinterpret_cast<HANDLE>(1); }
WORD WINAPI RcCloseHfs(HANDLE) { return 0; }
// The map lookup is exact and case-sensitive, so a picture stored as "LOGO.BMP" is found only on
// the upper-case try.
HANDLE WINAPI HfOpenHfs(HANDLE, LPSTR name, BYTE) {
    g_opened.push_back(name);
    const auto it = g_baggage.find(name);
    return it == g_baggage.end() ? nullptr : reinterpret_cast<HANDLE>(new OpenFile{&it->second, 0});
}
WORD WINAPI RcCloseHf(HANDLE hf) {
    delete reinterpret_cast<OpenFile*>(hf);
    return 0;
}
LONG WINAPI LcbReadHf(HANDLE hf, LPVOID buffer, LONG count) {
    auto* f = reinterpret_cast<OpenFile*>(hf);
    // Clamps to the bytes left and never goes below zero: a 100-byte file at position 90 asked for
    // 40 bytes gives 10.
    const long n = std::max(0L, std::min(long(count), long(f->bytes->size()) - f->pos));
    std::memcpy(buffer, f->bytes->data() + f->pos, std::size_t(n));
    f->pos += n;
    return n;
}
LONG WINAPI LSeekHf(HANDLE hf, LONG offset, WORD origin) {
    auto* f = reinterpret_cast<OpenFile*>(hf);
    // Origin 1 is relative to the current position and any other origin is absolute. Negative
    // positions and positions past the end give -1 and leave the position unchanged; the exact end
    // is allowed.
    const long to = origin == 1 ? f->pos + offset : offset;
    if (to < 0 || to > long(f->bytes->size()))
        return -1;
    f->pos = to;
    return to;
}
LONG_PTR WINAPI GetInfo(WORD what, HWND) {
    // Only GI_HPATH is answered, and the pointer stays valid while g_helpPath is unchanged.
    return what == GI_HPATH ? reinterpret_cast<LONG_PTR>(g_helpPath.c_str()) : 0;
}

// ---- pictures ----

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// 300 × 100, 8 bits, 3780 pixels per metre across: left half red, right half blue.
std::vector<std::uint8_t> logoBmp() {
    pixtest::BmpLayout s;
    s.width = 300;
    s.height = 100;
    s.bitCount = 8;
    s.colours = 3;
    s.xPelsPerMeter = 3780;
    // Table index 0 is red, 1 is blue, and any other index is white; columns 0 to 149 use index 0.
    s.tableColour = [](int i) { return i == 0 ? kRed : i == 1 ? kBlue : kWhite; };
    s.pixel = [](int x, int) { return std::uint32_t(x < 150 ? 0 : 1); };
    return pixtest::makeBmp(s);
}

std::vector<std::uint8_t> fourBitBmp() {
    // Only the size and depth are set; the viewer tests use this picture only for its palette
    // size.
    pixtest::BmpLayout s;
    s.width = 16;
    s.height = 8;
    s.bitCount = 4;
    return pixtest::makeBmp(s);
}

std::vector<std::uint8_t> rgbBmp() {
    pixtest::BmpLayout s;
    s.width = 40;
    s.height = 20;
    s.bitCount = 24;
    // Every pixel is red, with no colour table set.
    s.pixel = [](int, int) { return kRed; };
    return pixtest::makeBmp(s);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // A file that cannot be written counts as a failure instead of stopping the run.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// ---- the viewer's window ----

UINT g_parentMouseMessage = 0;
LPARAM g_parentMousePoint = 0;

// Answers EWM_ASKPALETTE with 0, so embedded windows draw with their own palettes, and records the
// last message in the mouse range together with its point.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EWM_ASKPALETTE)
        return 0;
    if (msg >= WM_MOUSEFIRST && msg <= 0x209) {
        g_parentMouseMessage = msg;
        g_parentMousePoint = lParam;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND g_parent = nullptr;

// The window sits at (20,30) in the parent, which is the offset the forwarded-mouse check relies
// on. It is null when the window procedure refuses the record.
HWND embed(const char* author, WORD major = 0) {
    CreateInfo info{major, 0, const_cast<LPSTR>(g_helpPath.c_str()), const_cast<LPSTR>(author)};
    return CreateWindowA("PIX256W", "", WS_CHILD | WS_VISIBLE, 20, 30, 320, 120, g_parent, nullptr,
                         GetModuleHandleA(nullptr), &info);
}

POINT sizeOf(HWND w) {
    // Starts at -1,-1 so that a query the window leaves unanswered shows in the check.
    POINT p{-1, -1};
    SendMessageA(w, EWM_QUERYSIZE, 0, reinterpret_cast<LPARAM>(&p));
    return p;
}

int paletteCount(HWND w) {
    auto pal = reinterpret_cast<HPALETTE>(SendMessageA(w, EWM_ASKPALETTE, 0, 0));
    // GetPaletteEntries with a zero count returns the number of entries in the palette.
    return pal ? int(GetPaletteEntries(pal, 0, 0, nullptr)) : 0;
}

void viewerTests(HMODULE dll, const std::string& folder) {
    auto handler = exported<decltype(&LDLLHandler)>(dll, "LDLLHandler");
    // A message code the handler does not know, such as 77, must be answered with 0.
    CHECK_EQ(handler(DW_WHATMSG, 0, 0), 16L);
    void* table[HE_TableSize] = {};
    table[HE_HfsOpenSz] = reinterpret_cast<void*>(&HfsOpenSz);
    table[HE_RcCloseHfs] = reinterpret_cast<void*>(&RcCloseHfs);
    table[HE_HfOpenHfs] = reinterpret_cast<void*>(&HfOpenHfs);
    table[HE_RcCloseHf] = reinterpret_cast<void*>(&RcCloseHf);
    table[HE_LcbReadHf] = reinterpret_cast<void*>(&LcbReadHf);
    table[HE_LSeekHf] = reinterpret_cast<void*>(&LSeekHf);
    table[HE_GetInfo] = reinterpret_cast<void*>(&GetInfo);
    CHECK_EQ(handler(DW_CALLBACKS, reinterpret_cast<LPARAM>(table), 0), 0L);
    CHECK_EQ(handler(77, 0, 0), 0L);

    // Relative disk names in these tests are written under the folder that holds this help path.
    g_helpPath = folder + "guide.hlp";
    CreateDirectoryA((folder + "pictures").c_str(), nullptr);
    writeFile(folder + "pictures\\logo.bmp", logoBmp());
    writeFile(folder + "four.bmp", fourBitBmp());
    writeFile(folder + "rgb.bmp", rgbBmp());
    // A short file that does not start like a bitmap, which the tests expect to be refused.
    writeFile(folder + "bad.bmp", {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0});
    // Stored only under the upper-case name, so an embed of "Logo.bmp" needs all three tries.
    g_baggage["LOGO.BMP"] = logoBmp();

    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PixTestViewer";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    g_parent = CreateWindowA("PixTestViewer", "viewer", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             wc.hInstance, nullptr);
    CHECK(g_parent != nullptr);

    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    // A picture on disk relative to the help file, asked for its size before any paint.
    HWND logo = embed("*pictures\\logo.bmp");
    CHECK(logo != nullptr);
    POINT size = sizeOf(logo);
    // At 96 dots per inch: 300*96/127 = 226, 226*5000 = 1,130,000, and 1,130,000/3780 = 298. The
    // integer divisions happen in this order, and the height at 96 is 100.
    CHECK_EQ(size.x, LONG(300 * dpiX / 127 * 5000 / 3780));
    CHECK_EQ(size.y, LONG(100 * dpiY / 96));
    CHECK_EQ(paletteCount(logo), 3);

    // The same picture as baggage: the name is tried as given, in lower and in upper case.
    g_opened.clear();
    HWND bag = embed("Logo.bmp");
    size = sizeOf(bag);
    CHECK_EQ(size.y, LONG(100 * dpiY / 96));
    CHECK_EQ(g_opened.size(), std::size_t(3));
    if (g_opened.size() == 3) {
        CHECK(g_opened[0] == "Logo.bmp");
        CHECK(g_opened[1] == "logo.bmp");
        CHECK(g_opened[2] == "LOGO.BMP");
    }
    HWND missing = embed("none.bmp");
    // A baggage name that is not found falls back to the default width of three inches.
    CHECK_EQ(sizeOf(missing).x, LONG(3 * dpiX));

    // Palettes: 16 entries for 4 bits, the fixed cube for 24 bits.
    HWND four = embed("*four.bmp");
    CHECK_EQ(paletteCount(four), 16);
    // The absolute path after the star is used as given, without resolving it against the help
    // folder.
    const std::string rgbPath = "*" + folder + "rgb.bmp";
    HWND rgb = embed(rgbPath.c_str());
    auto cube = reinterpret_cast<HPALETTE>(SendMessageA(rgb, EWM_ASKPALETTE, 0, 0));
    CHECK(cube != nullptr);
    if (cube) {
        CHECK_EQ(int(GetPaletteEntries(cube, 0, 0, nullptr)), 256);
        PALETTEENTRY e{};
        GetPaletteEntries(cube, 9, 1, &e);
        // Checks one entry of the fixed 256-entry table given for 24-bit pictures.
        CHECK(e.peRed == 32 && e.peGreen == 32 && e.peBlue == 0);
    }

    // Not a bitmap: the default size of three inches by one, nothing rendered.
    HWND bad = embed("*bad.bmp");
    CHECK_EQ(sizeOf(bad).x, LONG(3 * dpiX));
    CHECK_EQ(sizeOf(bad).y, LONG(dpiY));
    CHECK_EQ(paletteCount(bad), 0);

    // The render request gives a bitmap of the picture's own size and colours.
    HDC dc = GetDC(g_parent);
    // Only the hdc member of the request is read by the window procedure.
    RenderRequest request{0, 0, dc};
    auto rendered = reinterpret_cast<HBITMAP>(SendMessageA(logo, EWM_RENDER, CF_BITMAP, reinterpret_cast<LPARAM>(&request)));
    CHECK(rendered != nullptr);
    if (rendered) {
        BITMAP bm{};
        GetObjectA(rendered, sizeof bm, &bm);
        CHECK_EQ(bm.bmWidth, LONG(300));
        CHECK_EQ(bm.bmHeight, LONG(100));
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, rendered);
        // x=10 falls in the red left half and x=290 in the blue right half of the 300-pixel
        // picture.
        CHECK_EQ(GetPixel(mem, 10, 10), COLORREF(RGB(255, 0, 0)));
        CHECK_EQ(GetPixel(mem, 290, 90), COLORREF(RGB(0, 0, 255)));
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(rendered);
    }
    // A picture that cannot be loaded renders nothing, and any format other than CF_BITMAP is
    // refused.
    CHECK(SendMessageA(bad, EWM_RENDER, CF_BITMAP, reinterpret_cast<LPARAM>(&request)) == 0);
    CHECK(SendMessageA(logo, EWM_RENDER, CF_TEXT, reinterpret_cast<LPARAM>(&request)) == 0);
    ReleaseDC(g_parent, dc);

    // Painting: first from the picture, then from the cached bitmap.
    for (int round = 0; round < 2; ++round) {
        InvalidateRect(logo, nullptr, TRUE);
        UpdateWindow(logo);
        HDC wdc = GetDC(logo);
        CHECK_EQ(GetPixel(wdc, 5, 5), COLORREF(RGB(255, 0, 0)));
        CHECK_EQ(GetPixel(wdc, 280, 50), COLORREF(RGB(0, 0, 255)));
        ReleaseDC(logo, wdc);
    }
    InvalidateRect(bad, nullptr, TRUE);
    UpdateWindow(bad); // draws its error text
    CHECK_EQ(SendMessageA(logo, WM_QUERYNEWPALETTE, 0, 0), LRESULT(0));
    CHECK_EQ(SendMessageA(logo, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(g_parent), 0), LRESULT(0));

    // Mouse messages reach the viewer only once forwarding is switched on.
    SendMessageA(logo, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    CHECK_EQ(g_parentMouseMessage, UINT(0));
    SendMessageA(logo, EWM_FORWARDMOUSE, 0, 0);
    SendMessageA(logo, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6));
    CHECK_EQ(g_parentMouseMessage, UINT(WM_LBUTTONDOWN));
    // The point (5,6) in a child placed at (20,30) reaches the parent as (25,36).
    CHECK_EQ(LOWORD(g_parentMousePoint), WORD(25));
    CHECK_EQ(HIWORD(g_parentMousePoint), WORD(36));

    // A creation record of another version is refused.
    CHECK(embed("*four.bmp", 1) == nullptr);

    // Destroying the windows frees each one's data, picture and cache.
    for (HWND w : {logo, bag, missing, four, rgb, bad})
        DestroyWindow(w);
}

// ---- pictures of every form ----

// 64 × 32, left half red and right half blue (through a two-colour table
// at 8 bits and less), in the form `s` gives.
std::vector<std::uint8_t> halvesBmp(pixtest::BmpLayout s) {
    s.width = 64;
    s.height = 32;
    s.pixel = [](int x, int) { return x < 32 ? kRed : kBlue; };
    // Up to 8 bits, the pixels hold indices into a two-entry red and blue table instead of
    // colours.
    if (s.bitCount <= 8) {
        s.colours = s.headerSize == 12 ? 0 : 2;
        s.tableColour = [](int i) { return i == 0 ? kRed : kBlue; };
        s.pixel = [](int x, int) { return std::uint32_t(x < 32 ? 0 : 1); };
    }
    return pixtest::makeBmp(s);
}

// The picture of window `w` as the viewer's render request gives it, into a
// device context of 32 bits a pixel: its pixels as 0xRRGGBB, bottom row
// first; empty when no bitmap of that size came.
std::vector<std::uint32_t> renderedPixels(HWND w, int width, int height) {
    // The DIB section selected into the DC makes CreateCompatibleBitmap inside the DLL return a
    // 32-bit bitmap, whatever the screen's depth.
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* unused = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP deep = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &unused, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, deep);
    RenderRequest request{0, 0, dc};
    auto rendered =
        reinterpret_cast<HBITMAP>(SendMessageA(w, EWM_RENDER, CF_BITMAP, reinterpret_cast<LPARAM>(&request)));
    std::vector<std::uint32_t> out;
    if (rendered) {
        // The same BITMAPINFO is reused for the read, and its positive height gives rows bottom
        // first.
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = height;
        out.resize(std::size_t(width * height));
        // GetDIBits returns the number of lines copied; any shortfall is treated as nothing
        // rendered.
        if (GetDIBits(dc, rendered, 0, UINT(height), out.data(), &bi, DIB_RGB_COLORS) != height)
            out.clear();
        DeleteObject(rendered);
    }
    SelectObject(dc, old);
    DeleteObject(deep);
    DeleteDC(dc);
    for (std::uint32_t& p : out)
        p &= 0xFFFFFF;
    return out;
}

// Each channel as the picture shows it, up to one step of a channel its
// masks keep narrower than 8 bits (the system may widen such a channel by
// shifting it or by repeating its bits).
bool nearColour(std::uint32_t got, std::uint32_t want, const pixtest::BmpLayout& s) {
    const auto masks = pixtest::pixelMasks(s);
    for (int c = 0; c < 3; ++c) {
        // Only 16- and 32-bit pictures have masks, so other depths compare all 8 bits exactly.
        const int width = s.bitCount == 16 || s.bitCount == 32 ? pixtest::maskWidth(masks[std::size_t(c)]) : 8;
        // A 5-bit channel allows a difference of 8 and a 6-bit channel 4, so red 0xF8 against 0xFF
        // (a difference of 7) passes.
        const int step = width >= 8 ? 0 : 256 >> width;
        // c=0 is red (shift 16), 1 is green and 2 is blue.
        const int a = int(got >> (16 - 8 * c) & 0xff), b = int(want >> (16 - 8 * c) & 0xff);
        if (std::abs(a - b) > step)
            return false;
    }
    return true;
}

void formTests(const std::string& folder) {
    // The forms in a help window, painted, read from disk and (the last)
    // from the help file.
    const std::pair<const char*, pixtest::BmpLayout> halves[] = {
        {"16 bits, masks 5-6-5", {.bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}}},
        {"16 bits, masks 5-5-5", {.bitCount = 16, .compression = 3, .masks = {0x7C00, 0x03E0, 0x001F}}},
        {"32 bits, masks", {.bitCount = 32, .compression = 3, .masks = {0xFF0000, 0x00FF00, 0x0000FF}}},
        {"8 bits, RLE8", {.bitCount = 8, .compression = 1}},
        {"4 bits, RLE4", {.bitCount = 4, .compression = 2}},
        {"8 bits, 124-byte header", {.bitCount = 8, .headerSize = 124}},
        {"4 bits, 12-byte header", {.bitCount = 4, .headerSize = 12}},
        {"24 bits, top row first", {.bitCount = 24, .topDown = true}},
        {"24 bits, bfSize 60", {.bitCount = 24, .fileSize = 60}},
    };
    for (std::size_t i = 0; i < std::size(halves); ++i) {
        const auto& [form, layout] = halves[i];
        // The last form is stored as baggage and embedded without a star; all the others go to
        // disk with one.
        const bool last = i + 1 == std::size(halves);
        const std::string name = "halves" + std::to_string(i) + ".bmp";
        if (last)
            g_baggage[name] = halvesBmp(layout);
        else
            writeFile(folder + name, halvesBmp(layout));
        // On a white page: a picture not drawn leaves no colours of the one before.
        InvalidateRect(g_parent, nullptr, TRUE);
        UpdateWindow(g_parent);
        HWND w = embed((last ? name : "*" + name).c_str());
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        HDC wdc = GetDC(w);
        const COLORREF left = GetPixel(wdc, 10, 10), right = GetPixel(wdc, 50, 20);
        ReleaseDC(w, wdc);
        if (left != RGB(255, 0, 0) || right != RGB(0, 0, 255)) {
            std::printf("FAILED %s: painted %06lx and %06lx, not red and blue\n", form, left, right);
            ++g_failures;
        }
        DestroyWindow(w);
    }

    // Every form the format allows, drawn through the render request.
    const DWORD start = GetTickCount();
    const std::uint32_t forms = 300;
    // Each seed gives a reproducible layout, so a failing seed can be run again by itself.
    for (std::uint32_t seed = 0; seed < forms; ++seed) {
        const pixtest::BmpLayout s = pixtest::anyPicture(seed);
        const std::string name = "form" + std::to_string(seed) + ".bmp";
        writeFile(folder + name, pixtest::makeBmp(s));
        HWND w = embed(("*" + name).c_str());
        const std::vector<std::uint32_t> shown = renderedPixels(w, s.width, s.height);
        DestroyWindow(w);
        int wrong = 0;
        std::uint32_t first = 0, want = 0;
        // An empty result skips the comparison and is reported as nothing rendered.
        for (int y = 0; !shown.empty() && y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint32_t got = shown[std::size_t(y * s.width + x)];
                // wrong++ == 0 keeps only the first wrong pixel and its expected colour for the
                // report, while counting all of them.
                if (!nearColour(got, pixtest::shownColour(s, x, y), s) && wrong++ == 0) {
                    first = got;
                    want = pixtest::shownColour(s, x, y);
                }
            }
        if (shown.empty() || wrong) {
            std::printf("FAILED seed %u (header %d, %d bits, compression %u%s, %d x %d, bfSize %lld): %s%d pixels "
                        "wrong, the first %06x for %06x\n",
                        seed, s.headerSize, s.bitCount, s.compression, s.topDown ? ", top row first" : "", s.width,
                        s.height, (long long)s.fileSize, shown.empty() ? "nothing rendered; " : "", wrong, first,
                        want);
            ++g_failures;
        }
    }
    std::printf("  %u pictures of every form: %lu ms\n", forms, GetTickCount() - start);
}

// ---- the authoring tool ----

std::vector<std::string> g_toolBaggage;
std::vector<std::string> g_added;
std::string g_projectFolder;

LONG_PTR WINAPI ToolCallback(LONG code, LONG_PTR a, LONG_PTR b) {
    // Code 3 gives the first baggage name and code 4 the name at index b, each returning index
    // plus one, or 0 past the end. Code 7 records the added file, and codes 11 and 13 copy the
    // project folder into a.
    switch (code) {
    case 0:
        return 0x20000;
    case 2:
        return 64;
    case 3:
    case 4: {
        const std::size_t i = code == 3 ? 0 : std::size_t(b);
        if (i >= g_toolBaggage.size())
            return 0;
        std::strcpy(reinterpret_cast<char*>(a), g_toolBaggage[i].c_str());
        return LONG_PTR(i + 1);
    }
    case 7:
        g_added.push_back(reinterpret_cast<const char*>(a));
        return 1;
    case 9:
        // The viewer window made by viewerTests, so authoringTests must run after it.
        return reinterpret_cast<LONG_PTR>(g_parent);
    case 11:
        std::strcpy(reinterpret_cast<char*>(a), g_projectFolder.c_str());
        return 0;
    case 13:
        std::strcpy(reinterpret_cast<char*>(a), g_projectFolder.c_str());
        return 0;
    default:
        return 0;
    }
}

// Steps run from a timer while the dialog (or a box over it) is open. Each
// step waits until its window is there.
struct Step {
    // The authoring dialog is told from a box by its IDC_NAME control; file dialogs count as
    // boxes.
    bool wantsMessageBox; // a box over the dialog rather than the dialog
    std::function<void(HWND)> run;
};
std::vector<Step> g_steps;
std::size_t g_nextStep = 0;

HWND g_found = nullptr;
BOOL CALLBACK findDialog(HWND w, LPARAM wantsBox) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Only visible windows of the standard dialog class count, and the enumeration stops at the
    // first match.
    if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(w))
        return TRUE;
    const bool isBox = GetDlgItem(w, IDC_NAME) == nullptr;
    if (isBox == (wantsBox != 0)) {
        g_found = w;
        return FALSE;
    }
    return TRUE;
}

// Re-entered when a step opens a box of its own: the step is counted as
// taken before it runs, so the next tick goes on with the next step.
void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_nextStep >= g_steps.size())
        return;
    g_found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, g_steps[g_nextStep].wantsMessageBox);
    // No matching window yet: the step is retried on the next tick.
    if (!g_found)
        return;
    const Step step = g_steps[g_nextStep++];
    step.run(g_found);
}

// Posted rather than sent, so the step returns before the dialog acts and any box it opens comes
// up under the timer loop.
void click(HWND dlg, int id) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id))); }

std::string itemText(HWND dlg, int id) {
    char buf[300] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

decltype(&QM_Edit) g_edit = nullptr;

// Timer callbacks run from the modal loop inside QM_Edit, which is how the steps reach the dialog.
// Afterwards every step must have run, and the return code is passed back.
int runEdit(std::vector<Step> steps, WORD& placement, char* buffer, int size) {
    g_steps = std::move(steps);
    g_nextStep = 0;
    const DWORD start = GetTickCount();
    // A timer with no window calls onTimer every 30 ms through the thread's message dispatch.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, onTimer);
    const int rc = g_edit(&placement, buffer, size, ToolCallback);
    KillTimer(nullptr, timer);
    std::printf("  dialog round: %zu steps, %lu ms\n", g_nextStep, GetTickCount() - start);
    CHECK_EQ(g_nextStep, g_steps.size());
    return rc;
}

void authoringTests(HMODULE dll, const std::string& folder) {
    auto functions = exported<decltype(&QM_Functions)>(dll, "QM_Functions");
    g_edit = exported<decltype(&QM_Edit)>(dll, "QM_Edit");
    CHECK_EQ(functions(), 3L);
    g_toolBaggage = {"LOGO.BMP", "Second.BMP"};
    g_projectFolder = folder;
    // Removes the trailing backslash left by folder.
    g_projectFolder.pop_back(); // without its trailing separator

    // A disk name, kept as a disk name (No), placed right.
    char buffer[300] = "OLDDLL\0old.bmp";
    WORD placement = 1;
    int rc = runEdit({{false,
                       [](HWND dlg) {
                           // The tool's two baggage names are listed lower-cased, so "LOGO.BMP"
                           // appears as "logo.bmp".
                           CHECK_EQ(SendDlgItemMessageA(dlg, IDC_BAGGAGE, LB_GETCOUNT, 0, 0), LRESULT(2));
                           char first[64] = "";
                           SendDlgItemMessageA(dlg, IDC_BAGGAGE, LB_GETTEXT, 0, LPARAM(first));
                           CHECK(std::string(first) == "logo.bmp");
                           CHECK(itemText(dlg, IDC_NAME) == "old.bmp");
                           // The test expects placement 1 to show as IDC_LEFT, and IDC_RIGHT to
                           // come back as placement 2.
                           CHECK(IsDlgButtonChecked(dlg, IDC_LEFT) == BST_CHECKED);
                           CHECK(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                           CHECK(!IsWindowEnabled(GetDlgItem(dlg, IDC_ADD)));
                           SetDlgItemTextA(dlg, IDC_NAME, "*pictures\\logo.bmp");
                           CHECK(IsWindowEnabled(GetDlgItem(dlg, IDC_ADD)));
                           // The sample shows the picture fitted into the frame: red left, blue right.
                           HWND sample = GetDlgItem(dlg, IDC_SAMPLE);
                           RECT r{};
                           GetClientRect(sample, &r);
                           // 298 by 100 is the displayed size worked out above at 96 dots per
                           // inch; the quarter and three-quarter points of the fitted frame fall
                           // in the red and blue halves.
                           const pix::Placement fit = pix::fitPreview(r.right, r.bottom, 298, 100);
                           HDC sdc = GetDC(sample);
                           CHECK_EQ(GetPixel(sdc, fit.x + fit.cx / 4, fit.y + fit.cy / 2), COLORREF(RGB(255, 0, 0)));
                           CHECK_EQ(GetPixel(sdc, fit.x + fit.cx * 3 / 4, fit.y + fit.cy / 2), COLORREF(RGB(0, 0, 255)));
                           ReleaseDC(sample, sdc);
                           SetDlgItemTextA(dlg, IDC_NAME, "*");
                           // A bare star carries no name, so OK is disabled.
                           CHECK(!IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                           SetDlgItemTextA(dlg, IDC_NAME, "*pictures\\logo.bmp");
                           CheckRadioButton(dlg, IDC_CHARACTER, IDC_RIGHT, IDC_RIGHT);
                           click(dlg, IDOK);
                       }},
                      {true, [](HWND box) { PostMessageA(box, WM_COMMAND, IDNO, 0); }}},
                     placement, buffer, sizeof buffer);
    CHECK_EQ(rc, 1);
    CHECK_EQ(placement, WORD(2));
    CHECK(std::strcmp(buffer, "PIX256W") == 0);
    CHECK(std::strcmp(buffer + 8, "*pictures\\logo.bmp") == 0);

    // Yes makes it baggage: the tool is asked to add the file, the baggage name comes back.
    g_added.clear();
    rc = runEdit({{false,
                   [](HWND dlg) {
                       SetDlgItemTextA(dlg, IDC_NAME, "*c:\\elsewhere\\A Long Picture Name.bmp");
                       click(dlg, IDOK);
                   }},
                  {true, [](HWND box) { PostMessageA(box, WM_COMMAND, IDYES, 0); }}},
                 placement, buffer, sizeof buffer);
    CHECK_EQ(rc, 1);
    CHECK_EQ(g_added.size(), std::size_t(1));
    // With Yes, the name returns without its folder or star after exactly one add request to the
    // tool.
    CHECK(std::strcmp(buffer + 8, "A Long Picture Name.bmp") == 0);

    // A baggage name from the list into a buffer too small for it: 5, buffer unchanged.
    char small[12] = "PIX256W\0ab";
    rc = runEdit({{false,
                   [](HWND dlg) {
                       SendDlgItemMessageA(dlg, IDC_BAGGAGE, LB_SETCURSEL, 1, 0);
                       // LB_SETCURSEL sends no notification, so the selection change is sent by
                       // hand.
                       SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_BAGGAGE, LBN_SELCHANGE),
                                    LPARAM(GetDlgItem(dlg, IDC_BAGGAGE)));
                       CHECK(itemText(dlg, IDC_NAME) == "second.bmp");
                       click(dlg, IDOK);
                   }}},
                 placement, small, sizeof small);
    CHECK_EQ(rc, 5);
    CHECK(std::strcmp(small + 8, "ab") == 0);

    // Browse: a file inside the project folder comes back relative to it.
    rc = runEdit({{false, [](HWND dlg) { click(dlg, IDC_BROWSE); }},
                  {true,
                   [](HWND fileDialog) {
                       // The file name box of either dialog style.
                       HWND name = GetDlgItem(fileDialog, 1148);
                       if (!name)
                           name = GetDlgItem(fileDialog, 1152);
                       CHECK(name != nullptr);
                       // A path inside the project folder, which is expected back as a star name
                       // relative to the folder.
                       const std::string path = g_projectFolder + "\\pictures\\logo.bmp";
                       SetWindowTextA(name, path.c_str());
                       PostMessageA(fileDialog, WM_COMMAND, IDOK, 0);
                   }},
                  {false,
                   [](HWND dlg) {
                       CHECK(itemText(dlg, IDC_NAME) == "*pictures\\logo.bmp");
                       CHECK(IsWindowEnabled(GetDlgItem(dlg, IDC_ADD)));
                       click(dlg, IDCANCEL);
                   }}},
                 placement, buffer, sizeof buffer);
    // Cancel after browsing returns 2, the same as a plain cancel.
    CHECK_EQ(rc, 2);

    // Cancel and Change DLL.
    rc = runEdit({{false, [](HWND dlg) { click(dlg, IDCANCEL); }}}, placement, buffer, sizeof buffer);
    CHECK_EQ(rc, 2);
    rc = runEdit({{false, [](HWND dlg) { click(dlg, IDC_CHANGE_DLL); }}}, placement, buffer, sizeof buffer);
    CHECK_EQ(rc, 5);

    // A second dialog while one is open is refused.
    int nested = 0;
    // Inside the first step, a second QM_Edit puts up a box, which step two answers because
    // onTimer counted step one before running it. The nested call returns 2, and step three then
    // cancels the outer dialog.
    rc = runEdit({{false,
                   [&nested](HWND) {
                       WORD p = 0;
                       char b[64] = "PIX256W\0x";
                       nested = g_edit(&p, b, sizeof b, ToolCallback);
                   }},
                  {true, [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }},
                  {false, [](HWND dlg) { click(dlg, IDCANCEL); }}},
                 placement, buffer, sizeof buffer);
    CHECK_EQ(nested, 2);
    CHECK_EQ(rc, 2);
}

} // namespace

int main() {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "pixtest\\";
    CreateDirectoryA(folder.c_str(), nullptr);

    HMODULE dll = LoadLibraryA("PIX256W.dll");
    if (!dll) {
        std::printf("FAILED: PIX256W.dll does not load\n");
        return 1;
    }
    // A missing export stops the run, because the tests would call through a null pointer.
    for (const char* name : {"LDLLHandler", "BMP_Wnd_Proc", "QM_Functions", "QM_Edit"})
        if (!GetProcAddress(dll, name)) {
            std::printf("FAILED: no export %s\n", name);
            ++g_failures;
        }
    if (g_failures)
        return g_failures;
    WNDCLASSA wc{};
    // The class may be registered for any module or under the DLL's own instance.
    CHECK(GetClassInfoA(nullptr, "PIX256W", &wc) || GetClassInfoA(dll, "PIX256W", &wc));

    const DWORD start = GetTickCount();
    // viewerTests creates g_parent, which formTests and the tool callback both use, so the order
    // of these calls matters.
    viewerTests(dll, folder);
    formTests(folder);
    std::printf("viewer checks: %lu ms\n", GetTickCount() - start);
    authoringTests(dll, folder);
    std::printf("authoring checks: %lu ms\n", GetTickCount() - start);
    std::printf("%s: %d failure(s)\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures;
}
