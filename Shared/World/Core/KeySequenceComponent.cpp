/*
 * Reads the key-sequence properties and keeps expectedCount in step with the number of words in
 * the expected string.
 */
#include "Shared/World/Core/KeySequenceComponent.h"

#include <cstddef>

namespace {

const PropertyTableRow kTable[] = {
    {"a_ksk", PropertyReader::kInt, offsetof(KeySequenceComponent, a_ksk), nullptr},
    {"a_ks", PropertyReader::kString, offsetof(KeySequenceComponent, expected), nullptr},
    {"a_ksf", PropertyReader::kInt, offsetof(KeySequenceComponent, a_ksf), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* KeySequenceComponent::Table()
{
    return kTable;
}

bool KeySequenceComponent::Read(PropertyReader& reader)
{
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    // Counted again after any key the table takes, so the order of the properties does not matter.
    expectedCount = CountWords(expected.CStr());
    return true;
}

int32_t KeySequenceComponent::CountWords(const char* text)
{
    if (!text)
        return 0;
    int32_t count = 0;
    bool inWord = false;
    for (; *text; ++text) {
        bool blank = *text == ' ' || *text == '\t' || *text == '\n' || *text == '\r';
        // A word counts at its first character, so repeated or outer blanks add nothing: " a  b "
        // gives 2.
        if (!blank && !inWord)
            ++count;
        inWord = !blank;
    }
    return count;
}
