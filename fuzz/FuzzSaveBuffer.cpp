// The save buffers from any bytes: the first byte picks the command ("game0",
// "game3new", "continue", "options", "multiplayer", "" or "other") and the
// job (a load or a space check), the next 256 bytes (zero-filled when
// short) are what the load left in the buffer, the rest the space check's
// slot table and counts. The level "levels\river.atr" (the seeds') is there
// as a level file, every other level is missing. Checked: every history item holds at most
// its maximum; a refused game save (its level missing among the reasons)
// leaves the history and the pending level as they were; an accepted one (as
// the unpack itself answers, its level there) leaves its level pending,
// shorter than the 250 bytes of a game slot, and brings its values; and a
// save of every command afterwards either gets no data or a buffer that
// reads back as what was packed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "App/Save/SaveRequest.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/NameList.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Saves/SaveBuffer.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "fuzz/FuzzSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/GameHistoryWriter.h"

namespace {

void CheckSaveBuffer(bool condition)
{
    if (!condition)
        std::abort();
}

const char* const kCommands[] = {"game0", "game3new", "continue", "options", "multiplayer", "", "other"};
constexpr int kCommandCount = int(sizeof kCommands / sizeof kCommands[0]);
const char* const kMarker = "levels\\marker.atr";

struct Fixture {
    KavanGame* game = nullptr;
    Actor* player = nullptr;
};

// The game with the game's history files, some items with small maxima,
// a player and a level to return to; made once.
Fixture& Setup()
{
    static Fixture fixture;
    if (fixture.game)
        return fixture;
    Platform::UseHeadless();
    Fuzz::QuietLog();
    fixture.game = static_cast<KavanGame*>(CreateGame(nullptr));
    std::vector<Tools::GameHistoryFile> files = Tools::GameHistoryWriter::Files();
    static std::vector<std::string> names, texts;
    names.push_back("history.txt");
    texts.push_back("");
    std::string list;
    for (const Tools::GameHistoryFile& file : files) {
        list += file.fileName + "\n";
        std::string lower = file.fileName;
        for (char& c : lower)
            c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        names.push_back(lower);
        texts.push_back(Tools::GameHistoryWriter::Table(file).Str());
    }
    texts[0] = list;
    std::vector<Fuzz::DiskFile> disk;
    for (size_t i = 0; i < names.size(); ++i)
        disk.push_back({names[i].c_str(), reinterpret_cast<const uint8_t*>(texts[i].data()), texts[i].size()});
    Fuzz::InstallMemoryDisk(disk.data(), disk.size());
    ReplaceRecord(fixture.game->history, WorldNew<HistoryTable>("history.txt"));
    Fuzz::RemoveMemoryDisk();
    HistoryTable* history = fixture.game->history;
    for (int32_t f = 1; f <= history->GetFileCount(); ++f)
        for (int32_t item = 1; item <= history->GetFile(f)->Count(); item += 7)
            history->GetFile(f)->GetItem(item).maximum = item % 13;
    fixture.player = new Actor("kavan", "Player", nullptr);
    fixture.player->SetMaxHealth(100.0f);
    fixture.player->SetHealth(55.0f, false, false);
    fixture.game->SetCurrentPlayer(fixture.player);
    fixture.game->QueueLevelRequest("levels\\back.atr", 0, 0);
    return fixture;
}

void CheckMaxima(const HistoryTable& history)
{
    for (int32_t f = 1; f <= history.GetFileCount(); ++f) {
        const HistoryFile* file = history.GetFile(f);
        for (int32_t item = 1; item <= file->Count(); ++item)
            CheckSaveBuffer(file->GetValue(item) <= file->GetItem(item).maximum);
    }
}

std::vector<int32_t> Values(const HistoryFile& file)
{
    std::vector<int32_t> values;
    for (int32_t item = 1; item <= file.Count(); ++item)
        values.push_back(file.GetValue(item));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Setup();
    KavanGame& game = *f.game;
    game.history->ResetAll();
    game.SetPendingLevelName(kMarker);
    const uint8_t first = size > 0 ? data[0] : 0;
    const char* command = kCommands[(first & 0x7F) % kCommandCount];
    const bool load = (first & 0x80) == 0;

    SaveBuffer::Clear();
    const size_t buffered = size > 1 ? (size - 1 < size_t(SaveBuffer::kSize) ? size - 1 : size_t(SaveBuffer::kSize)) : 0;
    if (buffered)
        std::memcpy(SaveBuffer::Data(), data + 1, buffered);
    HistoryFile* save = game.FindHistoryFile("SaveFile.hst");
    const std::vector<int32_t> before = Values(*save);

    SaveRequest request;
    request.command = command;
    request.kind = load ? SAVEJOB_LOAD : SAVEJOB_SPACE_CHECK;
    if (load) {
        // A load that found a save in its area: the buffer is unpacked. The
        // unpack's own answer, on a list of the same maxima, tells whether the
        // game accepts it and what level and values it brings.
        const bool gameSave = std::strncmp(command, "game", 4) == 0;
        NameList expected;
        expected.AddItems(save->Count());
        for (int32_t item = 1; item <= save->Count(); ++item)
            expected.GetItem(item).maximum = save->GetItem(item).maximum;
        char path[SaveBuffer::kSize];
        const char* reason = nullptr;
        const bool accepted =
            gameSave && SaveBuffer::UnpackGameSave(path, expected, SaveBuffer::kGameSaveLimit, &reason);
        request.usedSlots = 1;
        static const std::string river(Game::ResolvePathStatic("levels\\river.atr"));
        static const std::string riverType = [] {
            Tools::ActorTypeDescription type;
            type.name = "levels\\river.atr";
            return Tools::ActorTypeText({type});
        }();
        const Fuzz::DiskFile level = {river.c_str(), reinterpret_cast<const uint8_t*>(riverType.data()),
                                      riverType.size()};
        Fuzz::InstallMemoryDisk(&level, 1);
        game.OnMemoryUnitJobDone1(&request);
        const bool taken = accepted && game.SavedLevelFault(path).IsEmpty();
        Fuzz::RemoveMemoryDisk();
        if (taken) {
            CheckSaveBuffer(std::strcmp(game.GetPendingLevelName(), path) == 0);
            CheckSaveBuffer(std::strlen(path) < size_t(SaveBuffer::kGameSaveLimit));
            for (int32_t item = 1; item <= save->Count(); ++item)
                CheckSaveBuffer(save->GetValue(item) == expected.GetValue(item));
        } else {
            CheckSaveBuffer(std::strcmp(game.GetPendingLevelName(), kMarker) == 0);
            if (gameSave)
                CheckSaveBuffer(Values(*save) == before);
        }
    } else {
        // The slot table and counts from the bytes after the buffer.
        const uint8_t* rest = data + 1 + buffered;
        size_t left = size - (size > 0 ? 1 : 0) - buffered;
        auto next = [&]() -> int32_t {
            int32_t value = 0;
            for (int i = 0; i < 4 && left > 0; ++i, --left)
                value = int32_t(uint32_t(value) << 8 | *rest++);
            return value;
        };
        request.usedSlots = next();
        request.slotCount = next();
        request.shortfall = next();
        for (SaveSlot& slot : request.slots)
            slot.used = next();
        game.OnMemoryUnitJobDone3(&request);
    }
    CheckMaxima(*game.history);

    // A save of every command: no data, or bytes that read back.
    for (const char* saving : kCommands) {
        SaveRequest job;
        job.command = saving;
        job.kind = SAVEJOB_SAVE;
        game.PrepareMemoryUnitJob(&job);
        CheckSaveBuffer(job.data == nullptr || job.data == SaveBuffer::Data());
        if (job.data && std::strncmp(saving, "game", 4) == 0) {
            char path[SaveBuffer::kSize];
            const char* reason = nullptr;
            std::vector<int32_t> packed = Values(*save);
            CheckSaveBuffer(SaveBuffer::UnpackGameSave(path, *save, SaveBuffer::kGameSaveLimit, &reason));
            for (size_t i = 0; i < packed.size(); ++i)
                CheckSaveBuffer(save->GetValue(int32_t(i + 1)) == (packed[i] & 0xFF) ||
                      save->GetValue(int32_t(i + 1)) == save->GetItem(int32_t(i + 1)).maximum);
        }
    }
    CheckMaxima(*game.history);
    return 0;
}
