#pragma once
// What the player reads and writes of the game object (KavanGame): the
// cinema and flight flags, pausing, the copies of its control options, the
// remembered player, the saved health and the history files it uses.
// Without this game's game object every flag reads 0, pausing is not
// allowed, every file is missing and the saved health is 100.
#include <cstdint>

class Actor;
class ControllerState;
class HistoryFile;

namespace PlayerGame {

// Between the script events "StartCinema" and "EndCinema".
bool CinemaRunning();
void SetCinemaRunning(bool running);
// Set by "EndCinema"; the player clears it once it has shown its HUD again.
bool CinemaEnded();
void SetCinemaEnded(bool ended);
// Set while a player of type 3 flies.
bool FlightGame();
void SetFlightGame(bool flying);
// Set when a single player dies.
bool PlayerDied();
void SetPlayerDied(bool died);
bool PauseAllowed();
void SetPauseAllowed(bool allowed);
// The game's copies of the control layout and of the spring-look flag.
int32_t ControlLayout();
void SetControlLayout(int32_t layout);
int32_t SpringLook();
void SetSpringLook(int32_t springLook);
// The single-player character whose state is carried between levels (weak).
Actor* CurrentPlayer();
void SetCurrentPlayer(Actor* player);
// "SaveFile.hst" value 84 (counted from 0) as a float; 100 without the file
// (and once after a full-health request).
float SavedPlayerHealth();

// A history file of the game by its file name ("ControlSetup.hst"); null
// when the game has none such.
HistoryFile* FindHistory(const char* fileName);
// The game's open "FrontEnd.hst".
HistoryFile* FrontEndHistory();
// Value n (counted from 0) of a file; 0 without the file or the value.
int32_t HistoryValue(HistoryFile* file, int32_t value);
// Stores value n (counted from 0), clamped to its maximum.
void SetHistoryValue(HistoryFile* file, int32_t value, int32_t number);
ControllerState* Controllers();

} // namespace PlayerGame
