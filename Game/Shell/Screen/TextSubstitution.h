#pragma once
// A substitution of a text widget: a history value written into the widget's
// text, at a marker or, without one, where the text's integer conversions
// stand. Texts come from data and scripts, so the text is never given to
// printf: only %d, %i and %u (with flags and a width) and "%%" are replaced,
// any other '%' sequence is copied as it stands, and results grow as needed.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class PropertyReader;

struct TextSubstitution {
    // Kinds ("w_sub"): nothing, or a history value.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kHistoryValue = 1;
    // Widths of a conversion above this are cut to it.
    static constexpr int32_t kMaxWidth = 64;

    int32_t kind = kNone;  // "w_sub"
    String marker;         // "w_subm"
    String historyFile;    // "w_suhf": found by part of its path
    int32_t item = 0;      // "w_suhi", from 1

    // Stores the current key when it is one of the four keys above; false
    // for any other key.
    static bool ReadKey(PropertyReader& reader, TextSubstitution& into);

    // The text with the substitution applied into `out`: false (and `out`
    // untouched) for a null text. Kind 0 copies the text; another kind than
    // 1, a history file or item that does not exist, or a marker that is not
    // in the text give an empty text.
    bool Apply(const char* text, String& out) const;
    // The history value this substitution writes; false when there is none.
    bool Value(int32_t* value) const;

    // The text as a format of one integer: every integer conversion becomes
    // the value, "%%" a '%', anything else stays.
    static void FormatInteger(const char* format, int32_t value, String& out);
};

// The substitutions applied in turn; an empty list, a null or an empty text
// give the text itself. False for a null text.
bool ApplyTextSubstitutions(const PtrVector<TextSubstitution>& list, const char* text, String& out);
