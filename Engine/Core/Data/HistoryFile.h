#pragma once
// One history file: the named values of one ".hst" table. Its first Value
// names the file; every further Value names one item, with its attributes
// ("(save", "(persistent)") and default ("<n>") written into the name.
#include <cstdint>

#include "Engine/Core/Data/NameList.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Containers/Vector.h"

class HistoryFile : public NameList {
public:
    enum Attribute : int32_t {
        kSave = 1,
        kPersistent = 2,
    };

    // `names` holds the file's Value texts in file order; the file gets one
    // item fewer than names. Values start at their defaults.
    HistoryFile(uint16_t number, const char* path, const StringArray& names);

    // Item i is named by the (i + 1)-th Value; item 0 by the first.
    const char* GetItemName(int32_t item) const override;

    uint16_t GetNumber() const { return m_number; }
    const String& GetPath() const { return m_path; }
    int32_t GetAttributes(int32_t item) const { return m_attributes.GetValue(item); }
    int32_t GetSaveCount() const { return m_saveCount; }
    int32_t GetDefault(int32_t item) const;
    // Item i's default and value become `value`: the table holds a default
    // to the values the game gives the item.
    void SetDefault(int32_t item, int32_t value);

    // The default an item's name gives: the whole number between its first
    // '<' and the '>' after it (blanks around the number allowed); 0 with
    // none, or with a text there that is no whole number (the table names
    // it). A number beyond 32 bits is held at the nearer end.
    struct Default {
        enum Form : int32_t {
            kNone,          // no "<...>"
            kTaken,
            kBeyond32Bits,  // taken, held at the nearer end
            kNotWhole,      // "<12abc>", "<1.5>", "<0x10>", "<abc>": 0
            kEmpty,         // "<>": 0
        };
        Form form = kNone;
        int32_t value = 0;
        String text;  // between the brackets
    };
    static Default ReadDefault(const char* name);

private:
    void ParseItemAttributes();

    uint16_t m_number;
    String m_path;
    StringArray m_names;
    NameList m_attributes;
    int32_t m_saveCount = 0;
    Vector<int32_t> m_defaults;  // by item number; entry 0 is no item's
};
