// The utility library's BMP and TGA pictures: told by their contents, read
// in each bit depth and row order, refused when broken, and made into
// textures that report their file format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Direct3D/BitmapImage.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "tools/BitmapWriter.h"
#include "tools/DdsWriter.h"

namespace {

// Builds the picture the tests write and read back. Different colours make a swapped row or column
// show, and the odd width gives BMP rows that need padding: five 24-bit texels take 15 bytes,
// stored as 16.
std::vector<uint32_t> Texels()
{
    // 5 x 3, a different colour each, one half transparent.
    std::vector<uint32_t> texels;
    // The largest step, 14 * 0x0A1420 = 0x8D19C0, stays below the alpha byte, so alpha remains
    // 0xFF.
    for (uint32_t i = 0; i < 15; ++i)
        texels.push_back(0xFF000000u | (i * 0x0A1420u));
    // Texel 7 is column 2 of row 1, the centre of the picture.
    texels[7] = 0x80123456u;
    return texels;
}

} // namespace

TEST(BitmapImage, PicturesOfEachKindReadBackTheirTexels)
{
    struct Case {
        const char* what;
        bool tga;
        int bits;
        bool topDown;
        int fileFormat;
        bool keepsAlpha;
    };
    // The 8-bit case loses no colour, since fifteen colours fit in a palette of 256.
    const Case cases[] = {
        {"BMP 8 bottom up", false, 8, false, 0, false},   {"BMP 24 top down", false, 24, true, 0, false},
        {"BMP 32 bottom up", false, 32, false, 0, false}, {"TGA 24 bottom up", true, 24, false, 2, false},
        {"TGA 32 top down", true, 32, true, 2, true},     {"TGA 32 bottom up", true, 32, false, 2, true},
    };
    const std::vector<uint32_t> texels = Texels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tools::BitmapOptions options;
        options.bits = c.bits;
        options.topDown = c.topDown;
        const std::vector<uint8_t> file = c.tga ? Tools::MakeTga(5, 3, texels, options)
                                                : Tools::MakeBmp(5, 3, texels, options);
        Platform::DdsImage image;
        // Starts at -1 because 0 is the code for BMP; a decoder that left the format unwritten
        // would otherwise pass the BMP cases.
        int format = -1;
        ASSERT_TRUE(Platform::DecodeImageFile(file.data(), file.size(), 1, image, &format));
        EXPECT_EQ(format, c.fileFormat);
        ASSERT_EQ(image.width, 5u);
        ASSERT_EQ(image.height, 3u);
        for (size_t i = 0; i < texels.size(); ++i) {
            // Only texel 7 tells the two apart: 0x80123456 where alpha is kept, 0xFF123456 where
            // it is forced opaque.
            const uint32_t expected = c.keepsAlpha ? texels[i] : texels[i] | 0xFF000000u;
            EXPECT_EQ(image.levels[0][i], expected) << i;
        }
    }
    // A DDS is still a DDS.
    const std::vector<uint8_t> dds = Tools::MakeDdsArgb(2, 1, {0xFF0000FFu, 0xFF00FF00u});
    Platform::DdsImage image;
    int format = -1;
    ASSERT_TRUE(Platform::DecodeImageFile(dds.data(), dds.size(), 1, image, &format));
    EXPECT_EQ(format, 4);
}

TEST(BitmapImage, BrokenPicturesAreRefused)
{
    const std::vector<uint32_t> texels = Texels();
    Tools::BitmapOptions tall;
    tall.extraRows = 1;
    std::vector<uint8_t> rle = Tools::MakeTga(5, 3, texels);
    // Byte 2 of a TGA header is the image type, and 10 means run-length coded true colour.
    rle[2] = 10;
    std::vector<uint8_t> bmp16 = Tools::MakeBmp(5, 3, texels);
    // Offset 28 of a BMP file holds the bits per pixel, low byte first.
    bmp16[28] = 16;
    std::vector<uint8_t> compressed = Tools::MakeBmp(5, 3, texels);
    // Offset 30 begins the compression field, where 0 means uncompressed.
    compressed[30] = 1;
    std::vector<uint8_t> wide = Tools::MakeTga(5, 3, texels);
    // Bytes 12 and 13 are the TGA width and 14 and 15 the height, each low byte first.
    wide[12] = 0xFF;
    wide[13] = 0xFF;  // 65535 wide: past the limit
    std::vector<uint8_t> empty = Tools::MakeTga(5, 3, texels);
    empty[14] = empty[15] = 0;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"BMP with more rows than bytes", Tools::MakeBmp(5, 3, texels, tall)},
        {"TGA with more rows than bytes", Tools::MakeTga(5, 3, texels, tall)},
        {"run-length TGA", rle},
        {"16-bit BMP", bmp16},
        {"compressed BMP", compressed},
        {"TGA past the side limit", wide},
        {"TGA of no rows", empty},
        {"a BMP header alone", {'B', 'M', 0, 0}},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"nothing", {}},
    };
    // Sizes go down to zero, where data() may be null, so the decoder must check the size before
    // it reads. A failed case does not stop the later ones.
    for (const auto& c : cases) {
        Platform::DdsImage image;
        int format = -1;
        EXPECT_FALSE(Platform::DecodeImageFile(c.bytes.data(), c.bytes.size(), 1, image, &format)) << c.what;
    }
}

TEST(BitmapImage, TexturesFromPicturesTellTheirFormat)
{
    Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), D3D_OK);
    // The device stays usable after this reference is dropped; it is released at the end of the
    // test.
    d3d->Release();
    for (bool tga : {false, true}) {
        const std::vector<uint8_t> file = tga ? Tools::MakeTga(4, 2, std::vector<uint32_t>(8, 0x80FF8000u))
                                              : Tools::MakeBmp(4, 2, std::vector<uint32_t>(8, 0x80FF8000u));
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        // One level is asked for, so no chain is made, and the fixed 32-bit format lets the texel
        // be read as one uint32_t whatever the file's depth.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                      1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 0, &info, nullptr, &texture),
                  D3D_OK);
        EXPECT_EQ(info.ImageFileFormat, tga ? D3DXIFF_TGA : D3DXIFF_BMP);
        EXPECT_EQ(info.Width, 4u);
        EXPECT_EQ(info.Height, 2u);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // All eight texels share one colour, so the first stands for the picture whatever the row
        // order or pitch.
        EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), tga ? 0x80FF8000u : 0xFFFF8000u)
            << "a bitmap keeps no alpha";
        texture->UnlockRect(0);
        texture->Release();
    }
    device->Release();
}
