#pragma once
// Reader of chunked files: a table of forms (containers) and chunks (data)
// at the front, the chunk data after it, read from a file or from a block
// in memory. The tree is walked by four-character tags with a stack of
// entered forms. Structural errors stop the program through Fatal.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Text/String.h"

// Packs up to four characters, the first in the top byte; missing ones are
// zero bytes at the bottom.
uint32_t MakeIffTag(const char* text);
// The tag's characters in one shared five-byte text (for messages).
const char* IffTagToString(uint32_t tag);

// One table entry as it lies in the file: six signed 32-bit fields.
struct IffEntry {
    int32_t tag;
    int32_t parent;       // only its sign matters: 0 or more lets chunk searches wrap
    int32_t nextSibling;  // -1 for none
    int32_t firstChild;   // -1 for none
    int32_t dataOffset;   // from the start of the file or block
    int32_t length;       // -1 marks a form
};

class Iff {
public:
    static constexpr int32_t kStackSize = 256;
    static constexpr uint32_t kMarker = 0x53574150;  // 'P' 'A' 'W' 'S'
    static constexpr int32_t kEntrySize = 24;

    Iff();
    // Opens the file with fatal errors on.
    explicit Iff(const char* name);
    ~Iff();
    Iff(const Iff&) = delete;
    Iff& operator=(const Iff&) = delete;

    // 1 when open; 0 for a missing file or a short count without the fatal
    // flag. A broken table is fatal whatever the flag.
    int open(const char* name, int fatal);
    // Reads from a caller's block of `size` bytes that must outlive the
    // reader. 0 for a null block.
    int openMemory(const char* name, const void* block, size_t size);
    // For a block known to hold a whole image: its size is taken from its
    // own table (the end of the table or of the furthest entry's data).
    int openMemory(const char* name, const void* block);
    void close();

    int seekForm(const char* tag, int fatal = 1);
    int seekFirstForm(const char* tag, int fatal = 1);
    int seekNextForm(const char* tag, int fatal = 1);
    void exitForm();

    int seekChunk(const char* tag, int fatal = 1);
    int seekFirstChunk(const char* tag, int fatal = 1);
    int seekNextChunk(const char* tag, int fatal = 1);
    void exitChunk();
    int32_t chunkLength() const;

    // The size of the image laid out in memory: the largest data offset
    // plus length among all entries (forms with their length of -1).
    int32_t dataEnd() const;

    // Byte counts read from the current chunk, copied as they lie.
    int32_t readMisc(void* destination, int32_t bytes);
    int32_t readBytes(void* destination, int32_t count);
    int32_t readShorts(void* destination, int32_t count);
    int32_t readInts(void* destination, int32_t count);
    int32_t readLongLongs(void* destination, int32_t count);

    // Checks a table against the data size it describes: null when sound,
    // else what is wrong (a shared text). `badEntry` gets the entry at
    // fault, -1 for the table as a whole.
    static const char* checkTable(const IffEntry* table, int32_t count, int64_t dataSize, int32_t* badEntry);
    // Checks a chunked image in memory as openMemory would, without
    // stopping: true when it opens cleanly; `imageSize` gets its dataEnd.
    static bool checkImage(const void* block, size_t size, int32_t* imageSize);

    const char* fileName() const { return m_name.CStr(); }
    int32_t depth() const { return m_depth; }
    int32_t currentEntry() const { return m_current; }
    int32_t entryCount() const { return m_numberOfArrayElements; }
    const IffEntry* entry(int32_t index) const { return m_table + index; }

private:
    enum class Walk { FromCurrent, FromFirstChild, FirstChild };
    int32_t enclosingForm() const;
    int32_t firstChildOf(int32_t entry) const;
    bool isForm(int32_t entry) const { return m_table[entry].length == -1; }
    int32_t findEntry(uint32_t tag, bool form, Walk walk, bool wrap, bool* endOfRegion) const;
    void enterForm(int32_t entry);
    void enterChunk(int32_t entry);
    int seekFormWith(const char* tag, int fatal, Walk walk, bool wrap, const char* failure);
    int seekChunkWith(const char* tag, int fatal, Walk walk, bool wrap, const char* failure);
    void loadTable(const uint8_t* bytes, int32_t count, int64_t dataSize);
    [[noreturn]] void tableFatal(int32_t badEntry, const char* reason) const;
    bool inChunk() const;

    String m_name;
    FileHandleRef m_file = nullptr;
    IffEntry* m_table = nullptr;
    int32_t m_numberOfArrayElements = 0;
    int32_t m_position = 0;
    int32_t m_current = 0;
    int32_t m_stack[kStackSize] = {};
    int32_t m_depth = 0;
    const uint8_t* m_memoryBase = nullptr;
    const uint8_t* m_memoryCursor = nullptr;
};
