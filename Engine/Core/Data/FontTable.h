#pragma once
// The fonts of the game, each loaded once by name and numbered from 1.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/StringArray.h"

class FontFactory;
class TableFont;

class FontTable {
public:
    explicit FontTable(FontFactory& factory);
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    // 0 for a null or empty name; else the number of the font of that name
    // ('/' read as '\', any case), made now when it is new. 0 when the font
    // cannot be made.
    int32_t Load(const char* name);
    // The number of the font of that name, ignoring case; 0 when none.
    int32_t Find(const char* name) const;
    // Loads every name of a name list.
    void ReadIndex(const char* indexFile);

    void RestoreDeviceObjects();
    void InvalidateDeviceObjects();

    // Fonts 1 to GetCount(); null otherwise.
    TableFont* GetFont(int32_t number) const;
    int32_t GetCount() const { return int32_t(m_fonts.Count()) - 1; }

private:
    FontFactory& m_factory;
    PtrVector<TableFont> m_fonts;  // entry 0 is null
    StringArray m_names;           // the names the fonts were made from, by number - 1
};
