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

private:
    void ParseItemAttributes();

    uint16_t m_number;
    String m_path;
    StringArray m_names;
    NameList m_attributes;
    int32_t m_saveCount = 0;
    Vector<int32_t> m_defaults;  // by item number; entry 0 is no item's
};
