// The text database over any bytes: the input up to its first NUL byte is
// the text index, the rest is every table the index names, read in the
// plain folder and in a language folder; every text is then looked up.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Host : public TableHost {
public:
    int32_t GetLanguage() override { return language; }
    void OnHistoryChanged() override {}
    HistoryTable* GetHistoryTable() override { return nullptr; }
    TextDatabase* GetTextDatabase() override { return nullptr; }

    int32_t language = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::DiskFile files[2] = {{"TextIndex.txt", nullptr, 0}, {nullptr, nullptr, 0}};
    Fuzz::SplitAtNul(data, size, files[0], files[1]);
    Fuzz::InstallMemoryDisk(files, 2);
    Host host;
    SetTableHost(&host);
    {
        TextDatabase texts;
        texts.ReadIndex("TextIndex.txt");
        for (int32_t language : {0, 2}) {
            host.language = language;
            texts.LoadAll();
            for (int32_t table = 0; table <= texts.GetTableCount() + 1 && table < 64; ++table) {
                TextTable* t = texts.GetTable(table);
                if (t)
                    texts.FindTable(t->GetName().CStr());
                uint32_t items = t ? t->Texts().Count() + 1 : 2;
                for (uint32_t item = 0; item <= items && item <= 0xFFFF; ++item)
                    texts.GetText(uint32_t(table) << 16 | item);
            }
            texts.UnloadAll();
        }
    }
    SetTableHost(nullptr);
    Fuzz::RemoveMemoryDisk();
    return 0;
}
