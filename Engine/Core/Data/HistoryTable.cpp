#include "Engine/Core/Data/HistoryTable.h"

#include <cstring>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"

namespace {

int32_t ClampedSum(int32_t value, int32_t delta)
{
    int64_t sum = int64_t(value) + delta;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return int32_t(sum);
}

// A listed path's part after its last separator.
const char* ListedFileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

// Lines kept to be said later, one log line each.
void LogEachLine(const String& lines)
{
    const char* text = lines.CStr();
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const int length = end ? int(end - text) : int(std::strlen(text));
        LogPrintf("%.*s\n", length, text);
        text += length + (end ? 1 : 0);
    }
}

void NotifyHistoryChanged()
{
    if (TableHost* host = GetTableHost())
        host->OnHistoryChanged();
}

} // namespace

HistoryTable::HistoryTable(const char* listFile)
{
    TextPropertyReader list(listFile);
    const char* data = static_cast<const char*>(list.GetRawData());
    const char* refusal = nullptr;
    String fault;
    if (!list.GetTokenizer())
        refusal = "is missing or could not be read";
    else if (list.GetRawSize() == 0)
        refusal = "is empty";
    else if (!(fault = FindTextFault(data, list.GetRawSize())).IsEmpty())
        refusal = FormatStatic("is damaged: %s", fault.CStr());
    // No name is no file: a name that could not be resolved (too long a
    // path) was named where it failed.
    if (refusal && (!listFile || !*listFile)) {
        m_listRefused = true;
        return;
    }
    if (refusal) {
        // The game then runs as without any history file: each rule's default stands.
        LogPrintf("History list '%s' %s; no history file is read.\n", PathForMessage(listFile).CStr(), refusal);
        m_listRefused = true;
        return;
    }
    String name;
    StringArray names;
    while (list.ReadString(name)) {
        names.DeleteAll();
        int32_t highest = 0;
        KeyValueTableCheck check;
        check.nameRanges = true;
        const int32_t pairs = ReadKeyValueTable(name.CStr(), &highest, &names, &check);
        if (!check.opened)
            refusal = "is missing or could not be read";
        else if (check.bytes == 0)
            refusal = "is empty";
        else if (!check.fault.IsEmpty())
            refusal = FormatStatic("is damaged: %s; it is not used", check.fault.CStr());
        else if (pairs == 0)
            refusal = "holds no Key/Value pairs";
        else
            refusal = nullptr;
        // No name is no file: a name that could not be resolved (too long a
    // path) was named where it failed.
    if (refusal && (!listFile || !*listFile)) {
        m_listRefused = true;
        return;
    }
    if (refusal) {
            // A damaged file is left out whole, as a missing one: the game's
            // answers for a missing file stand, not half a file's values.
            LogPrintf("History file '%s' %s.\n", PathForMessage(ResolveGamePath(name.CStr())).CStr(), refusal);
            m_refused.PushBackCopy(name);
            continue;
        }
        if (pairs == 1)
            LogPrintf("History file '%s' holds its title only: it has no items.\n",
                      PathForMessage(ResolveGamePath(name.CStr())).CStr());
        if (HistoryFile* file = AddFile(name.CStr(), names))
            TakeDefaults(*file, check.places);
    }
}

// A default is taken as written, or named once, with the file as it is on
// disk, the item's Key as written and the line of its Value: one that is no
// whole number or holds none (0 is taken), one beyond 32 bits (held at the
// nearer end), one beyond the values the game gives the item (held to them).
// Each pair's own lines (its Key, its Value's length) come first, so that
// the file's lines are in its order.
void HistoryTable::TakeDefaults(HistoryFile& file, const std::vector<KeyValueTableCheck::Place>& places)
{
    TableHost* host = GetTableHost();
    const char* fileName = ListedFileName(file.GetPath().CStr());
    String disk;
    if (!places.empty())
        LogEachLine(places[0].said);
    for (int32_t item = 1; item <= file.Count(); ++item) {
        if (size_t(item) < places.size())
            LogEachLine(places[size_t(item)].said);
        const HistoryFile::Default read = HistoryFile::ReadDefault(file.GetItemName(item));
        int32_t taken = read.value;
        String what;
        if (read.form == HistoryFile::Default::kNotWhole)
            what = "is not a whole number";
        else if (read.form == HistoryFile::Default::kEmpty)
            what = "holds no number";
        HistoryItemRange range;
        if (host && read.form != HistoryFile::Default::kNone && host->GetHistoryItemRange(fileName, item, &range) &&
            (taken < range.low || taken > range.high)) {
            taken = taken < range.low ? range.low : range.high;
            what = FormatStatic("is outside %d to %d (%s)", range.low, range.high, range.what);
            file.SetDefault(item, taken);
        } else if (read.form == HistoryFile::Default::kBeyond32Bits) {
            what = "is beyond 32 bits";
        }
        if (what.IsEmpty())
            continue;
        if (disk.IsEmpty())
            disk = PathForMessage(ResolveGamePath(file.GetPath().CStr()));
        const bool placed = size_t(item) < places.size();
        LogPrintf("%s, line %d: the default <%s> of Key = %s %s; %d is taken.\n", disk.CStr(),
                  placed ? places[size_t(item)].line : 0, read.text.CStr(),
                  placed ? places[size_t(item)].key.CStr() : "", what.CStr(), taken);
    }
}

bool HistoryTable::WasReported(const char* fileName) const
{
    if (m_listRefused)
        return true;
    if (!fileName)
        return false;
    for (size_t i = 0; i < m_refused.Count(); ++i)
        if (CompareNoCase(ListedFileName(m_refused[i].CStr()), fileName) == 0)
            return true;
    return false;
}

HistoryTable::~HistoryTable()
{
    for (size_t i = m_files.Count(); i-- > 0;) {
        m_files[i]->~HistoryFile();
        MemFree(m_files[i]);
    }
    m_files.Erase(0, m_files.Count());
    m_lastChanged = 0;
}

HistoryFile* HistoryTable::AddFile(const char* path, const StringArray& names)
{
    if (m_files.Count() >= 0xFFFF) {
        LogPrintf("History file %s skipped: no file number is left.\n",
                  PathForMessage(ResolveGamePath(path)).CStr());
        return nullptr;
    }
    void* block = MemAlloc(sizeof(HistoryFile));
    if (!block)
        Fatal("Out of memory: history file");
    HistoryFile* file = new (block) HistoryFile(uint16_t(m_files.Count() + 1), path, names);
    m_files.PushBack(file);
    return file;
}

HistoryFile* HistoryTable::GetFile(int32_t number) const
{
    if (number < 1 || number > GetFileCount())
        return nullptr;
    return m_files[size_t(number - 1)];
}

HistoryFile* HistoryTable::FileOf(uint32_t id) const
{
    return TableRef::IsValidId(id) ? GetFile(TableRef::TableOf(id)) : nullptr;
}

HistoryFile* HistoryTable::FindEntry(const char* text) const
{
    if (!text)
        return nullptr;
    for (HistoryFile* file : m_files)
        if (std::strstr(file->GetPath().CStr(), text))
            return file;
    return nullptr;
}

uint32_t HistoryTable::MakeValueId(const char* text, int32_t item) const
{
    HistoryFile* file = FindEntry(text);
    return file ? uint32_t(file->GetNumber()) << 16 | (uint32_t(item) & 0xFFFFu) : 0;
}

int32_t HistoryTable::GetValue(uint32_t id) const
{
    HistoryFile* file = FileOf(id);
    return file ? file->GetValue(TableRef::ItemOf(id)) : 0;
}

const char* HistoryTable::GetItemName(uint32_t id) const
{
    HistoryFile* file = FileOf(id);
    return file ? file->GetItemName(TableRef::ItemOf(id)) : "";
}

int32_t HistoryTable::SetValue(uint32_t id, int32_t value, bool useDefaults)
{
    HistoryFile* file = FileOf(id);
    if (!file)
        return 0;
    int32_t item = TableRef::ItemOf(id);
    if (item == 0) {
        for (int32_t i = 1; i <= file->Count(); ++i) {
            if (useDefaults)
                file->SetValue(i, file->GetDefault(i));
            else if (file->GetAttributes(i) == 0)
                file->SetValue(i, value);
        }
        return 1;
    }
    if (!file->IsItem(item))
        return 0;
    file->SetValue(item, value);
    m_lastChanged = id;
    NotifyHistoryChanged();
    return 1;
}

int32_t HistoryTable::AddToValue(uint32_t id, int32_t delta)
{
    HistoryFile* file = FileOf(id);
    if (!file)
        return 0;
    int32_t item = TableRef::ItemOf(id);
    if (item == 0) {
        for (int32_t i = 1; i <= file->Count(); ++i)
            file->SetValue(i, ClampedSum(file->GetValue(i), delta));
        return 1;
    }
    if (!file->IsItem(item))
        return 0;
    return SetValue(id, ClampedSum(file->GetValue(item), delta), false);
}

void HistoryTable::ResetAll()
{
    for (HistoryFile* file : m_files)
        SetValue(uint32_t(file->GetNumber()) << 16, 0, true);
}
