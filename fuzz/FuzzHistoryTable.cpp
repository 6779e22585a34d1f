// The history table over any bytes: the input up to its first NUL byte is
// the history list, the rest is every file the list names. Each value of
// each file is then read, set, added to and reset. A list refused as damaged
// (its line said) reads no file.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::DiskFile files[2] = {{"history.txt", nullptr, 0}, {nullptr, nullptr, 0}};
    Fuzz::SplitAtNul(data, size, files[0], files[1]);
    Fuzz::InstallMemoryDisk(files, 2);
    {
        HistoryTable history("history.txt");
        if (history.WasReported("\x01 no file is named so") && history.GetFileCount() != 0)
            __builtin_trap();
        for (int32_t number = 0; number <= history.GetFileCount() + 1 && number < 64; ++number) {
            HistoryFile* file = history.GetFile(number);
            int32_t items = file ? file->Count() : 1;
            if (file) {
                file->GetSaveCount();
                history.FindEntry(file->GetPath().CStr());
            }
            for (int32_t item = 0; item <= items + 1 && item < 256; ++item) {
                uint32_t id = uint32_t(number) << 16 | uint32_t(item);
                history.GetItemName(id);
                history.GetValue(id);
                history.SetValue(id, item - 3, false);
                history.AddToValue(id, 0x7FFFFFFF);
                history.AddToValue(id, -0x7FFFFFFF - 1);
                if (file) {
                    file->GetAttributes(item);
                    file->GetDefault(item);
                }
            }
            history.SetValue(uint32_t(number) << 16, 5, true);
        }
        history.MakeValueId("", 1);
        history.ResetAll();
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
