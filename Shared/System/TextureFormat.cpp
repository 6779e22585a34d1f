/*
 * Builds a constant table of pixel formats at compile time and looks rows up by number. Each Entry
 * describes how a word splits into channels; Paletted and Direct combine an Entry with a row
 * number and a stored pixel size, and MakeTable puts the results in their places. A row's index
 * and its number must agree, because Find indexes the table directly. The table is constant, so
 * the pointers Find returns stay valid for the whole run.
 */
#include "Shared/System/TextureFormat.h"

namespace {

// The fourteen palette entry formats, each once with 4-bit and once with
// 8-bit indices: entry bits, significant bits, masks and shifts.
struct Entry {
    // `significant` leaves out filler bits, so an X1 layout has 15 significant bits in a 16-bit
    // word.
    int32_t wordBits, significant;
    uint32_t mask[4];
    int32_t shift[4];
};

// The shifts bring each channel to the top of a byte: 0xF800 >> 8 is 0xF8, 0x07E0 >> 3 is 0xFC and
// 0x001F << 3 is 0xF8. This constant is a layout, whereas TextureFormats::kR5G6B5 is a row number.
constexpr Entry kR5G6B5{16, 16, {0xF800, 0x07E0, 0x001F, 0}, {8, 3, -3, -8}};
constexpr Entry kR8G8B8{24, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {16, 8, 0, 16}};
constexpr Entry kX8R8G8B8{32, 24, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, {16, 8, 0, 16}};
constexpr Entry kR8G8B8X8{32, 24, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, {24, 16, 8, 0}};
constexpr Entry kA8R8G8B8{32, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {16, 8, 0, 24}};
constexpr Entry kR8G8B8A8{32, 32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, {24, 16, 8, 0}};
constexpr Entry kA8B8G8R8{32, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, {0, 8, 16, 24}};
constexpr Entry kX8B8G8R8{32, 24, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, {0, 8, 16, 24}};
constexpr Entry kR5G5B5A1{16, 16, {0xF800, 0x07C0, 0x003E, 0x0001}, {8, 3, -2, -7}};
constexpr Entry kA1R5G5B5{16, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, {7, 2, -3, 8}};
constexpr Entry kR5G5B5X1{16, 15, {0xF800, 0x07C0, 0x003E, 0}, {8, 3, -2, -7}};
constexpr Entry kX1R5G5B5{16, 15, {0x7C00, 0x03E0, 0x001F, 0}, {7, 2, -3, 8}};
constexpr Entry kA1B5G5R5{16, 16, {0x001F, 0x03E0, 0x7C00, 0x8000}, {-3, 2, 7, 8}};
constexpr Entry kX1B5G5R5{16, 15, {0x001F, 0x03E0, 0x7C00, 0}, {-3, 2, 7, 8}};

// The stored size is the index width, while the masks apply to the palette entry the index leads
// to.
constexpr TextureFormat Paletted(int32_t number, int32_t indexBits, const Entry& e)
{
    return {number, 1, indexBits, e.wordBits, e.significant, {e.mask[0], e.mask[1], e.mask[2], e.mask[3]},
            {e.shift[0], e.shift[1], e.shift[2], e.shift[3]}};
}

constexpr TextureFormat Direct(int32_t number, int32_t bits, const Entry& e)
{
    return {number, 0, bits, e.wordBits, e.significant, {e.mask[0], e.mask[1], e.mask[2], e.mask[3]},
            {e.shift[0], e.shift[1], e.shift[2], e.shift[3]}};
}

constexpr Entry kEntries[14] = {kR5G6B5,   kR8G8B8,   kX8R8G8B8, kR8G8B8X8, kA8R8G8B8, kR8G8B8A8, kA8B8G8R8,
                                kX8B8G8R8, kR5G5B5A1, kA1R5G5B5, kR5G5B5X1, kX1R5G5B5, kA1B5G5R5, kX1B5G5R5};

constexpr Entry kA4R4G4B4{16, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {4, 0, -4, 8}};
constexpr Entry kR4G4B4A4{16, 16, {0xF000, 0x0F00, 0x00F0, 0x000F}, {8, 4, 0, -4}};
// 24-bit words: an alpha byte above a 5:6:5 colour.
constexpr Entry kA8R5G6B5{24, 24, {0xF800, 0x07E0, 0x001F, 0xFF0000}, {8, 3, -3, 16}};
constexpr Entry kB8G8R8A8{32, 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {8, 16, 24, 0}};
// Luminance readers expand the value into an X8R8G8B8 word.
constexpr Entry kLuminance{32, 24, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, {16, 8, 0, 16}};
// Two 8-bit channels, bits 8-15 and 0-7, read as red and green.
constexpr Entry kTwoChannels16{16, 16, {0xFF00, 0x00FF, 0, 0}, {8, 0, 0, 0}};
constexpr Entry kTwoChannels32{32, 16, {0xFF00, 0x00FF, 0, 0}, {8, 0, 0, 0}};

// Wraps the array because a function cannot return a bare one.
struct Table {
    TextureFormat rows[TextureFormats::kCount];
};

constexpr Table MakeTable()
{
    Table t{};
    t.rows[0] = TextureFormat{0, 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 14; ++i) {
        // The order of kEntries fixes the row numbers: entry 2 lands in row 3 with 4-bit indices
        // and in row 17 with 8-bit ones.
        t.rows[1 + i] = Paletted(1 + i, 4, kEntries[i]);
        t.rows[15 + i] = Paletted(15 + i, 8, kEntries[i]);
    }
    t.rows[29] = Direct(29, 16, kR5G6B5);
    t.rows[30] = Direct(30, 16, kA4R4G4B4);
    t.rows[31] = Direct(31, 16, kR4G4B4A4);
    t.rows[32] = Direct(32, 16, kA1R5G5B5);
    t.rows[33] = Direct(33, 16, kR5G5B5A1);
    t.rows[34] = Direct(34, 16, kX1R5G5B5);
    t.rows[35] = Direct(35, 16, kR5G5B5X1);
    t.rows[36] = Direct(36, 16, kA1B5G5R5);
    t.rows[37] = Direct(37, 16, kX1B5G5R5);
    t.rows[38] = Direct(38, 24, kR8G8B8);
    t.rows[39] = Direct(39, 24, kA8R5G6B5);
    t.rows[40] = Direct(40, 32, kR8G8B8X8);
    t.rows[41] = Direct(41, 32, kX8R8G8B8);
    t.rows[42] = Direct(42, 32, kA8R8G8B8);
    t.rows[43] = Direct(43, 32, kR8G8B8A8);
    t.rows[44] = Direct(44, 32, kA8B8G8R8);
    t.rows[45] = Direct(45, 32, kB8G8R8A8);
    t.rows[46] = Direct(46, 4, kLuminance);
    // Direct copied the 32-bit word size of kLuminance, but the word read is only as wide as the
    // stored pixel: 4 bits here, 8 in the next row.
    t.rows[46].wordBits = 4;
    t.rows[47] = Direct(47, 8, kLuminance);
    t.rows[47].wordBits = 8;
    // Block formats: the table describes the decoded pixel.
    for (int i = 48; i <= 52; ++i)
        t.rows[i] = Direct(i, 8, kA8R8G8B8);
    t.rows[53] = Direct(53, 16, kTwoChannels16);
    t.rows[54] = Direct(54, 32, kTwoChannels32);
    return t;
}

constexpr Table kTable = MakeTable();

// Stops the build if an edit moves the sampled rows, such as row 17, which must hold the X8R8G8B8
// layout.
static_assert(kTable.rows[17].mask[0] == 0x00FF0000 && kTable.rows[17].shift[3] == 16);
static_assert(kTable.rows[29].shift[2] == -3 && kTable.rows[29].shift[3] == -8);

} // namespace

namespace TextureFormats {

const TextureFormat* Find(int32_t format)
{
    // Row 0 is inside the range, so format 0 yields a row of zeros, not null; callers must rule it
    // out themselves.
    if (format < 0 || format >= kCount)
        return nullptr;
    return &kTable.rows[format];
}

} // namespace TextureFormats
