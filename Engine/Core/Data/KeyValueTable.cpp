#include "Engine/Core/Data/KeyValueTable.h"

#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/NumberParse.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"
#include "Engine/Core/Data/TextEscapes.h"
#include "Engine/Core/Data/TextPropertyReader.h"

namespace {

// A text id holds the text number in 16 bits.
constexpr int32_t kHighestTextNumber = 0xFFFF;

// Calls onPair (key text, key number, value text) for every Value that
// follows a Key; a Value before the first Key belongs to no pair.
template <class OnPair>
void ForEachPair(const char* name, OnPair onPair)
{
    // Copied at once: the resolver hands back its shared buffer.
    String path(ResolveGamePath(name));
    TextPropertyReader reader(path.CStr());
    bool haveKey = false;
    String keyText;
    int32_t key = 0;
    for (reader.Next(); !reader.AtEnd(); reader.Next()) {
        if (reader.IsKey("Key")) {
            keyText = reader.GetValueText();
            key = ParseIntClamped(keyText.CStr());
            haveKey = true;
        } else if (reader.IsKey("Value") && haveKey) {
            onPair(keyText, key, reader.GetValueText());
        }
    }
}

} // namespace

int32_t ReadKeyValueTable(const char* name, int32_t* highestKey, StringArray* values)
{
    int32_t pairs = 0;
    int32_t highest = 0;
    ForEachPair(name, [&](const String&, int32_t key, const char* value) {
        if (pairs == 0 || key > highest)
            highest = key;
        ++pairs;
        if (values) {
            String text(value);
            DecodeTextEscapes(text);
            values->PushBackCopy(text);
        }
    });
    if (highestKey)
        *highestKey = highest;
    return pairs;
}

int32_t ReadKeyValueLists(const char* name, StringArray& keys, StringArray& values, bool decode)
{
    int32_t pairs = 0;
    ForEachPair(name, [&](const String& keyText, int32_t, const char* value) {
        String text(value);
        if (decode)
            DecodeTextEscapes(text);
        keys.PushBackCopy(keyText);
        values.PushBackCopy(text);
        ++pairs;
    });
    return pairs;
}

int32_t ReadTextTable(const char* name, StringPool& pool, bool decode)
{
    int32_t stored = 0;
    ForEachPair(name, [&](const String&, int32_t key, const char* value) {
        if (key <= 0)
            return;
        if (key > kHighestTextNumber) {
            LogPrintf("Text table %s: Key %d is above %d and cannot be addressed; its text is skipped.\n", name, key,
                      kHighestTextNumber);
            return;
        }
        if (pool.Get(uint32_t(key))[0] != 0)
            return;
        String text(value);
        if (decode && !text.IsEmpty()) {
            DecodeTextEscapesInPlace(text.Data());
            text.SetLength(int32_t(std::strlen(text.CStr())));
        }
        pool.Set(text.CStr(), uint32_t(key));
        ++stored;
    });
    return stored;
}
