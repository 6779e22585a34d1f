/*
 * Reads a tree of tagged forms and chunks from a file or a memory block. A flat entry table comes
 * first; it is decoded and checked once at opening, and its links are then followed by index. A
 * seek finds an entry by tag and makes a form the enclosing one, or places the reader at a chunk's
 * data; reads then stay within that chunk. Leaving a form or chunk moves on to its next sibling,
 * so seeks, reads and exits must be paired in order. File and memory readers share all of this and
 * differ only in how bytes are fetched.
 */
#include "Engine/Core/Data/Iff.h"

#include <cstring>

#include "Engine/Core/Runtime/ByteOrder.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/OwnedBuffer.h"

namespace {

constexpr int kSeekFromStart = 0;

// Header size and count of a table at the start of `bytes`; false when the
// block is too short to hold them.
bool ReadCount(const uint8_t* bytes, size_t size, int32_t* count, int32_t* headerSize)
{
    if (size < 4)
        return false;
    uint32_t first = LoadU32LE(bytes);
    // Without the marker the first word is itself the count and the table starts at byte 4; with
    // it the count is the second word and the table starts at byte 8.
    if (first != Iff::kMarker) {
        *count = int32_t(first);
        *headerSize = 4;
        return true;
    }
    if (size < 8)
        return false;
    *count = LoadI32LE(bytes + 4);
    *headerSize = 8;
    return true;
}

void DecodeTable(const uint8_t* bytes, int32_t count, IffEntry* table)
{
    for (int32_t i = 0; i < count; ++i, bytes += Iff::kEntrySize) {
        table[i].tag = LoadI32LE(bytes);
        table[i].parent = LoadI32LE(bytes + 4);
        table[i].nextSibling = LoadI32LE(bytes + 8);
        table[i].firstChild = LoadI32LE(bytes + 12);
        table[i].dataOffset = LoadI32LE(bytes + 16);
        table[i].length = LoadI32LE(bytes + 20);
    }
}

// Whether the table's count fits in what follows its header.
bool CountFits(int32_t count, int32_t headerSize, int64_t dataSize)
{
    // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass.
    return count >= 0 && int64_t(count) * Iff::kEntrySize <= dataSize - headerSize;
}

IffEntry* AllocTable(int32_t count)
{
    // A count of 0 still asks for room for one entry, so the request is never for zero bytes.
    IffEntry* table = static_cast<IffEntry*>(MemAlloc(size_t(count ? count : 1) * sizeof(IffEntry)));
    for (int32_t i = 0; i < count; ++i)
        table[i] = IffEntry{0, -1, -1, -1, 0, -1};
    return table;
}

// The highest offset plus length over the entries, or 0 for none. A chunk at 100 of length 20
// gives 120; a form's length of -1 puts its end one below its offset.
int32_t DataEnd(const IffEntry* table, int32_t count)
{
    int64_t end = 0;
    for (int32_t i = 0; i < count; ++i) {
        int64_t entryEnd = int64_t(table[i].dataOffset) + table[i].length;
        if (entryEnd > end)
            end = entryEnd;
    }
    return int32_t(end);
}

} // namespace

// Packs the first character into the top byte, so "AB" gives 0x41420000. Stopping at the
// terminator keeps a short text from being read past its end, and a null text gives 0.
uint32_t MakeIffTag(const char* text)
{
    uint32_t tag = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t ch = text ? uint8_t(text[i]) : 0;
        tag |= uint32_t(ch) << (24 - 8 * i);
        if (!ch)
            break;
    }
    return tag;
}

// The text lies in one static buffer that the next call overwrites, so copy it to keep it or to
// show two tags in one message.
const char* IffTagToString(uint32_t tag)
{
    static char text[5];
    for (int i = 0; i < 4; ++i)
        text[i] = char(tag >> (24 - 8 * i));
    text[4] = 0;
    return text;
}

Iff::Iff() = default;

Iff::Iff(const char* name)
{
    open(name, 1);
}

Iff::~Iff()
{
    close();
}

// Puts the reader back in its unopened state, and can be called repeatedly. A memory block is only
// forgotten, not freed: it stays the caller's and must outlive the reading.
void Iff::close()
{
    MemFree(m_table);
    m_table = nullptr;
    m_name.FreeBuffer();
    if (m_file)
        g_fileHooks.Close(m_file);
    m_file = nullptr;
    m_numberOfArrayElements = 0;
    m_position = 0;
    m_current = 0;
    std::memset(m_stack, 0, sizeof(m_stack));
    m_depth = 0;
    m_memoryBase = nullptr;
    m_memoryCursor = nullptr;
}

// Returns null for a sound table, else the reason, with the entry at fault or -1 when no single
// entry is to blame. Searches index the table by these links without testing them again, so a
// table must pass here first.
const char* Iff::checkTable(const IffEntry* table, int32_t count, int64_t dataSize, int32_t* badEntry)
{
    *badEntry = -1;
    if (count < 0)
        return "negative entry count";
    auto inRange = [count](int32_t index) { return index >= -1 && index < count; };
    for (int32_t i = 0; i < count; ++i) {
        const IffEntry& e = table[i];
        *badEntry = i;
        if (!inRange(e.parent) || !inRange(e.nextSibling) || !inRange(e.firstChild))
            return "link outside the table";
        if (e.dataOffset < 0 || e.dataOffset > dataSize)
            return "data offset outside the data";
        // A length of -1 is valid: it marks a form, which has no data of its own.
        if (e.length < -1)
            return "negative length";
        if (e.length >= 0 && int64_t(e.dataOffset) + e.length > dataSize)
            return "chunk data past the end";
    }
    // Sibling walks must end: no chain of next links may loop.
    *badEntry = -1;
    // One state byte per entry: 0 not visited, 1 on the present walk, 2 known to end. With links 0
    // to 1 and 1 to 0, the walk from 0 meets entry 0 again in state 1, which is a loop.
    size_t stateBytes = count > 0 ? size_t(count) : 1;
    uint8_t* state = static_cast<uint8_t*>(MemAlloc(stateBytes));
    std::memset(state, 0, stateBytes);
    const char* failure = nullptr;
    for (int32_t i = 0; i < count && !failure; ++i) {
        int32_t walk = i;
        while (walk != -1 && state[walk] == 0) {
            state[walk] = 1;  // on the walk being followed
            walk = table[walk].nextSibling;
        }
        if (walk != -1 && state[walk] == 1) {
            failure = "sibling links loop";
            *badEntry = walk;
        }
        // The finished walk must be marked 2 before the next one starts. With 0 and 1 both linking
        // to 2, the walk from 1 would otherwise find 2 in state 1 and report a loop.
        for (walk = i; walk != -1 && state[walk] == 1; walk = table[walk].nextSibling)
            state[walk] = 2;  // known to end
    }
    MemFree(state);
    return failure;
}

// Measures an image by its own table, without opening it. The size is left unwritten when the
// header or table does not fit the block, but is written for a table that fits and fails its
// check, so use it only on true.
bool Iff::checkImage(const void* block, size_t size, int32_t* imageSize)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    int32_t count = 0;
    int32_t headerSize = 0;
    if (!bytes || !ReadCount(bytes, size, &count, &headerSize) || !CountFits(count, headerSize, int64_t(size)))
        return false;
    IffEntry* table = AllocTable(count);
    DecodeTable(bytes + headerSize, count, table);
    int32_t badEntry;
    bool sound = checkTable(table, count, int64_t(size), &badEntry) == nullptr;
    *imageSize = DataEnd(table, count);
    MemFree(table);
    // An image that ends inside its own table would put the next one on top of it.
    return sound && int64_t(*imageSize) >= headerSize + int64_t(count) * kEntrySize;
}

void Iff::tableFatal(int32_t badEntry, const char* reason) const
{
    Fatal("Iff::Iff(char *) bad iff table for file '%s' (entry %d: %s)", m_name.CStr(), badEntry, reason);
}

// The table must already be allocated for `count` entries. `dataSize` is the size of the whole
// file or block, because data offsets count from its start and not from the end of the table.
void Iff::loadTable(const uint8_t* bytes, int32_t count, int64_t dataSize)
{
    DecodeTable(bytes, count, m_table);
    m_numberOfArrayElements = count;
    int32_t badEntry;
    if (const char* reason = checkTable(m_table, count, dataSize, &badEntry))
        tableFatal(badEntry, reason);
    m_position = 0;
    // An empty table has no current entry: every search fails.
    m_current = count ? 0 : -1;
}

// With `fatal` 0 only a file that cannot be opened, or is too short for its first word, returns 0;
// a bad count or table is fatal either way.
int Iff::open(const char* name, int fatal)
{
    close();
    m_name = name ? name : "";
    m_file = name ? g_fileHooks.Open(name, "rb") : nullptr;
    if (!m_file) {
        if (fatal)
            Fatal("Iff::Iff open '%s' = %d", m_name.CStr(), 0);
        close();
        return 0;
    }
    uint8_t word[4];
    if (g_fileHooks.Read(m_file, word, 4) != 4) {
        if (!fatal) {
            close();
            return 0;
        }
        Fatal("Iff::Iff(char *) read m_numberOfArrayElements (%s)", m_name.CStr());
    }
    int32_t count = LoadI32LE(word);
    int32_t headerSize = 4;
    if (uint32_t(count) == kMarker) {
        if (g_fileHooks.Read(m_file, word, 4) != 4)
            Fatal("Iff::Iff(char *) read m_numberOfArrayElements (%s)", m_name.CStr());
        count = LoadI32LE(word);
        headerSize = 8;
    }
    int64_t fileSize = g_fileHooks.Length(m_file);
    // A count the file cannot hold is a short table read; checking first
    // keeps a wild count from sizing the allocation.
    if (!CountFits(count, headerSize, fileSize))
        Fatal("Iff::Iff(char *) read iff table for file '%s'", m_name.CStr());
    m_table = AllocTable(count);
    int32_t tableBytes = count * kEntrySize;
    OwnedBuffer raw(MemAlloc(size_t(tableBytes ? tableBytes : 1)));
    int32_t got = tableBytes ? g_fileHooks.Read(m_file, raw.Get(), tableBytes) : 0;
    if (got != tableBytes)
        Fatal("Iff::Iff(char *) read iff table for file '%s'", m_name.CStr());
    loadTable(static_cast<const uint8_t*>(raw.Get()), count, fileSize);
    return 1;
}

// A null block returns 0 before anything is closed, so the reader keeps what it had open.
int Iff::openMemory(const char* name, const void* block, size_t size)
{
    if (!block)
        return 0;
    close();
    m_name = name ? name : "";
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    int32_t count = 0;
    int32_t headerSize = 0;
    if (!ReadCount(bytes, size, &count, &headerSize))
        Fatal("Iff::Iff(char *) read m_numberOfArrayElements (%s)", m_name.CStr());
    if (!CountFits(count, headerSize, int64_t(size)))
        Fatal("Iff::Iff(char *) read iff table for file '%s'", m_name.CStr());
    // The block is referred to, not copied. The file handle is null after the close, and that is
    // what sends later seeks and reads to memory.
    m_memoryBase = bytes;
    m_table = AllocTable(count);
    loadTable(bytes + headerSize, count, int64_t(size));
    m_memoryCursor = bytes + headerSize + size_t(count) * kEntrySize;
    return 1;
}

// For a block of unknown size: the size is taken from the table, as the larger of the table's end
// and the furthest chunk end. The block must therefore really hold all that its table claims, and
// at least 8 bytes, since both header words are read up front.
int Iff::openMemory(const char* name, const void* block)
{
    if (!block)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    int32_t count = 0;
    int32_t headerSize = 0;
    ReadCount(bytes, 8, &count, &headerSize);
    int64_t size = headerSize + (count > 0 ? int64_t(count) * kEntrySize : 0);
    if (count > 0) {
        IffEntry* table = AllocTable(count);
        DecodeTable(bytes + headerSize, count, table);
        int64_t end = DataEnd(table, count);
        MemFree(table);
        if (end > size)
            size = end;
    }
    return openMemory(name, block, size_t(size));
}

// Outside any form the current entry itself stands in as the enclosing one, so a first-child
// search right after opening looks among the children of entry 0.
int32_t Iff::enclosingForm() const
{
    return m_depth > 0 ? m_stack[m_depth - 1] : m_current;
}

int32_t Iff::firstChildOf(int32_t entry) const
{
    return entry < 0 ? -1 : m_table[entry].firstChild;
}

// The matching entry, or -1. `endOfRegion` tells a search that had nowhere
// to start from.
int32_t Iff::findEntry(uint32_t tag, bool form, Walk walk, bool wrap, bool* endOfRegion) const
{
    *endOfRegion = false;
    // At depth 0 a current entry of -1 means the top level is used up, and each further search
    // fails until the reader is opened again. Inside a form, -1 only means past the last child,
    // and a search may still restart from the first.
    if (!m_table || (m_depth == 0 && m_current == -1)) {
        *endOfRegion = true;
        return -1;
    }
    int32_t enclosing = enclosingForm();
    int32_t at = m_current;
    // Despite its name, FromFirstChild starts at the current entry and goes back to the first
    // child only when there is no current one.
    if (walk == Walk::FirstChild || (walk == Walk::FromFirstChild && at == -1)) {
        at = firstChildOf(enclosing);
        if (at == -1) {
            *endOfRegion = true;
            return -1;
        }
    }
    bool wrapped = false;
    // The table has no sibling loops, so each pass ends.
    for (;;) {
        if (at == -1) {
            // A wrapping search restarts once, so an entry may be tested twice but a missing tag
            // still ends the search.
            if (!wrap || wrapped)
                return -1;
            wrapped = true;
            at = firstChildOf(enclosing);
            if (at == -1)
                return -1;
        }
        const IffEntry& e = m_table[at];
        // Tag and kind must both match, so a chunk is passed over when a form of the same tag is
        // sought.
        if (uint32_t(e.tag) == tag && (e.length == -1) == form)
            return at;
        at = e.nextSibling;
    }
}

void Iff::enterForm(int32_t entry)
{
    // One stack slot stays unused: the deepest nesting is kStackSize - 1 forms.
    if (m_depth + 1 > kStackSize - 1)
        Fatal("Iff stack overflow (%d/%d) (%s)", m_depth + 1, kStackSize, m_name.CStr());
    m_stack[m_depth++] = entry;
    // This is -1 for a form without children.
    m_current = m_table[entry].firstChild;
}

void Iff::enterChunk(int32_t entry)
{
    const IffEntry& e = m_table[entry];
    m_current = entry;
    m_position = e.dataOffset;
    if (m_file) {
        if (g_fileHooks.Seek(m_file, e.dataOffset, kSeekFromStart) != 0)
            Fatal("Iff::seekChunk !seek to %d file position (%s)", e.dataOffset, m_name.CStr());
    } else {
        m_memoryCursor = m_memoryBase + e.dataOffset;
    }
}

// A failed search leaves the current entry and the stack as they were, so the caller can try
// another tag. `failure` must be a format taking the tag, then the name.
int Iff::seekFormWith(const char* tag, int fatal, Walk walk, bool wrap, const char* failure)
{
    bool endOfRegion;
    int32_t found = findEntry(MakeIffTag(tag), true, walk, wrap, &endOfRegion);
    if (found == -1) {
        if (fatal)
            Fatal(failure, tag, m_name.CStr());
        return 0;
    }
    enterForm(found);
    return 1;
}

int Iff::seekForm(const char* tag, int fatal)
{
    return seekFormWith(tag, fatal, Walk::FromFirstChild, true, "!seekForm '%s' (%s)");
}

int Iff::seekFirstForm(const char* tag, int fatal)
{
    return seekFormWith(tag, fatal, Walk::FirstChild, false, "!seekFirstForm '%s' (%s)");
}

// The current entry is tested too. After exitForm it is already the next sibling, so alternating
// the two calls visits each matching form once.
int Iff::seekNextForm(const char* tag, int fatal)
{
    return seekFormWith(tag, fatal, Walk::FromCurrent, false, "!seekNextForm '%s' (%s)");
}

void Iff::exitForm()
{
    if (m_depth - 1 < 0)
        Fatal("Iff stack underflow (0/%d/%d)  (%s)", m_depth - 1, kStackSize, m_name.CStr());
    --m_depth;
    // After the decrement this slot holds the form just left, so reading goes on behind it,
    // wherever inside it the reader stood.
    m_current = m_table[m_stack[m_depth]].nextSibling;
}

int Iff::seekChunkWith(const char* tag, int fatal, Walk walk, bool wrap, const char* failure)
{
    bool endOfRegion;
    int32_t found = findEntry(MakeIffTag(tag), false, walk, wrap, &endOfRegion);
    if (found == -1) {
        if (fatal) {
            if (endOfRegion && walk == Walk::FromFirstChild)
                Fatal("seekChunk('%s') end of data region (%s)", tag, m_name.CStr());
            Fatal(failure, tag, m_name.CStr());
        }
        return 0;
    }
    enterChunk(found);
    return 1;
}

int Iff::seekChunk(const char* tag, int fatal)
{
    // Chunk searches wrap only inside a form that has a parent.
    bool wrap = false;
    // With no table, or no entry to start from, the lookup below would index wrongly; the search
    // then reports the failure.
    if (m_table && !(m_depth == 0 && m_current == -1)) {
        int32_t enclosing = enclosingForm();
        // In a form without a parent, a reader standing at its second chunk does not find the
        // first one with this call; seekFirstChunk does.
        wrap = enclosing >= 0 && m_table[enclosing].parent >= 0;
    }
    return seekChunkWith(tag, fatal, Walk::FromFirstChild, wrap, "!seekChunk '%s' (%s)");
}

int Iff::seekFirstChunk(const char* tag, int fatal)
{
    return seekChunkWith(tag, fatal, Walk::FirstChild, false, "!seekFirstChunk '%s' (%s)");
}

// Tests the current chunk first, so without an exitChunk before it the same tag finds the same
// chunk again.
int Iff::seekNextChunk(const char* tag, int fatal)
{
    return seekChunkWith(tag, fatal, Walk::FromCurrent, false, "!seekNextChunk '%s' (%s)");
}

// Tells only that the current entry is a chunk. Entering a form whose first child is a chunk makes
// this true before any seek has placed the reader at the data.
bool Iff::inChunk() const
{
    return m_table && m_current >= 0 && !isForm(m_current);
}

void Iff::exitChunk()
{
    if (!inChunk())
        Fatal("exitChunk !in chunk");
    m_current = m_table[m_current].nextSibling;
    // Position 0 lies before the chunk's data, which makes readMisc refuse until the next seek.
    m_position = 0;
}

// The full length of the chunk, however much of it has been read.
int32_t Iff::chunkLength() const
{
    if (!inChunk())
        Fatal("Iff::chunkLength !chunk (%s)", m_name.CStr());
    return m_table[m_current].length;
}

int32_t Iff::dataEnd() const
{
    return DataEnd(m_table, m_numberOfArrayElements);
}

// Reads all the bytes asked for or ends in Fatal; there is no short read. In a chunk at 100 of
// length 12, a reader at 108 may take 4 more bytes but not 5.
int32_t Iff::readMisc(void* destination, int32_t bytes)
{
    // A reader not positioned inside the chunk (after exitChunk, before
    // the next seek) is not in it either.
    if (!inChunk() || m_position < m_table[m_current].dataOffset)
        Fatal("readMisc not in a chunk (%s)", m_name.CStr());
    const IffEntry& e = m_table[m_current];
    if (bytes < 0 || int64_t(m_position) + bytes > int64_t(e.dataOffset) + e.length)
        Fatal("Iff::readMisc attempt to read past bounds (%s - chunk '%s')", m_name.CStr(),
              IffTagToString(uint32_t(e.tag)));
    if (bytes == 0)
        return 0;
    if (m_file) {
        int32_t got = g_fileHooks.Read(m_file, destination, bytes);
        if (got != bytes)
            Fatal("Iff::Iff(char *) only read %d / %d bytes (%s - chunk '%s')", got, bytes, m_name.CStr(),
                  IffTagToString(uint32_t(e.tag)));
    } else {
        std::memcpy(destination, m_memoryCursor, size_t(bytes));
        m_memoryCursor += bytes;
    }
    // Position and data source advance together, so consecutive reads continue where the last one
    // stopped.
    m_position += bytes;
    return bytes;
}

namespace {

// Item counts whose byte count does not fit read as a negative (fatal) size.
int32_t ItemBytes(int32_t count, int32_t itemSize)
{
    // 0x20000000 items of 4 bytes make 2^31, one more than an int32_t holds; the -1 then fails the
    // bounds test in readMisc.
    int64_t bytes = int64_t(count) * itemSize;
    return bytes > INT32_MAX ? -1 : int32_t(bytes);
}

} // namespace

int32_t Iff::readBytes(void* destination, int32_t count)
{
    return readMisc(destination, count);
}

// The bytes are copied as stored, with no byte order conversion, unlike the table's fields. The
// result counts bytes, not items: 3 shorts return 6.
int32_t Iff::readShorts(void* destination, int32_t count)
{
    return readMisc(destination, ItemBytes(count, 2));
}

int32_t Iff::readInts(void* destination, int32_t count)
{
    return readMisc(destination, ItemBytes(count, 4));
}

int32_t Iff::readLongLongs(void* destination, int32_t count)
{
    return readMisc(destination, ItemBytes(count, 8));
}
