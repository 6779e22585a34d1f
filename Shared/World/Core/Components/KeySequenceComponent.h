#pragma once
// The words an actor expects ("a_ks") and the words it has received.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"

struct KeySequenceComponent {
    int32_t a_ksk = 0;  // mode: 1 = matching on
    int32_t a_ksf = 0;
    String expected;    // "a_ks"
    String received;
    int32_t expectedCount = 0;
    int32_t receivedCount = 0;
    int32_t matched = 0;

    static const PropertyTableRow* Table();
    // The table, then the word count of "a_ks" again.
    bool Read(PropertyReader& reader);
    bool ShouldCreate() const { return a_ksk != 0; }
    // Blank-separated words; null gives 0.
    static int32_t CountWords(const char* text);

    // The expected words (null empties them), or more of them (null adds
    // none).
    void SetSequence(const char* text);
    void SetKey(const char* text);
    // The received words (null empties them).
    void SetFinish(const char* text);
    // Appends received words and tests; true only when the words now match
    // and did not match before (the key-sequence event then fires "KeySeq").
    bool Test(const char* text);
    // With matching on: the oldest received words dropped down to the
    // expected number, then compared word by word ignoring case.
    bool Test();
};
