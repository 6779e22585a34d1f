/*
 * Builds the match that the rule tests run in and takes it down again. The constructor points a
 * new game at a temporary folder and pushes one level; the helpers then write files into that
 * folder and have the game load them, so texts must be set before a mode that shows them starts.
 * Players and spawn points go into the level and the mode into the game, and Frame drives both.
 */
#include "MatchTestSupport.h"

#include "App/Input/PadState.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/SpawnChooser.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Shared/World/Core/Game/Level.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "tools/ActorTypeWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "../GameFolderTestSupport.h"

namespace MatchTest {

uint64_t Match::s_stamp = 12345;

Match::Match()
{
    game = static_cast<KavanGame*>(CreateGame(nullptr));
    game->SetDataPath(dir.Path().c_str());
    game->frameTime = 1.0f / 60.0f;
    // These settings and the pads are shared by the whole program, so each match starts by setting
    // them anew instead of inheriting them from the test before.
    PlayerGame::SetCinemaRunning(false);
    PlayerGame::SetFlightGame(false);
    PlayerGame::SetPauseAllowed(true);
    ResetPadState();
    level = new Level("arena");
    game->PushLevel(level, 0, 0);
    // The function reads s_stamp at each call, so a test can change the stamp while the match
    // stands.
    SpawnChooser::SetTimeStampSource([] { return s_stamp; });
}

Match::~Match()
{
    // The popups' lists outlive the plain level of a match: emptied while it stands.
    FreeTextPopupLists();
    SpawnChooser::SetTimeStampSource(nullptr);
    LocalSession::End();
    delete game;
    ResetPadState();
}

RecordingPlayer* Match::AddPlayer(const char* name, const Vec3& at)
{
    RecordingPlayer* player = new RecordingPlayer(name);
    PlayerProperties& properties = player->Properties();
    properties.eyeHeight = 1.6f;
    properties.crouchEyeHeight = 0.9f;
    player->collideMask = 2;
    player->SetPlayerName(name);
    player->SetScoreRecord(new ScoreRecord);
    // Name and score record are in place before the player is added and started.
    level->AddActor(player, nullptr);
    player->SetPosition(at);
    player->Initialise();
    player->Setup();
    return player;
}

SpawnPoint* Match::AddPoint(const Vec3& at, int32_t team, int32_t modeFlags, const char* key)
{
    SpawnPoint* point = new SpawnPoint("point", key, nullptr);
    point->teamName = team;
    point->modeFlags = modeFlags;
    point->SetPosition(at);
    Level::AddAndInitialiseActor(level, point, nullptr);
    return point;
}

void Match::InstallMode(MultiplayerMode* mode)
{
    // Level and timer are set after the installation, so these values stand whatever installing
    // the rules did to them.
    game->InstallRules(mode);
    mode->level = level;
    mode->timerActive = 1;
}

std::string Match::WriteType(const std::string& relative, const std::string& code)
{
    Tools::ActorTypeDescription type;
    type.name = "$/" + relative;
    type.code = code;
    dir.Write(relative, Tools::ActorTypeText({type}));
    return type.name;
}

void Match::StartGame(const std::map<std::string, std::vector<int32_t>>& files)
{
    GameFolderTest::StartGame(*game, dir, files);
    // Init asks for every level to go and for its first screen; the match
    // never runs the game's update that would act on that.
    level->unload = 0;
}

void Match::SetHistory(const std::map<std::string, std::vector<int32_t>>& files)
{
    GameFolderTest::SetHistory(*game, dir, files);
}

void Match::SetTexts(const std::map<std::string, std::vector<std::string>>& tables)
{
    Tools::NameListWriter index;
    for (const auto& [name, entries] : tables) {
        Tools::KeyValueTableWriter table;
        // Entries are numbered from 1 while the vector starts at 0, so entries[0] gets the key 1.
        for (size_t i = 0; i < entries.size(); ++i)
            table.Pair(int32_t(i + 1), entries[i]);
        dir.Write("Data/Text/" + name, table.Str());
        index.Add("$\\Data\\Text\\" + name);
    }
    // The index can be written only when all tables are known, and it must be on disk before the
    // database reads it.
    dir.Write("Data/Text/TextIndex.txt", index.Str());
    game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
    game->GetTextDatabase()->LoadAll();
}

void Match::Frame(float dt)
{
    game->frameTime = dt;
    level->Update(dt);
    // Actors marked for deletion are gone before the rules run. Paused rules are skipped, while
    // the level moves on regardless.
    level->FlushDeleteList();
    if (GameRules* rules = game->GetRules(); rules && !rules->IsPaused())
        rules->Update(dt);
}

void Match::Flush()
{
    level->FlushDeleteList();
}

} // namespace MatchTest
