/*
 * Turns a stored history number into text. Value looks the number up through the table host, Apply
 * writes it at the marker or hands the text to FormatInteger, and ApplyTextSubstitutions chains
 * several, each working on the result of the one before. A lookup that fails gives an empty text
 * rather than an error, and an empty text stays empty through the rest of the chain.
 */
#include "Game/Shell/Screen/TextSubstitution.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"

namespace {

#define FIELD(member) int32_t(offsetof(TextSubstitution, member))
const PropertyTableRow kTable[] = {
    {"w_sub", PropertyReader::kInt, FIELD(kind), nullptr},
    {"w_subm", PropertyReader::kString, FIELD(marker), nullptr},
    {"w_suhf", PropertyReader::kString, FIELD(historyFile), nullptr},
    {"w_suhi", PropertyReader::kInt, FIELD(item), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

} // namespace

bool TextSubstitution::ReadKey(PropertyReader& reader, TextSubstitution& into)
{
    return reader.ReadTableProperty(&into, kTable) != 0;
}

// Each link of the lookup may be absent, and `value` is written only on success.
bool TextSubstitution::Value(int32_t* value) const
{
    TableHost* host = GetTableHost();
    HistoryTable* history = host ? host->GetHistoryTable() : nullptr;
    HistoryFile* file = history ? history->FindEntry(historyFile.CStr()) : nullptr;
    if (!file || !file->IsItem(item))
        return false;
    *value = file->GetValue(item);
    return true;
}

bool TextSubstitution::Apply(const char* text, String& out) const
{
    if (!text)
        return false;
    if (kind == kNone) {
        out = text;
        return true;
    }
    int32_t value = 0;
    if (kind != kHistoryValue || !Value(&value)) {
        out.Clear();
        return true;
    }
    if (marker.IsEmpty()) {
        FormatInteger(text, value, out);
        return true;
    }
    // Only the first occurrence is replaced: marker "#" in "# of #" with value 3 gives "3 of #".
    const char* at = std::strstr(text, marker.CStr());
    if (!at) {
        out.Clear();
        return true;
    }
    String result;
    result.Append(text, uint32_t(at - text));
    char number[16];
    std::snprintf(number, sizeof number, "%i", int(value));
    result.Append(number);
    result.Append(at + marker.Length());
    out = result;
    return true;
}

// Builds the result aside and assigns it last, so `format` may point into `out`. With value 42,
// "%05d" gives "00042" and "%5.2d" is copied unchanged, since '.' is no conversion letter.
void TextSubstitution::FormatInteger(const char* format, int32_t value, String& out)
{
    String result;
    const char* p = format;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            result.Append(p);
            break;
        }
        result.Append(p, uint32_t(percent - p));
        if (percent[1] == '%') {
            result.AppendChar('%');
            p = percent + 2;
            continue;
        }
        // %[flags][width](d|i|u); anything else is copied from the '%' on.
        const char* q = percent + 1;
        char spec[24] = "%";
        size_t used = 1;
        while (IsFlag(*q)) {
            // At most seven flags are kept, which bounds `spec` and `conversion`; further ones are
            // skipped.
            if (used < 8)
                spec[used++] = *q;
            ++q;
        }
        int32_t width = 0;
        while (*q >= '0' && *q <= '9') {
            // Stops growing once past the limit, so a long run of digits cannot overflow: "%1000d"
            // stops at 100 and is then cut to 64.
            if (width <= kMaxWidth)
                width = width * 10 + (*q - '0');
            ++q;
        }
        if (*q != 'd' && *q != 'i' && *q != 'u') {
            result.AppendChar('%');
            p = percent + 1;
            continue;
        }
        if (width > kMaxWidth)
            width = kMaxWidth;
        spec[used] = 0;
        char conversion[40];
        std::snprintf(conversion, sizeof conversion, "%s%d%c", spec, int(width), *q == 'u' ? 'u' : 'd');
        // A width of 0 must be left out, as printf would read that digit as the zero flag.
        if (width == 0)
            std::snprintf(conversion, sizeof conversion, "%s%c", spec, *q == 'u' ? 'u' : 'd');
        // Room for the widest padding; an unpadded 32-bit number needs at most 11 characters.
        char number[kMaxWidth + 24];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (*q == 'u')
            std::snprintf(number, sizeof number, conversion, unsigned(uint32_t(value)));
        else
            std::snprintf(number, sizeof number, conversion, int(value));
#pragma GCC diagnostic pop
        result.Append(number);
        p = q + 1;
    }
    out = result;
}

bool ApplyTextSubstitutions(const PtrVector<TextSubstitution>& list, const char* text, String& out)
{
    if (!text)
        return false;
    if (list.Count() == 0 || !*text) {
        out = text;
        return true;
    }
    String current(text);
    // `next` is separate from `current`, whose buffer Apply is still reading.
    for (size_t i = 0; i < list.Count(); ++i) {
        String next;
        list[i]->Apply(current.CStr(), next);
        current = next;
    }
    out = current;
    return true;
}
