/*
 * Shows a bitmap picture inside a help page as a child window, taking it either from a disk file
 * (author data starting with '*') or from a file stored inside the help file, which is read
 * through the viewer's callback record. WM_CREATE turns the creation record into a heap
 * BitmapWindowData kept in the window's extra bytes, and WM_DESTROY frees it. Loading reads the
 * picture into movable global memory and works out its displayed size from the device's
 * resolution. The first paint draws the picture into a discardable bitmap and then frees the
 * packed picture; later paints copy from that bitmap and reload only when the system has discarded
 * it. Palettes, size queries, render requests and mouse forwarding come through the private EWM_
 * messages.
 */
#include "BitmapWindow.h"

#include "resource.h"
#include "helpbmp/dib/Authoring.h"
#include "helpbmp/dib/Dib.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace pixw {

// Module handle that DrawErrorText passes to LoadStringA for its error formats.
HINSTANCE g_instance = nullptr;
// Head of a linked list of callback records; recordOfThisProcess walks it, while LoadDib asks only
// the head for the help path.
CallbackRecord* g_callbacks = nullptr;

namespace {

// Once on, mouse messages go to the parent window for the rest of the process.
bool g_forwardMouse = false;

// Null before onCreate stores the pointer, after onDestroy clears it, and when creation was
// refused.
BitmapWindowData* dataOf(HWND hwnd) { return reinterpret_cast<BitmapWindowData*>(GetWindowLongPtrA(hwnd, 0)); }

// Copies at most 259 characters and always terminates, so longer names are cut; a null source
// gives an empty name.
void copyName(char (&to)[260], const char* from) {
    std::strncpy(to, from ? from : "", 259);
    to[259] = '\0';
}

// A file inside the help file, read through the viewer's callbacks.
class BaggageSource : public pix::ByteSource {
public:
    // Keeps a reference to the record, so the record must outlive the source; LoadDibFromHelpFile
    // uses it only while the file is open.
    BaggageSource(const CallbackRecord& cb, HANDLE hf) : cb_(cb), hf_(hf) {}
    long read(void* buffer, long count) override { return cb_.lcbReadHf(hf_, buffer, count); }
    // Origin 0 is passed with the absolute offset; any negative result from the callback counts as
    // failure.
    bool seekAbsolute(long offset) override { return cb_.lSeekHf(hf_, offset, 0) >= 0; }

private:
    const CallbackRecord& cb_;
    HANDLE hf_;
};

// Steps shared by both roads: read the picture, keep it in global memory,
// work out its displayed size.
int finishLoad(HDC hdc, BitmapWindowData* d, pix::ByteSource& source) {
    std::vector<std::uint8_t> packed;
    // On any error the code is returned as it came and d->hDib is left untouched.
    const int rc = pix::readDib(source, packed);
    if (rc != pix::kOk)
        return rc;
    // Global memory is used because DrawDib, RenderDibBitmap and EWM_ASKPALETTE later size it with
    // GlobalSize and lock it; each failure path frees whatever was allocated.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, packed.size());
    if (!h)
        return pix::kNoMemory;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return pix::kNoMemory;
    }
    std::memcpy(p, packed.data(), packed.size());
    GlobalUnlock(h);
    // Every call of LoadDib in this file happens only while d->hDib is null, so no earlier handle
    // is overwritten here.
    d->hDib = h;
    // The header and the resolution of the given DC decide the displayed size, so a render DC and
    // the screen can give different sizes.
    const pix::Size size =
        pix::displaySize(pix::headerOf(packed), GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
    d->cx = size.cx;
    d->cy = size.cy;
    return pix::kOk;
}

// Returns the first record whose process field equals GetCurrentProcess(); null makes
// LoadDibFromHelpFile report kInitFailed.
CallbackRecord* recordOfThisProcess() {
    for (CallbackRecord* r = g_callbacks; r; r = r->next)
        if (r->process == GetCurrentProcess())
            return r;
    return nullptr;
}

// Puts the parent's palette (foreground) and the window's own palette
// (background when the parent has one) into `hdc`; returns the palette
// replaced first, to be put back afterwards.
HPALETTE selectPalettes(HDC hdc, BitmapWindowData* d) {
    // A parent that answers with the stock default palette is treated as having none, so that
    // palette is never selected in the foreground.
    if (d->parentPalette == static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)))
        d->parentPalette = nullptr;
    HPALETTE old = nullptr;
    if (d->parentPalette) {
        old = SelectPalette(hdc, d->parentPalette, FALSE);
        RealizePalette(hdc);
    }
    if (d->palette && d->palette != d->parentPalette) {
        // The window's own palette goes to the background whenever the parent has a palette, so
        // the parent's colours win; it is skipped when it is the parent's palette.
        HPALETTE replaced = SelectPalette(hdc, d->palette, d->parentPalette != nullptr);
        // Keeps the palette the DC held before either selection, so one restore puts the DC back.
        if (!old)
            old = replaced;
        RealizePalette(hdc);
    }
    return old;
}

void restorePalette(HDC hdc, HPALETTE old) {
    if (old)
        SelectPalette(hdc, old, TRUE);
}

// The fallback size is three logical inches by one; at 96 dots per inch that is 288 by 96.
void defaultSize(HWND hwnd, BitmapWindowData* d) {
    HDC screen = GetDC(hwnd);
    d->cx = 3 * GetDeviceCaps(screen, LOGPIXELSX);
    d->cy = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(hwnd, screen);
}

int loadWithScreen(HWND hwnd, BitmapWindowData* d) {
    HDC screen = GetDC(hwnd);
    const int rc = LoadDib(screen, d);
    ReleaseDC(hwnd, screen);
    return rc;
}

HPALETTE askParentPalette(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    return parent ? reinterpret_cast<HPALETTE>(SendMessageA(parent, EWM_ASKPALETTE, 0, 0)) : nullptr;
}

// Returning -1 makes CreateWindow fail, either when there is no record or when its major version
// is not 0. Author data "*pictures\\logo.bmp" becomes a disk name without the star, while
// "Logo.bmp" is looked up inside the help file.
LRESULT onCreate(HWND hwnd, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const auto* info = cs ? static_cast<const CreateInfo*>(cs->lpCreateParams) : nullptr;
    if (!info || info->major != 0)
        return -1;
    // With nothrow, an allocation failure becomes a refused creation rather than an exception
    // thrown out of the window procedure.
    auto* d = new (std::nothrow) BitmapWindowData{};
    if (!d)
        return -1;
    const char* author = info->authorData ? info->authorData : "";
    d->fromHelpFile = author[0] == '*' ? 0 : 1;
    copyName(d->name, author[0] == '*' ? author + 1 : author);
    copyName(d->helpFile, info->helpFile);
    defaultSize(hwnd, d);
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(d));
    return 0;
}

// Frees the packed picture, the palette and the cache, and clears the stored pointer before
// deleting, so later messages see null.
void onDestroy(HWND hwnd, BitmapWindowData* d) {
    if (!d)
        return;
    FreeDib(d);
    if (d->cachedBitmap)
        DeleteObject(d->cachedBitmap);
    SetWindowLongPtrA(hwnd, 0, 0);
    delete d;
}

// Copies d->cx by d->cy from the origin, which is the size the cached bitmap was created with.
void blit(HDC to, HDC from, BitmapWindowData* d) { BitBlt(to, 0, 0, d->cx, d->cy, from, 0, 0, SRCCOPY); }

void onPaint(HWND hwnd, BitmapWindowData* d) {
    // The parent is asked again on every paint, because its palette can change between paints.
    d->parentPalette = askParentPalette(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ oldBitmap = nullptr;
    HPALETTE oldPalette = nullptr;

    // SelectObject returns null for a discardable bitmap that the system has discarded; the bitmap
    // is then dropped and rebuilt below.
    if (d->cachedBitmap && mem) {
        oldBitmap = SelectObject(mem, d->cachedBitmap);
        if (oldBitmap) {
            oldPalette = selectPalettes(hdc, d);
            blit(hdc, mem, d);
        } else {
            // The system discarded it.
            DeleteObject(d->cachedBitmap);
            d->cachedBitmap = nullptr;
        }
    } else if (d->cachedBitmap) {
        DeleteObject(d->cachedBitmap);
        d->cachedBitmap = nullptr;
    }

    if (!d->cachedBitmap) {
        if (!d->hDib)
            loadWithScreen(hwnd, d);
        if (d->hDib && mem) {
            // DrawDib runs with cachedBitmap already set, so a picture whose displayed size equals
            // its pixel size is copied unscaled into the new cache.
            HBITMAP bitmap = CreateDiscardableBitmap(hdc, d->cx, d->cy);
            if (bitmap) {
                d->cachedBitmap = bitmap;
                oldBitmap = SelectObject(mem, bitmap);
                if (DrawDib(mem, d, TRUE)) {
                    oldPalette = selectPalettes(hdc, d);
                    blit(hdc, mem, d);
                    // Once the cache holds the picture, the packed copy is freed; if the system
                    // later discards the cache, LoadDib reads the file again.
                    GlobalFree(d->hDib);
                    d->hDib = nullptr;
                } else {
                    SelectObject(mem, oldBitmap);
                    oldBitmap = nullptr;
                    // DrawDib returns 0 after drawing error text, so that bitmap is thrown away
                    // instead of being cached.
                    DeleteObject(bitmap);
                    d->cachedBitmap = nullptr;
                }
            }
        }
        // This direct draw to the window also shows the error text when loading failed.
        if (!d->cachedBitmap)
            DrawDib(hdc, d, TRUE);
    }

    // The bitmap must leave the memory DC before DeleteDC, and the DC's first palette goes back
    // before EndPaint.
    if (oldBitmap)
        SelectObject(mem, oldBitmap);
    restorePalette(hdc, oldPalette);
    if (mem)
        DeleteDC(mem);
    EndPaint(hwnd, &ps);
}

LRESULT onPaletteMessage(HWND hwnd, BitmapWindowData* d) {
    // The busy flag stops this handler from being entered again while it selects and realizes
    // palettes; every path returns 0.
    if (!d || d->busy)
        return 0;
    d->busy = 1;
    d->parentPalette = askParentPalette(hwnd);
    if (d->parentPalette || d->palette) {
        HDC screen = GetDC(hwnd);
        // The palettes are realized and then restored at once, and the invalidation repaints the
        // window with the new colour mapping.
        restorePalette(screen, selectPalettes(screen, d));
        ReleaseDC(hwnd, screen);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    d->busy = 0;
    return 0;
}

} // namespace

// Handles are nulled after freeing, so a second call does nothing; the cached bitmap is left
// alone.
void FreeDib(BitmapWindowData* d) {
    if (d->palette)
        DeleteObject(d->palette);
    d->palette = nullptr;
    if (d->hDib)
        GlobalFree(d->hDib);
    d->hDib = nullptr;
}

int LoadDib(HDC hdc, BitmapWindowData* d) {
    if (d->fromHelpFile)
        return LoadDibFromHelpFile(hdc, d);
    // A relative name is resolved against the help path: the one the head record's getInfo returns
    // for GI_HPATH when it is non-null, otherwise the path kept in the record.
    std::string path = d->name;
    if (!pix::isAbsoluteName(path)) {
        // The viewer knows where its help file is; without its callbacks
        // (the authoring preview) the path kept in the record serves.
        std::string helpPath = d->helpFile;
        if (g_callbacks && g_callbacks->getInfo) {
            if (const LONG_PTR p = g_callbacks->getInfo(GI_HPATH, nullptr))
                helpPath = reinterpret_cast<const char*>(p);
        }
        path = pix::resolveDiskName(path, helpPath);
    }
    auto source = pix::FileSource::open(path);
    if (!source)
        return pix::kCannotOpen;
    return finishLoad(hdc, d, *source);
}

// Opens the help file's file system and then the named file in up to three spellings, such as
// "Logo.bmp", "logo.bmp" and "LOGO.BMP". The file and the file system are closed in reverse order
// on every path once opened.
int LoadDibFromHelpFile(HDC hdc, BitmapWindowData* d) {
    const CallbackRecord* cb = recordOfThisProcess();
    if (!cb)
        return pix::kInitFailed;
    HANDLE hfs = cb->hfsOpenSz(d->helpFile, FS_OPEN_READ_ONLY);
    if (!hfs)
        return pix::kCannotOpenBaggage;
    std::string name = d->name;
    // A std::string copy gives the callback a writable buffer, since it takes a non-const pointer.
    HANDLE hf = cb->hfOpenHfs(hfs, name.data(), FS_OPEN_READ_ONLY);
    if (!hf) {
        name = pix::toLower(d->name);
        hf = cb->hfOpenHfs(hfs, name.data(), FS_OPEN_READ_ONLY);
    }
    if (!hf) {
        name = pix::toUpper(d->name);
        hf = cb->hfOpenHfs(hfs, name.data(), FS_OPEN_READ_ONLY);
    }
    int rc = pix::kCannotOpenBaggage;
    if (hf) {
        BaggageSource source(*cb, hf);
        rc = finishLoad(hdc, d, source);
        cb->rcCloseHf(hf);
    }
    cb->rcCloseHfs(hfs);
    return rc;
}

HPALETTE CreateDibPalette(const BYTE* dib, SIZE_T size, WORD* count) {
    *count = 0;
    const std::vector<pix::PaletteEntry> entries = pix::paletteEntries(dib, size);
    if (entries.empty())
        return nullptr;
    // LOGPALETTE declares a one-entry array, so the buffer is sized for the header plus all
    // entries, which keeps palPalEntry[i] inside it.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        lp->palPalEntry[i] = {entries[i].red, entries[i].green, entries[i].blue, 0};
    HPALETTE palette = CreatePalette(lp);
    if (palette)
        *count = WORD(entries.size());
    return palette;
}

void DrawErrorText(HDC hdc, int code, const char* name, RECT rect) {
    char format[128] = "";
    char text[384] = "";
    // The format is chosen as IDS_ERROR_BASE plus the error code, and the picture name is its only
    // argument; the text is cut at 383 characters.
    LoadStringA(g_instance, UINT(IDS_ERROR_BASE + code), format, sizeof format);
    std::snprintf(text, sizeof text, format, name);
    DrawTextA(hdc, text, -1, &rect, DT_CENTER | DT_WORDBREAK);
}

// Returns the GDI line count, which is non-zero, on success, or 0 after drawing error text. The
// palette is created on first use. A picture of 300 by 100 shown as 298 by 100 goes through
// StretchDIBits with COLORONCOLOR.
int DrawDib(HDC hdc, BitmapWindowData* d, BOOL setExtent) {
    int code = pix::kOk;
    if (!d->hDib)
        code = LoadDib(hdc, d);
    if (code == pix::kOk) {
        const SIZE_T size = GlobalSize(d->hDib);
        auto* dib = static_cast<const BYTE*>(GlobalLock(d->hDib));
        if (!dib) {
            code = pix::kNoMemory;
        } else {
            if (!d->palette)
                d->palette = CreateDibPalette(dib, size, &d->colourCount);
            HPALETTE old = selectPalettes(hdc, d);
            if (setExtent)
                SetWindowExtEx(hdc, d->cx, d->cy, nullptr);
            const pix::InfoHeader h = pix::headerOf(dib, size);
            const BYTE* bits = dib + pix::bitsOffset(dib, size);
            const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
            int result;
            if (d->cachedBitmap && d->cx == h.biWidth && d->cy == h.biHeight) {
                // Unscaled into the cached bitmap, which is selected into hdc.
                result = SetDIBitsToDevice(hdc, d->x, d->y, DWORD(h.biWidth), DWORD(h.biHeight), 0, 0, 0,
                                           UINT(h.biHeight), bits, info, DIB_RGB_COLORS);
            } else {
                const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
                result = StretchDIBits(hdc, d->x, d->y, d->cx, d->cy, 0, 0, h.biWidth, h.biHeight, bits, info,
                                       DIB_RGB_COLORS, SRCCOPY);
                SetStretchBltMode(hdc, oldMode);
            }
            GlobalUnlock(d->hDib);
            restorePalette(hdc, old);
            // Both 0 and GDI_ERROR mean nothing was drawn, and the result becomes kCannotDisplay.
            if (result != 0 && result != int(GDI_ERROR))
                return result;
            code = pix::kCannotDisplay;
        }
    }
    // The text box starts 2 units down and spans the displayed size, or the default size when
    // nothing loaded.
    DrawErrorText(hdc, code, d->name, RECT{0, 2, d->cx, d->cy});
    return 0;
}

// Returns a bitmap the size of the picture's pixels, owned by the caller, or null when loading or
// the memory DC fails. A failed draw still returns the bitmap with error text in it.
HBITMAP RenderDibBitmap(HDC hdc, BitmapWindowData* d) {
    if (!d->hDib && LoadDib(hdc, d) != pix::kOk)
        return nullptr;
    const pix::InfoHeader h = pix::headerOf(static_cast<const BYTE*>(GlobalLock(d->hDib)), GlobalSize(d->hDib));
    GlobalUnlock(d->hDib);
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, h.biWidth, h.biHeight);
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        DrawDib(mem, d, FALSE);
        SelectObject(mem, old);
    }
    DeleteDC(mem);
    return bitmap;
}

BOOL RegisterWindowClass(WNDCLASSA* wc) {
    if (RegisterClassA(wc))
        return TRUE;
    // When the class is already registered, it is unregistered and registered again so that this
    // WNDCLASSA takes effect.
    if (GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        UnregisterClassA(wc->lpszClassName, wc->hInstance);
        return RegisterClassA(wc) != 0;
    }
    return FALSE;
}

} // namespace pixw

// C linkage exports the procedure under its plain name. The data pointer is not read for
// WM_CREATE, because onCreate has not stored it yet.
extern "C" LRESULT WINAPI BMP_Wnd_Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace pixw;
    BitmapWindowData* d = message == WM_CREATE ? nullptr : dataOf(hwnd);
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd, lParam);
    case WM_DESTROY:
        onDestroy(hwnd, d);
        return 0;
    case WM_PAINT:
        // A window whose creation was refused has no data, so DefWindowProc handles the paint.
        if (!d)
            break;
        onPaint(hwnd, d);
        return 0;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        return onPaletteMessage(hwnd, d);
    case EWM_RENDER:
        // Only CF_BITMAP with a non-null request is rendered, and the bitmap handle is returned as
        // the result; anything else returns 0.
        if (d && wParam == CF_BITMAP && lParam)
            return reinterpret_cast<LRESULT>(RenderDibBitmap(reinterpret_cast<RenderRequest*>(lParam)->hdc, d));
        return 0;
    case EWM_QUERYSIZE:
        if (d && lParam) {
            auto* size = reinterpret_cast<POINT*>(lParam);
            // The size comes from what is already loaded, or from a fresh load. When loading
            // fails, the answer is three inches by one at the screen's resolution. A null lParam
            // leaves nothing written.
            if (d->hDib || d->cachedBitmap || loadWithScreen(hwnd, d) == pix::kOk) {
                size->x = d->cx;
                size->y = d->cy;
            } else {
                HDC screen = GetDC(hwnd);
                size->x = 3 * GetDeviceCaps(screen, LOGPIXELSX);
                size->y = GetDeviceCaps(screen, LOGPIXELSY);
                ReleaseDC(hwnd, screen);
            }
        }
        return 0;
    case EWM_ASKPALETTE:
        if (!d)
            return 0;
        // The palette is created on first request and may load the picture to do it; the answer is
        // 0 when loading fails or the picture has no entries.
        if (!d->palette) {
            if (!d->hDib && loadWithScreen(hwnd, d) != pix::kOk)
                return 0;
            auto* dib = static_cast<const BYTE*>(GlobalLock(d->hDib));
            d->palette = CreateDibPalette(dib, GlobalSize(d->hDib), &d->colourCount);
            GlobalUnlock(d->hDib);
        }
        return reinterpret_cast<LRESULT>(d->palette);
    case EWM_FORWARDMOUSE:
        // The flag is shared by all windows in the process and is never switched off again.
        g_forwardMouse = true;
        return 0;
    default:
        if (message >= WM_MOUSEFIRST && message <= 0x209 && g_forwardMouse) {
            HWND parent = GetParent(hwnd);
            if (parent) {
                // Client coordinates are signed 16-bit halves of lParam, mapped into the parent. A
                // point (5,6) in a child placed at (20,30) reaches the parent as (25,36), and the
                // parent's result is returned.
                POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
                MapWindowPoints(hwnd, parent, &pt, 1);
                return SendMessageA(parent, message, wParam, MAKELPARAM(pt.x, pt.y));
            }
        }
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
