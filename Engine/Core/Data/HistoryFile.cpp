#include "Engine/Core/Data/HistoryFile.h"

#include "Engine/Core/Text/NumberParse.h"

HistoryFile::HistoryFile(uint16_t number, const char* path, const StringArray& names)
    : m_number(number), m_path(path), m_names(names)
{
    int32_t items = m_names.Count() > 0 ? int32_t(m_names.Count()) - 1 : 0;
    AddItems(items);
    m_attributes.AddItems(items);
    m_defaults.Resize(size_t(items) + 1, 0);
    ParseItemAttributes();
}

const char* HistoryFile::GetItemName(int32_t item) const
{
    if (item < 0 || size_t(item) >= m_names.Count())
        return "";
    return m_names[size_t(item)].CStr();
}

int32_t HistoryFile::GetDefault(int32_t item) const
{
    return IsItem(item) ? m_defaults[size_t(item)] : 0;
}

void HistoryFile::ParseItemAttributes()
{
    for (int32_t item = 1; item <= Count(); ++item) {
        String name(GetItemName(item));
        name.MakeLower();
        int32_t attributes = 0;
        if (name.Find("(save") >= 0) {
            attributes |= kSave;
            ++m_saveCount;
        }
        if (name.Find("(persistent)") >= 0)
            attributes |= kPersistent;
        m_attributes.SetValue(item, attributes);

        int32_t value = 0;
        int32_t open = name.FindChar('<');
        if (open >= 0) {
            int32_t close = name.FindChar('>', uint32_t(open) + 1);
            if (close > open + 1)
                value = ParseIntClamped(name.Substr(uint32_t(open) + 1, uint32_t(close - open - 1)).CStr());
        }
        m_defaults[size_t(item)] = value;
        SetValue(item, value);
    }
}
