/*
 * Passes the player's reads and writes through to the game object, which TheGame fetches afresh on
 * each call, so no pointer or value is kept here between calls. Getters answer with a fixed
 * fallback when there is no game, while setters drop the write without telling the caller. A value
 * set before the game exists is therefore lost, not applied later. Flags are stored as 1 or 0, but
 * any nonzero word reads back as true.
 */
#include "Game/Actors/Player/PlayerGame.h"

#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Shell/KavanGame.h"

namespace PlayerGame {

namespace {

KavanGame* TheGame()
{
    return KavanGame::Get();
}

// The game's two words the player writes: its control layout and its
// spring-look flag.
constexpr int kLayoutWord = 0;
// Both constants index playerWords, so they must stay distinct and inside that array, or the
// layout and the spring look would overwrite each other.
constexpr int kSpringLookWord = 1;

} // namespace

bool CinemaRunning()
{
    KavanGame* game = TheGame();
    return game && game->cinemaRunning != 0;
}

void SetCinemaRunning(bool running)
{
    if (KavanGame* game = TheGame())
        game->cinemaRunning = running ? 1 : 0;
}

bool CinemaEnded()
{
    KavanGame* game = TheGame();
    return game && game->cinemaEnded != 0;
}

void SetCinemaEnded(bool ended)
{
    if (KavanGame* game = TheGame())
        game->cinemaEnded = ended ? 1 : 0;
}

bool PlayerDied()
{
    KavanGame* game = TheGame();
    // playerWord is a member of its own, apart from the playerWords array used for the control
    // options.
    return game && game->playerWord != 0;
}

void SetPlayerDied(bool died)
{
    if (KavanGame* game = TheGame())
        game->playerWord = died ? 1 : 0;
}

bool FlightGame()
{
    KavanGame* game = TheGame();
    return game && game->flightMode != 0;
}

void SetFlightGame(bool flying)
{
    if (KavanGame* game = TheGame())
        game->flightMode = flying ? 1 : 0;
}

bool PauseAllowed()
{
    KavanGame* game = TheGame();
    return game && game->IsPauseAllowed() != 0;
}

void SetPauseAllowed(bool allowed)
{
    if (KavanGame* game = TheGame())
        game->SetPauseAllowed(allowed ? 1 : 0);
}

int32_t ControlLayout()
{
    KavanGame* game = TheGame();
    return game ? game->playerWords[kLayoutWord] : 0;
}

void SetControlLayout(int32_t layout)
{
    if (KavanGame* game = TheGame())
        game->playerWords[kLayoutWord] = layout;
}

int32_t SpringLook()
{
    KavanGame* game = TheGame();
    return game ? game->playerWords[kSpringLookWord] : 0;
}

void SetSpringLook(int32_t springLook)
{
    if (KavanGame* game = TheGame())
        game->playerWords[kSpringLookWord] = springLook;
}

Actor* CurrentPlayer()
{
    KavanGame* game = TheGame();
    return game ? game->GetCurrentPlayer() : nullptr;
}

void SetCurrentPlayer(Actor* player)
{
    if (KavanGame* game = TheGame())
        game->SetCurrentPlayer(player);
}

float SavedPlayerHealth()
{
    KavanGame* game = TheGame();
    return game ? game->GetSavedPlayerHealth() : 100.0f;
}

HistoryFile* FindHistory(const char* fileName)
{
    KavanGame* game = TheGame();
    return game ? game->FindHistoryFile(fileName) : nullptr;
}

HistoryFile* FrontEndHistory()
{
    // The game opens it when it starts; before that it is looked up.
    KavanGame* game = TheGame();
    HistoryFile* file = game ? game->GetFrontEndHistory() : nullptr;
    // With no game this lookup yields null too, so callers must be ready for a null file.
    return file ? file : FindHistory("FrontEnd.hst");
}

int32_t HistoryValue(HistoryFile* file, int32_t value)
{
    // Callers count from 0 but GetValue is handed one more: value 0 asks for 1, and value 84 asks
    // for 85.
    return file ? file->GetValue(value + 1) : 0;
}

void SetHistoryValue(HistoryFile* file, int32_t value, int32_t number)
{
    if (file)
        file->SetValue(value + 1, number);
}

ControllerState* Controllers()
{
    KavanGame* game = TheGame();
    return game ? game->GetControllers() : nullptr;
}

} // namespace PlayerGame
