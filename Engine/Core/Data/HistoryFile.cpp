/*
 * Turns the texts of one name list into numbered items, each with attribute bits, a default and a
 * current value read out of its own name. The constructor sizes the per-item stores first, because
 * the parsing pass that follows writes into them by item number.
 */
#include "Engine/Core/Data/HistoryFile.h"

#include <cstring>

#include "Engine/Core/Data/Tokenizer.h"
#include "Engine/Core/Text/NumberParse.h"

HistoryFile::HistoryFile(uint16_t number, const char* path, const StringArray& names)
    : m_number(number), m_path(path), m_names(names)
{
    // The first name is the title, so four names give three items; an empty list gives 0 items,
    // not -1.
    int32_t items = m_names.Count() > 0 ? int32_t(m_names.Count()) - 1 : 0;
    AddItems(items);
    m_attributes.AddItems(items);
    // One slot more than there are items, so an item number indexes directly.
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

void HistoryFile::SetDefault(int32_t item, int32_t value)
{
    if (!IsItem(item))
        return;
    m_defaults[size_t(item)] = value;
    SetValue(item, value);
}

HistoryFile::Default HistoryFile::ReadDefault(const char* name)
{
    Default read;
    const char* open = name ? std::strchr(name, '<') : nullptr;
    const char* close = open ? std::strchr(open + 1, '>') : nullptr;
    if (!close)
        return read;
    read.text.Assign(open + 1, uint32_t(close - open - 1));
    if (close == open + 1) {
        read.form = Default::kEmpty;
        return read;
    }
    const WholeNumberText number = ReadWholeNumber(read.text.CStr());
    const char* rest = number.end;
    // Only blanks may follow the number: "3 " passes, while "3a" leaves the 'a' unread and counts
    // as kNotWhole with value 0.
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    if (!number.digits || *rest != 0) {
        read.form = Default::kNotWhole;
        return read;
    }
    if (number.inRange) {
        read.form = Default::kTaken;
        read.value = number.value;
    } else {
        read.form = Default::kBeyond32Bits;
        read.value = ParseIntClamped(read.text.CStr());
    }
    return read;
}

void HistoryFile::ParseItemAttributes()
{
    for (int32_t item = 1; item <= Count(); ++item) {
        // The search runs on a lowercase copy, so the stored name keeps its case: "Lives (SAVE)
        // <3>" gets kSave and default 3.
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

        const int32_t value = ReadDefault(name.CStr()).value;
        m_defaults[size_t(item)] = value;
        SetValue(item, value);
    }
}
