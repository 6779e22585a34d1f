// The game's history files as the game uses them, from any bytes: the input
// is cut at its NUL bytes into the ten files of the game's history list
// (Options, FrontEnd, SaveFile, Cheats, MemoryUnit, ControlSetup,
// MultiAdvancedOptions, MultiArsenal, Multiplayer and MultiPlayerJoin, in
// that order; a file the input does not reach is missing), and what follows
// the tenth NUL is what a load of a game save left in the save buffer. The
// game loads its history from the list, then uses every file as it does:
// - the save is unpacked ("game0") and "FE:StartLoadedGame" loads the level
//   it names (the disk holds one, "$/Data/Levels/Saved/Saved.atr", whose
//   player starts with the saved health, the cheats, the control set-up and
//   the weapons carried over) and runs it, drawn with its options;
// - "StartCinema" and "EndCinema" set the sound from the options' volume;
// - a save of every kind packs its files, a load of each unpacks them and
//   a space check fills the memory unit's file;
// - "FE:SMP" starts a match from the four multiplayer files and the
//   multiplayer text tables (its levels are not on the disk), and the game
//   runs on until the match's level has been asked for.
// Holds: every item stays within its maximum after each step, and the
// player's health is a number of at least 1.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "App/Save/SaveRequest.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/DefaultRules.h"
#include "Game/Shell/Saves/SaveBuffer.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/Event.h"
#include "fuzz/FuzzSoundSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/GameHistoryWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/MultiplayerTables.h"
#include "tools/PropertyNode.h"

namespace {

void CheckGameHistory(bool holds)
{
    if (!holds)
        std::abort();
}

using Disk = std::map<std::string, std::vector<uint8_t>>;

// The fatal exits the game makes by design for a history or a save: the
// start of each one's message, with the number of inputs it ended (shown
// when the program ends). A save or a match naming levels of which none
// loads leaves the game without levels; every other refusal of these files
// is a log line, and the game goes on.
struct DesignedExit {
    const char* message;
    int inputs;
};
DesignedExit g_designedExits[] = {
    {"There are no levels.", 0},
};

struct DesignedExitCounts {
    ~DesignedExitCounts()
    {
        for (const DesignedExit& exit : g_designedExits)
            if (exit.inputs > 0)
                std::fprintf(stderr, "GameHistory: %d inputs ended in \"%s\"\n", exit.inputs, exit.message);
    }
} g_designedExitCounts;

// Whether a fatal error's message is one of the designed exits (counted).
bool CountDesignedExit(const std::string& message)
{
    for (DesignedExit& exit : g_designedExits) {
        if (message.rfind(exit.message, 0) == 0) {
            ++exit.inputs;
            return true;
        }
    }
    std::fprintf(stderr, "GameHistory: a fatal exit no history or save should make: \"%s\"\n", message.c_str());
    return false;
}

constexpr const char* kSavedLevel = "$/Data/Levels/Saved/Saved.atr";
constexpr const char* kSavedInstances = "$/Data/Levels/Saved/Saved.ati";
constexpr const char* kPlayerType = "$/Data/Actors/Player/Player.atr";
constexpr const char* kHistoryList = "$/Data/History/history.txt";
constexpr const char* kTextIndex = "$/Data/Text/TextIndex.txt";
constexpr float kStep = 1.0f / 30.0f;

using Fuzz::Bytes;

const std::vector<Tools::GameHistoryFile>& HistoryFiles()
{
    static const std::vector<Tools::GameHistoryFile> files = Tools::GameHistoryWriter::Files();
    return files;
}

// What every input finds on the disk: the history list, the multiplayer
// text tables and their index, and the level a save names with its player.
const Disk& FixedFiles()
{
    static Disk disk;
    if (!disk.empty())
        return disk;
    using Tools::PropertyNode;
    disk[Fuzz::GameDiskKey(kHistoryList)] = Bytes(Tools::GameHistoryWriter::List(HistoryFiles()).Str());
    Tools::NameListWriter index;
    for (const Tools::MultiplayerTable& table : Tools::MultiplayerTables::Tables()) {
        const std::string name = Tools::MultiplayerTables::IndexName(table);
        disk[Fuzz::GameDiskKey(name.c_str())] = Bytes(Tools::MultiplayerTables::Text(table).Str());
        index.Add(name);
    }
    disk[Fuzz::GameDiskKey(kTextIndex)] = Bytes(index.Str());

    Tools::ActorTypeDescription level;
    level.name = kSavedLevel;
    level.instances = {kSavedInstances};
    disk[Fuzz::GameDiskKey(kSavedLevel)] = Bytes(Tools::ActorTypeText({level}));
    Tools::ActorTypeDescription player;
    player.name = kPlayerType;
    player.code = "Player";
    player.hasVariables = true;
    player.variables = {PropertyNode::Float("EYEHEIGHT", 1.3f), PropertyNode::Float("CROUCHEYEHEIGHT", 0.7f),
                        PropertyNode::Float("MAXRUNSPEED", 6.0f), PropertyNode::Float("Health", 100.0f),
                        PropertyNode::Float("MaxHealth", 100.0f), PropertyNode::Int("Collides", 2),
                        PropertyNode::Int("Type", 1)};
    disk[Fuzz::GameDiskKey(kPlayerType)] = Bytes(Tools::ActorTypeText({player}));
    Tools::InstanceFileWriter placed;
    placed.Actor(Tools::InstanceActor{kPlayerType,
                                      {PropertyNode::Text("Name", "kavan"), PropertyNode::Vector("Pos", {0, 1, 0})},
                                      {}, {}, false, {}});
    disk[Fuzz::GameDiskKey(kSavedInstances)] = Bytes(placed.Text());
    return disk;
}

// The game, made once: its data folder, its text tables read and its
// widgets' services in place.
KavanGame& TheGame()
{
    static KavanGame* game = nullptr;
    if (game)
        return *game;
    game = static_cast<KavanGame*>(CreateGame(nullptr));
    game->SetDataPath("fuzz");
    static GameScreenServices screen;
    GetWorldServices().screen = &screen;
    if (!TextQueue::IsInitialised())
        TextQueue::Init();
    Fuzz::InstallSoundDisk(&FixedFiles());
    game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic(kTextIndex));
    game->GetTextDatabase()->LoadAll();
    Fuzz::RemoveSoundDisk();
    return *game;
}

void CheckMaxima(const KavanGame& game)
{
    const HistoryTable* history = game.history;
    if (!history)
        return;
    for (int32_t f = 1; f <= history->GetFileCount(); ++f) {
        const HistoryFile* file = history->GetFile(f);
        for (int32_t item = 1; item <= file->Count(); ++item)
            CheckGameHistory(file->GetValue(item) <= file->GetItem(item).maximum);
    }
}

void Fire(const char* eventName, Actor* actor, Actor* target)
{
    if (Event* event = GameEventFactory::Create(eventName)) {
        event->Execute(nullptr, actor, target);
        delete event;
    }
}

void Frames(KavanGame& game, int count)
{
    Platform::HeadlessBackend& backend = Fuzz::Headless();
    for (int frame = 0; frame < count; ++frame) {
        backend.AdvanceClock(uint64_t(kStep * 1e9f));
        game.frameTime = kStep;
        game.Update(kStep);
        game.Render();
        TextQueue::Flush(0, true);
    }
}

void CheckPlayers(KavanGame& game)
{
    for (size_t i = 0; i < game.levelStack.Count(); ++i) {
        Level* level = game.levelStack[i];
        level->ForEachActor([](Actor* actor) {
            if (Player* player = ToPlayer(actor))
                CheckGameHistory(std::isfinite(player->GetHealth()) && player->GetHealth() >= 1.0f);
        });
    }
}

void Save(KavanGame& game, const char* command, int32_t kind)
{
    SaveRequest request;
    request.command = command;
    request.kind = kind;
    game.PrepareMemoryUnitJob(&request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    KavanGame& game = TheGame();

    // The input's files beside the fixed ones; the save's buffer after them.
    Disk disk = FixedFiles();
    size_t at = 0;
    for (const Tools::GameHistoryFile& file : HistoryFiles()) {
        if (at > size)
            break;
        const void* nul = std::memchr(data + at, 0, size - at);
        const size_t end = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
        disk[Fuzz::GameDiskKey(("$/Data/History/" + file.fileName).c_str())] = std::vector<uint8_t>(data + at, data + end);
        at = end + 1;
    }
    Fuzz::InstallSoundDisk(&disk);
    game.LoadHistory();
    CheckMaxima(game);
    Actor menu("menu", "Actor", nullptr);
    try {
        // A game save loaded, and its level started.
        SaveBuffer::Clear();
        if (at < size)
            std::memcpy(SaveBuffer::Data(), data + at,
                        size - at < size_t(SaveBuffer::kSize) ? size - at : size_t(SaveBuffer::kSize));
        SaveRequest load;
        load.command = "game0";
        load.kind = SAVEJOB_LOAD;
        load.usedSlots = 1;
        game.OnMemoryUnitJobDone1(&load);
        CheckMaxima(game);
        Fire("FE:StartLoadedGame", &menu, &menu);
        Frames(game, 4);
        CheckPlayers(game);
        CheckMaxima(game);

        // The cinema's volume.
        Fire("StartCinema", &menu, nullptr);
        Fire("EndCinema", &menu, nullptr);

        // Saves and loads of every kind, and a space check.
        for (const char* command : {"game0", "game1new", "continue", "options", "multiplayer"}) {
            Save(game, command, SAVEJOB_SAVE);
            SaveRequest request;
            request.command = command;
            request.kind = SAVEJOB_LOAD;
            request.usedSlots = 1;
            game.OnMemoryUnitJobDone1(&request);
            CheckMaxima(game);
        }
        SaveRequest space;
        space.command = "game0";
        space.kind = SAVEJOB_SPACE_CHECK;
        space.usedSlots = 2;
        space.slotCount = 4;
        space.slots[1].used = 1;
        game.OnMemoryUnitJobDone3(&space);
        CheckMaxima(game);

        // A match from the multiplayer files.
        Fire("FE:SMP", nullptr, &menu);
        Frames(game, 2);
        CheckMaxima(game);
    } catch (const Platform::HeadlessExit&) {
        // Only a refusal the game makes by design for these files ends an
        // input; any other fatal exit is a fault the target exists to find.
        CheckGameHistory(CountDesignedExit(Fuzz::Headless().LastMessageBox()));
    }

    // The next input starts from no level, no rules and no session.
    game.UnloadAllLevels();
    game.ClearLevelQueue();
    game.SetPendingLevelName(nullptr);
    Frames(game, 1);
    game.InstallRules(new DefaultRules);
    LocalSession::End();
    Fuzz::RemoveSoundDisk();
    return 0;
}
