// KavanGame's save buffers: what a save job of the memory-unit event writes
// and what a finished load or space check changes in the history values.
#include <cstring>
#include <string>
#include <vector>

#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "App/Save/SaveRequest.h"
#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Saves/SaveBuffer.h"

namespace {

// The level a new game starts in.
constexpr const char* kNewGameLevel = "$/data/Levels/Pod-01-Through-The-Jungle\\Pod01_01_TTJungle\\Pod01_01_TTJungle.atr";
// Items of "MemoryUnit.hst".
constexpr int32_t kFirstSlotUsedItem = 2;    // 2 to 5: slots 0 to 3 hold a save (1) or a damaged one (2)
constexpr int32_t kSlotDamaged = 2;
constexpr int32_t kContinueSlotItem = 10;
constexpr int32_t kSavesFoundItem = 11;
constexpr int32_t kSpaceItem = 13;
// The title and the word the game gives every job.
constexpr const char* kJobTitle = "Kavan";
constexpr int32_t kJobWord = 5;

bool IsGameCommand(const char* command)
{
    return std::strncmp(command, "game", 4) == 0;
}

uint32_t ValueId(const HistoryFile* file, int32_t item)
{
    return uint32_t(file->GetNumber()) << 16 | uint32_t(item);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The data root's length without its own trailing "\." or "." (which names
// no folder) and separators.
size_t DataRootLength(const char* root)
{
    size_t length = root ? std::strlen(root) : 0;
    if (length >= 2 && IsSeparator(root[length - 2]) && root[length - 1] == '.')
        length -= 2;
    else if (length >= 1 && root[length - 1] == '.' && (length < 2 || root[length - 2] != '.'))
        length -= 1;
    while (length > 1 && IsSeparator(root[length - 1]))
        --length;
    return length;
}

// What follows the data root in a resolved name (its separators skipped);
// null when the name does not begin with the root's folder.
const char* BelowDataRoot(const char* resolved, const char* root)
{
    const size_t length = DataRootLength(root);
    if (length == 0 || std::strlen(resolved) <= length)
        return nullptr;
    if (!Game::PathBeginsWith(resolved, root, length))
        return nullptr;
    const char* rest = resolved + length;
    if (!IsSeparator(*rest) && !IsSeparator(root[length - 1]))
        return nullptr;
    while (IsSeparator(*rest))
        ++rest;
    return rest;
}

// A level the game resolved under its data root, named as the data names it
// ("$/data/levels/..."): the save then loads wherever the game folder lies and
// does not grow with its path. Any other name is kept as it is.
String DataRootName(const char* resolved, const char* root)
{
    const char* rest = BelowDataRoot(resolved, root);
    if (!rest)
        return String(resolved);
    String name("$/");
    for (const char* c = rest; *c; ++c)
        name.AppendChar(*c == '\\' ? '/' : *c);
    return name;
}

// Whether a resolved name stays within the data root: it begins with the
// root (or, without one, is no absolute name) and no ".." leads above it.
bool UnderDataRoot(const char* resolved, const char* root)
{
    const char* rest = resolved;
    if (DataRootLength(root) > 0)
        rest = BelowDataRoot(resolved, root);
    else if (IsSeparator(resolved[0]) || (resolved[0] && resolved[1] == ':'))
        rest = nullptr;
    if (!rest || !*rest)
        return false;
    int32_t depth = 0;
    while (*rest) {
        const char* end = rest;
        while (*end && !IsSeparator(*end))
            ++end;
        const size_t length = size_t(end - rest);
        if (length == 2 && rest[0] == '.' && rest[1] == '.') {
            if (--depth < 0)
                return false;
        } else if (length > 0 && !(length == 1 && rest[0] == '.')) {
            ++depth;
        }
        rest = *end ? end + 1 : end;
    }
    return depth > 0;
}

// A resolved name with its "." and ".." steps taken, for comparing two names
// of one file.
std::string Walked(const char* name)
{
    std::vector<std::string> parts;
    for (const char* at = name; *at;) {
        const char* end = at;
        while (*end && !IsSeparator(*end))
            ++end;
        const std::string part(at, end);
        if (part == ".." && !parts.empty() && parts.back() != ".." && !parts.back().empty())
            parts.pop_back();
        else if (part != "." && !(part.empty() && !parts.empty()))
            parts.push_back(part);
        at = *end ? end + 1 : end;
    }
    std::string walked;
    for (size_t i = 0; i < parts.size(); ++i)
        walked += (i ? "\\" : "") + parts[i];
    return walked;
}

// Why a file is no level file, or empty: a level file is an actor type file
// whose first type is its own (a type is named after its file), as the
// level loader takes it; an instance file's first actor names another.
String NoLevelFile(const char* resolved)
{
    TextPropertyReader text;
    if (!text.OpenFile(resolved))
        return String("it could not be read");
    const void* data = text.GetRawData();
    const int32_t size = text.GetRawSize();
    BinaryPropertyReader binary;
    PropertyReader* reader = &text;
    if (BinaryPropertyReader::HasSignature(data, size, 'r')) {
        if (!binary.Attach(static_cast<const uint8_t*>(data) + BinaryPropertyReader::kSignatureSize,
                           size - BinaryPropertyReader::kSignatureSize, resolved))
            return String("it holds no actor type");
        reader = &binary;
    }
    if (!reader->Next())
        return String("it holds no actor type");
    while (!reader->AtEnd() && !reader->IsKey("Actor"))
        reader->Next();
    if (reader->AtEnd())
        return String("it holds no actor type");
    const String first(reader->GetValueText());
    if (CompareNoCase(Walked(ResolveGamePath(first.CStr())).c_str(), Walked(resolved).c_str()) == 0)
        return String();
    String why;
    why.Format("its first actor, '%s', is not of its own type", first.CStr());
    return why;
}

// A load line's name for the slot: as the load screen shows it.
String LoadName(const SaveRequest* request)
{
    const char* command = request ? request->command.CStr() : "";
    if (request && (IsGameCommand(command) || std::strcmp(command, "continue") == 0))
        return String(FormatStatic("Slot %d", int(request->slot) + 1));
    return String(FormatStatic("\"%s\"", command));
}

} // namespace

void KavanGame::PrepareMemoryUnitJob(SaveRequest* request)
{
    if (!request)
        return;
    request->label = kJobTitle;
    request->labelWord = kJobWord;
    const char* command = request->command.CStr();
    const bool saving = request->kind == SAVEJOB_SAVE;
    bool packed = false;
    if (IsGameCommand(command)) {
        request->area = 0;
        request->slot = command[4] >= '0' && command[4] <= '3' ? command[4] - '0' : 0;
        if (saving) {
            SaveBuffer::Clear();
            packed = PackGameSave(std::strncmp(command + 5, "new", 3) == 0);
        }
    } else if (std::strcmp(command, "continue") == 0) {
        request->area = 0;
        HistoryFile* unit = FindHistoryFile("MemoryUnit.hst");
        request->slot = unit ? GetHistoryValue(ValueId(unit, kContinueSlotItem)) : 0;
        if (saving)
            packed = PackGameSave(false);
    } else if (std::strcmp(command, "options") == 0) {
        request->area = 1;
        request->slot = 0;
        if (saving)
            packed = PackOptions();
    } else if (std::strcmp(command, "multiplayer") == 0) {
        request->area = 2;
        request->slot = 0;
        if (saving)
            packed = PackMultiplayerOptions();
    }
    // A load of a slot that holds no save succeeds without reading: the
    // buffer must not still hold an earlier job's bytes then. A running job
    // may still copy from it, and this load will be refused anyway.
    if (request->kind == SAVEJOB_LOAD && !(GetMemoryUnit() && GetMemoryUnit()->Busy()))
        SaveBuffer::Clear();
    // A save with nothing packed gets no data, so its job fails without
    // writing: a cleared buffer never replaces a slot.
    request->data = !saving || packed ? SaveBuffer::Data() : nullptr;
}

bool KavanGame::PackGameSave(bool newGame)
{
    SaveBuffer::Clear();
    const char* path = kNewGameLevel;
    if (!newGame) {
        path = GetLastQueuedLevelName();
        if (!path || !GetCurrentPlayer())
            return false;
    }
    String level = newGame ? String(path) : DataRootName(path, GetDataPath());
    HistoryFile* save = FindHistoryFile("SaveFile.hst");
    if (!save) {
        LogPrintf("Game save not written: the history has no \"SaveFile.hst\".\n");
        return false;
    }
    // The level goes on: once packed, its items are what it was entered with.
    std::vector<int32_t> entered;
    if (!newGame)
        SavePlayerStateForGameSave(entered);
    const bool packed = SaveBuffer::PackGameSave(level.CStr(), *save, SaveBuffer::kGameSaveLimit);
    if (!newGame)
        RestoreSaveFileItems(entered);
    if (!packed) {
        LogPrintf("Game save not written: the level name and %d values need more than %d bytes.\n", save->Count(),
                  SaveBuffer::kGameSaveLimit);
        return false;
    }
    return true;
}

namespace {

// Two history files back to back from offset 0.
bool PackPair(KavanGame& game, const char* first, const char* second, const char* what)
{
    SaveBuffer::Clear();
    HistoryFile* a = game.FindHistoryFile(first);
    HistoryFile* b = game.FindHistoryFile(second);
    if (!a || !b) {
        LogPrintf("%s not written: the history has no \"%s\".\n", what, a ? second : first);
        return false;
    }
    if (!SaveBuffer::PackItems(*a, 0, SaveBuffer::kSize) || !SaveBuffer::PackItems(*b, a->Count(), SaveBuffer::kSize)) {
        SaveBuffer::Clear();
        LogPrintf("%s not written: %d values need more than %d bytes.\n", what, a->Count() + b->Count(),
                  SaveBuffer::kSize);
        return false;
    }
    return true;
}

void UnpackPair(KavanGame& game, const char* first, const char* second, const char* what)
{
    HistoryFile* a = game.FindHistoryFile(first);
    HistoryFile* b = game.FindHistoryFile(second);
    if (!a || !b) {
        LogPrintf("%s not restored: the history has no \"%s\".\n", what, a ? second : first);
        return;
    }
    if (int64_t(a->Count()) + b->Count() > SaveBuffer::kSize) {
        LogPrintf("%s not restored: %d values need more than %d bytes.\n", what, a->Count() + b->Count(),
                  SaveBuffer::kSize);
        return;
    }
    SaveBuffer::UnpackItems(*a, 0, SaveBuffer::kSize);
    SaveBuffer::UnpackItems(*b, a->Count(), SaveBuffer::kSize);
}

} // namespace

bool KavanGame::PackOptions()
{
    return PackPair(*this, "Options.hst", "ControlSetup.hst", "Options save");
}

bool KavanGame::PackMultiplayerOptions()
{
    return PackPair(*this, "MultiAdvancedOptions.hst", "MultiArsenal.hst", "Multiplayer options save");
}

void KavanGame::OnMemoryUnitJobDone1(SaveRequest* request)
{
    const char* command = request ? request->command.CStr() : "";
    if (request && request->usedSlots <= 0) {
        // The area holds no save at all: nothing was read.
        LogPrintf("Load of %s found no save: nothing restored.\n", LoadName(request).CStr());
    } else if (IsGameCommand(command)) {
        HistoryFile* save = FindHistoryFile("SaveFile.hst");
        char path[SaveBuffer::kSize];
        const char* reason = nullptr;
        std::vector<int32_t> before;
        for (int32_t i = 1; save && i <= save->Count(); ++i)
            before.push_back(save->GetValue(i));
        if (!save) {
            LogPrintf("Game save not restored: the history has no \"SaveFile.hst\".\n");
        } else if (!SaveBuffer::UnpackGameSave(path, *save, SaveBuffer::kGameSaveLimit, &reason)) {
            RefuseGameSave(request, reason);
        } else if (const String fault = SavedLevelFault(path); !fault.IsEmpty()) {
            // Going on would leave the menu for no level: the game stays.
            for (int32_t i = 1; i <= save->Count(); ++i)
                save->SetValue(i, before[size_t(i - 1)]);
            RefuseGameSave(request, fault.CStr());
        } else {
            SetPendingLevelName(path);
        }
    } else if (std::strcmp(command, "options") == 0) {
        UnpackPair(*this, "Options.hst", "ControlSetup.hst", "Options save");
    } else if (std::strcmp(command, "multiplayer") == 0) {
        UnpackPair(*this, "MultiAdvancedOptions.hst", "MultiArsenal.hst", "Multiplayer options save");
    }
    // "continue" restores nothing.
    OnHistoryChanged();
}

void KavanGame::RefuseGameSave(SaveRequest* request, const char* reason)
{
    char file[MAX_PATH + 40];
    const String slot = LoadName(request);
    if (SaveDevice::GetSlotPath(request->area, request->slot, file, sizeof file))
        LogPrintf("Game save of %s not restored: %s; the slot file '%s' is damaged.\n", slot.CStr(), reason,
                  PathForMessage(file).CStr());
    else
        LogPrintf("Game save of %s not restored: %s.\n", slot.CStr(), reason);
    // The load failed: its screen says so, and the slot shows as damaged.
    request->status = SAVE_DAMAGED;
    HistoryFile* unit = FindHistoryFile("MemoryUnit.hst");
    if (unit && request->slot >= 0 && request->slot < 4)
        SetHistoryValue(ValueId(unit, kFirstSlotUsedItem + request->slot), kSlotDamaged, false);
}

bool KavanGame::LevelFileExists(const char* name)
{
    FileHandleRef file = g_fileHooks.Open(ResolvePathStatic(name), "rb");
    if (file)
        g_fileHooks.Close(file);
    return file != nullptr;
}

String KavanGame::SavedLevelFault(const char* name) const
{
    // The resolved text is shared: copied before anything else resolves.
    const String resolved(ResolvePathStatic(name));
    const char* root = GetDataPath();
    String fault;
    // An absolute name the root does not begin would be looked for under the root: it names a file elsewhere.
    const bool elsewhere = (IsSeparator(name[0]) || (name[0] && name[1] == ':')) && DataRootLength(root) > 0 &&
                           !BelowDataRoot(name, root);
    if (!resolved.IsEmpty() && (elsewhere || !UnderDataRoot(resolved.CStr(), root))) {
        String folder;
        folder.Assign(root, uint32_t(DataRootLength(root)));
        fault.Format("the level it names, '%s', lies outside the data root '%s'", name,
                     PathForMessage(folder.IsEmpty() ? "." : folder.CStr()).CStr());
        return fault;
    }
    if (resolved.IsEmpty() || !LevelFileExists(name)) {
        fault.Format("the level it names, '%s', is missing", name);
        return fault;
    }
    const String why = NoLevelFile(resolved.CStr());
    if (!why.IsEmpty())
        fault.Format("the file it names as its level, '%s', is no level: %s", PathForMessage(resolved.CStr()).CStr(),
                     why.CStr());
    return fault;
}

void KavanGame::OnMemoryUnitJobDone3(SaveRequest* request)
{
    HistoryFile* unit = FindHistoryFile("MemoryUnit.hst");
    if (!request || !unit)
        return;
    if (IsGameCommand(request->command.CStr()) && request->usedSlots > 0) {
        const int32_t entries = request->slotCount < 4 ? request->slotCount : 4;
        for (int32_t i = 0; i < entries; ++i) {
            const int32_t used = request->slots[i].used;
            SetHistoryValue(ValueId(unit, kFirstSlotUsedItem + i), used == kSlotDamaged ? kSlotDamaged : used ? 1 : 0,
                            false);
        }
        SetHistoryValue(ValueId(unit, kSavesFoundItem), request->usedSlots, false);
    }
    SetHistoryValue(ValueId(unit, kSpaceItem), request->shortfall, false);
}
