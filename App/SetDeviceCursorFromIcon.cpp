/*
 * Turns a Windows cursor into a 32-bit ARGB surface and gives it to the Direct3D 9 device as its
 * cursor image, keeping the hotspot. GDI copies the cursor's bitmaps into pixel arrays, which are
 * merged into the locked surface, with a small grey pattern on request. One HRESULT carries a
 * failure past the remaining steps, so the clean-up at the end runs either way.
 */
#include <cstddef>
#include <vector>

#include "App/AppFramework_DX9.h"
#include "Platform/Win32/Win32.h"

HRESULT SetDeviceCursorFromIcon(IDirect3DDevice9* device, HCURSOR cursor, bool addWatermark)
{
    // The watermark's five rows over the first twelve columns.
    static const WORD kWatermark[5] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
    if (!device)
        return E_FAIL;
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info))
        return E_FAIL;
    HRESULT hr = S_OK;
    IDirect3DSurface9* surface = nullptr;
    HDC dc = nullptr;
    bool monochrome = info.hbmColor == nullptr;
    BITMAP bm{};
    if (!GetObjectA(monochrome ? info.hbmMask : info.hbmColor, sizeof bm, &bm)) {
        hr = E_FAIL;
    } else {
        const UINT width = UINT(bm.bmWidth);
        // A monochrome cursor keeps both its masks in one bitmap of double height: 32 by 64 pixels
        // make a 32 by 32 cursor.
        const UINT height = monochrome ? UINT(bm.bmHeight) / 2 : UINT(bm.bmHeight);
        hr = device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
        std::vector<DWORD> mask(std::size_t(width) * (monochrome ? height * 2 : height));
        std::vector<DWORD> colour(monochrome ? 0 : std::size_t(width) * height);
        if (SUCCEEDED(hr)) {
            dc = GetDC(nullptr);
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = LONG(width);
            bi.bmiHeader.biHeight = LONG(monochrome ? height * 2 : height);
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            if (!GetDIBits(dc, info.hbmMask, 0, UINT(bi.bmiHeader.biHeight), mask.data(), &bi, DIB_RGB_COLORS))
                hr = E_FAIL;
            if (SUCCEEDED(hr) && !monochrome &&
                !GetDIBits(dc, info.hbmColor, 0, height, colour.data(), &bi, DIB_RGB_COLORS))
                hr = E_FAIL;
        }
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(hr))
            hr = surface->LockRect(&locked, nullptr, 0);
        if (SUCCEEDED(hr)) {
            for (UINT y = 0; y < height; ++y) {
                // DIB rows run bottom-up; a monochrome cursor's image is the
                // top half of its mask bitmap, the AND mask the bottom half.
                UINT dibRow = height - 1 - y;
                auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + std::size_t(y) * std::size_t(locked.Pitch));
                for (UINT x = 0; x < width; ++x) {
                    // For a monochrome cursor of 32 rows the AND mask is read from DIB rows 32 to
                    // 63 and the image from rows 0 to 31, so y = 0 takes rows 63 and 31.
                    DWORD maskValue = monochrome ? mask[std::size_t(dibRow + height) * width + x] : mask[std::size_t(dibRow) * width + x];
                    DWORD colourValue = monochrome ? mask[std::size_t(dibRow) * width + x] : colour[std::size_t(dibRow) * width + x];
                    DWORD pixel = maskValue != 0 ? 0 : (colourValue | 0xFF000000u);
                    // Column 0 is bit 15, so 0xCCC0 marks columns 0, 1, 4, 5, 8 and 9. The OR
                    // turns a transparent pixel opaque grey and brightens a dark one: 0xFF204060
                    // becomes 0xFFA0C0E0.
                    if (addWatermark && x < 12 && y < 5 && (kWatermark[y] & (1u << (15 - x))))
                        pixel |= 0xFF808080u;
                    row[x] = pixel;
                }
            }
            surface->UnlockRect();
            hr = device->SetCursorProperties(info.xHotspot, info.yHotspot, surface);
        }
    }
    if (surface)
        surface->Release();
    if (dc)
        ReleaseDC(nullptr, dc);
    // GetIconInfo makes new bitmaps that the caller has to delete; the colour one is null for a
    // monochrome cursor.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return hr;
}
