// The text property reader and the tokenizer under it over any bytes: the
// reader from memory and from a file, and every entry point of the tokenizer
// that the table readers use, each read until the end of the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "Engine/Core/Text/String.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every read that succeeds consumes at least one byte: more successes than
// bytes is a loop that would never end.
class Progress {
public:
    explicit Progress(int32_t size) : m_limit(int64_t(size) + 2) {}
    void Step()
    {
        if (++m_count > m_limit)
            std::abort();
    }

private:
    int64_t m_limit;
    int64_t m_count = 0;
};

template <class Read>
void UntilTheEnd(const uint8_t* data, int32_t size, Read read)
{
    Tokenizer t;
    t.OpenMemory(data, size);
    Progress progress(size);
    while (read(t))
        progress.Step();
}

void DriveTokenizer(const uint8_t* data, int32_t size)
{
    static Token token;
    UntilTheEnd(data, size, [](Tokenizer& t) { return t.NextToken(token, false); });
    UntilTheEnd(data, size, [](Tokenizer& t) { return t.NextToken(token, true); });
    UntilTheEnd(data, size, [](Tokenizer& t) { return t.NextStarEntry(token); });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        int32_t i = 0;
        float f = 0;
        double d = 0;
        char word[16];
        return t.Scanf("%d %f %lf %s %l", &i, &f, &d, word, sizeof word, &i) > 0;
    });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        char word[8];
        return t.ReadWord(word, sizeof word);
    });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        String s;
        return t.ReadString(s);
    });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        int32_t i;
        return t.ReadInt(&i);
    });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        float f[4];
        double d;
        return t.ReadFloat(f) || t.ReadDouble(&d) || t.ReadFloat2(f) || t.ReadFloat3(f) || t.ReadFloat4(f);
    });
    UntilTheEnd(data, size, [](Tokenizer& t) { return t.ScanField(t.GetPosition() & 1) != -1; });
    UntilTheEnd(data, size, [](Tokenizer& t) {
        t.IsBlockNext();
        return t.GetChar() != 0 || t.GetPosition() < t.GetSize();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    {
        TextPropertyReader reader;
        if (reader.OpenMemory(data, length))
            Fuzz::ExerciseReader(reader);
    }
    Fuzz::InstallMemoryDisk(data, size);
    {
        TextPropertyReader reader("fuzz.tre");
        Fuzz::ExerciseReader(reader);
    }
    {
        // An index list as the table readers read it: names until the end.
        TextPropertyReader list("fuzz.tre");
        String name;
        Progress progress(length);
        while (list.ReadString(name))
            progress.Step();
    }
    Fuzz::RemoveMemoryDisk();
    DriveTokenizer(data, length);
    return 0;
}
