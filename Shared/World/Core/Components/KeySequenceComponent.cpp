/*
 * Keeps a list of expected words and a list of received ones, each as text with a word count
 * beside it, and reports when they match. The counts must follow the text, so the methods that
 * change a string update its count too. Test(text) adds words, lets Test() trim and compare, and
 * uses matched to report only the moment a match begins.
 */
#include "Shared/World/Core/Components/KeySequenceComponent.h"

#include <cstddef>

#include "Engine/Core/Text/TextCompare.h"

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
    // Counted again after whichever key was stored, as "a_ks" may have replaced the words.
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
        if (!blank && !inWord)
            ++count;
        inWord = !blank;
    }
    return count;
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The start and length of the next word from `at`; length 0 at the end.
const char* NextWord(const char* at, int32_t* length)
{
    while (*at && IsBlank(*at))
        ++at;
    const char* end = at;
    while (*end && !IsBlank(*end))
        ++end;
    *length = int32_t(end - at);
    return at;
}

} // namespace

void KeySequenceComponent::SetSequence(const char* text)
{
    expected = text ? text : "";
    expectedCount = CountWords(text);
}

void KeySequenceComponent::SetKey(const char* text)
{
    if (!text)
        return;
    // The blank keeps the new text from joining the last word: "up" and "down" stay two words
    // instead of "updown".
    expected.AppendChar(' ');
    expected.Append(text);
    expectedCount += CountWords(text);
}

void KeySequenceComponent::SetFinish(const char* text)
{
    received = text ? text : "";
    receivedCount = CountWords(received.CStr());
}

bool KeySequenceComponent::Test(const char* text)
{
    if (!text)
        return false;
    received.AppendChar(' ');
    received.Append(text);
    receivedCount += CountWords(text);
    bool result = Test();
    bool before = matched != 0;
    matched = result ? 1 : 0;
    // Expecting "a a", a second "a" returns true; a third still matches but returns false, because
    // matched was already set.
    return result && !before;
}

bool KeySequenceComponent::Test()
{
    if (a_ksk != 1)
        return false;
    // Expecting two words, "a b c" loses "a" and becomes "b c" with a count of 2.
    while (receivedCount > expectedCount) {
        // The oldest word goes with the blanks around it.
        int32_t length = 0;
        const char* word = NextWord(received.CStr(), &length);
        const char* rest = word + length;
        while (*rest && IsBlank(*rest))
            ++rest;
        received.Erase(0, uint32_t(rest - received.CStr()));
        --receivedCount;
    }
    // An empty expectation never matches, even when nothing has been received.
    if (receivedCount != expectedCount || expectedCount == 0)
        return false;
    const char* a = expected.CStr();
    const char* b = received.CStr();
    for (int32_t i = 0; i < expectedCount; ++i) {
        int32_t lengthA = 0;
        int32_t lengthB = 0;
        a = NextWord(a, &lengthA);
        b = NextWord(b, &lengthB);
        // Comparing the lengths first keeps "up" from matching the start of "upper".
        if (lengthA != lengthB || CompareNoCaseN(a, b, lengthA) != 0)
            return false;
        a += lengthA;
        b += lengthB;
    }
    return true;
}
