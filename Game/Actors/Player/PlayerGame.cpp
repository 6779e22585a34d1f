#include "Game/Actors/Player/PlayerGame.h"

#include <cstring>
#include <strings.h>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/Game.h"

namespace PlayerGame {

namespace {

struct Flags {
    bool cinemaRunning = false;
    bool cinemaEnded = false;
    bool flightGame = false;
    bool pauseAllowed = true;
    int32_t controlLayout = 0;
    int32_t springLook = 0;
    ActorRef currentPlayer;
};

Flags& TheFlags()
{
    static Flags flags;
    return flags;
}

} // namespace

bool CinemaRunning()
{
    return TheFlags().cinemaRunning;
}
void SetCinemaRunning(bool running)
{
    TheFlags().cinemaRunning = running;
}
bool CinemaEnded()
{
    return TheFlags().cinemaEnded;
}
void SetCinemaEnded(bool ended)
{
    TheFlags().cinemaEnded = ended;
}
bool FlightGame()
{
    return TheFlags().flightGame;
}
void SetFlightGame(bool flying)
{
    TheFlags().flightGame = flying;
}
bool PauseAllowed()
{
    return TheFlags().pauseAllowed;
}
void SetPauseAllowed(bool allowed)
{
    TheFlags().pauseAllowed = allowed;
}
int32_t ControlLayout()
{
    return TheFlags().controlLayout;
}
void SetControlLayout(int32_t layout)
{
    TheFlags().controlLayout = layout;
}
int32_t SpringLook()
{
    return TheFlags().springLook;
}
void SetSpringLook(int32_t springLook)
{
    TheFlags().springLook = springLook;
}
Actor* CurrentPlayer()
{
    return TheFlags().currentPlayer.Get();
}
void SetCurrentPlayer(Actor* player)
{
    TheFlags().currentPlayer.Set(player);
}

float SavedPlayerHealth()
{
    HistoryFile* file = FindHistory("SaveFile.hst");
    return file ? float(HistoryValue(file, 84)) : 100.0f;
}

HistoryFile* FindHistory(const char* fileName)
{
    HistoryTable* table = g_game ? g_game->GetHistoryTable() : nullptr;
    if (!table || !fileName)
        return nullptr;
    const size_t length = std::strlen(fileName);
    for (int32_t i = 1; i <= table->GetFileCount(); ++i) {
        HistoryFile* file = table->GetFile(i);
        const char* path = file ? file->GetPath().CStr() : "";
        const size_t pathLength = std::strlen(path);
        // The file name ends the path, after a separator or alone.
        if (pathLength >= length && strcasecmp(path + pathLength - length, fileName) == 0
            && (pathLength == length || path[pathLength - length - 1] == '/'
                || path[pathLength - length - 1] == '\\'))
            return file;
    }
    return nullptr;
}

HistoryFile* FrontEndHistory()
{
    return FindHistory("FrontEnd.hst");
}

int32_t HistoryValue(HistoryFile* file, int32_t value)
{
    return file ? file->GetValue(value + 1) : 0;
}

void SetHistoryValue(HistoryFile* file, int32_t value, int32_t number)
{
    if (file)
        file->SetValue(value + 1, number);
}

ControllerState* Controllers()
{
    return g_game ? g_game->GetControllers() : nullptr;
}

} // namespace PlayerGame
