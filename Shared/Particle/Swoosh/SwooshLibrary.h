#pragma once
// Every swoosh definition of "Data\Swooshes\Swooshes.swh", in file order,
// shared by all levels. Keys are matched without regard to case; names are
// found case-sensitively.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

struct SwooshDefinition;

class SwooshLibrary {
public:
    SwooshLibrary() = default;
    ~SwooshLibrary();
    SwooshLibrary(const SwooshLibrary&) = delete;
    SwooshLibrary& operator=(const SwooshLibrary&) = delete;

    // 1 when the file was read, 0 when it could not be opened (the library
    // is then unchanged). Keys before the first "SWOOSH" are skipped; colour
    // and bitset entries keep their first 8 and 2 values; a definition whose
    // SHAPE and VERTS the trails cannot draw is logged once and kept.
    int32_t Load(const char* path);
    // Reads the text of a swoosh file held in memory (not copied).
    void Parse(const void* text, int32_t size);
    SwooshDefinition* Find(const char* name) const;
    // A new definition with the defaults, appended.
    SwooshDefinition* AddDefinition();
    void Clear();

    int32_t Count() const { return int32_t(m_definitions.Count()); }
    SwooshDefinition* Get(int32_t index) const { return m_definitions[size_t(index)]; }

private:
    PtrVector<SwooshDefinition> m_definitions;
};
