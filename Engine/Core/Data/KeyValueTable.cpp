#include "Engine/Core/Data/KeyValueTable.h"

#include <cstdint>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Text/NumberParse.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"
#include "Engine/Core/Data/TextEscapes.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"

namespace {

// A text id holds the text number in 16 bits.
constexpr int32_t kHighestTextNumber = 0xFFFF;

// Blanks, a sign and digits, then only blanks.
bool IntTextWhole(const char* text)
{
    const WholeNumberText read = ReadWholeNumber(text);
    const char* rest = read.end;
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    return read.digits && *rest == 0;
}

// The line (from 1) of a byte of the text.
int32_t LineAt(const char* data, int32_t position)
{
    int32_t line = 1;
    for (int32_t i = 0; i < position; ++i)
        line += data[i] == '\n';
    return line;
}

// One line for each part of a pair that is taken in another form than
// written (see KeyValueTableCheck::nameRanges), kept in `said`. The file is
// named as it is on disk, looked up once for the first line.
void NameRanges(const char* path, String& diskPath, const String& keyText, int32_t key, int32_t keyLine,
                const char* value, KeyValueTableCheck::Place& place)
{
    auto where = [&]() -> const char* {
        if (diskPath.IsEmpty())
            diskPath = PathForMessage(path);
        return diskPath.CStr();
    };
    if (key < 0 || key > kHighestTextNumber || !IntTextWhole(keyText.CStr()))
        place.said.Append(FormatStatic("%s, line %d: Key = %s is no item number (0 to %d); its Value is kept in its "
                                       "place.\n",
                                       where(), keyLine, place.key.CStr(), kHighestTextNumber));
    const size_t length = std::strlen(value);
    if (length + 1 >= size_t(Token::kTextCapacity))
        place.said.Append(FormatStatic("%s, line %d: the Value of Key = %s is longer than %d characters; its first %d "
                                       "are kept.\n",
                                       where(), place.line, place.key.CStr(), Token::kTextCapacity - 1,
                                       Token::kTextCapacity - 1));
}

// Calls onPair (key text, key number, value text) for every Value that
// follows a Key; a Value before the first Key belongs to no pair. With a
// check, notes the file's first fault.
template <class OnPair>
void ForEachPair(const char* name, OnPair onPair, KeyValueTableCheck* check = nullptr)
{
    // Copied at once: the resolver hands back its shared buffer.
    String path(ResolveGamePath(name));
    TextPropertyReader reader(path.CStr());
    const char* data = static_cast<const char*>(reader.GetRawData());
    const int32_t size = reader.GetRawSize();
    if (check) {
        check->opened = reader.GetTokenizer() != nullptr;
        check->bytes = check->opened ? size : 0;
        check->fault = data ? FindTextFault(data, size) : String();
        check->places.clear();
    }
    // Where the entry just read ends (the scan stands just after it); its
    // line is counted only for a fault: counted at every Key, a file of n
    // keys took n passes over its text.
    auto entryPosition = [&] {
        const Tokenizer* tokenizer = reader.GetTokenizer();
        return data && tokenizer ? tokenizer->GetPosition() - 1 : -1;
    };
    auto noteFault = [&](const char* format, const char* text, int32_t position) {
        if (check && check->fault.IsEmpty())
            check->fault = FormatStatic(format, text, position >= 0 ? LineAt(data, position) : 0);
    };
    const bool nameRanges = check && check->nameRanges && data;
    String diskPath;
    bool haveKey = false;
    bool keyHasValue = false;
    String keyText;
    String keyWritten;
    int32_t keyPosition = -1;
    int32_t keyLine = 0;
    int32_t key = 0;
    for (reader.Next(); !reader.AtEnd(); reader.Next()) {
        if (reader.IsKey("Key")) {
            if (haveKey && !keyHasValue)
                noteFault("Key %s at line %d has no Value", keyText.CStr(), keyPosition);
            keyText = reader.GetValueText();
            keyPosition = entryPosition();
            key = ParseIntClamped(keyText.CStr());
            if (nameRanges) {
                keyWritten = reader.ValueAsWritten();
                keyLine = reader.EntryLine();
            }
            haveKey = true;
            keyHasValue = false;
        } else if (reader.IsKey("Value") && haveKey) {
            keyHasValue = true;
            if (nameRanges) {
                check->places.push_back(KeyValueTableCheck::Place{keyWritten, reader.EntryLine(), String()});
                NameRanges(path.CStr(), diskPath, keyText, key, keyLine, reader.GetValueText(), check->places.back());
            }
            onPair(keyText, key, reader.GetValueText());
        }
    }
    if (haveKey && !keyHasValue)
        noteFault("Key %s at line %d, the last, has no Value", keyText.CStr(), keyPosition);
}

} // namespace

String FindTextFault(const char* data, int32_t size)
{
    int32_t line = 1;
    int32_t quoteLine = 0;
    bool quoted = false;
    bool comment = false;
    for (int32_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7F)
            return String(FormatStatic("byte 0x%02X at line %d is not text", unsigned(c), line));
        if (c == '\n') {
            ++line;
            comment = false;
        } else if (comment) {
        } else if (c == '"') {
            quoted = !quoted;
            quoteLine = line;
        } else if (!quoted && (c == ';' || c == '#')) {
            comment = true;
        }
    }
    if (quoted)
        return String(FormatStatic("the quoted text of line %d runs to the end of the file", quoteLine));
    return String();
}

int32_t ReadKeyValueTable(const char* name, int32_t* highestKey, StringArray* values,
                          KeyValueTableCheck* check)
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
    }, check);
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
