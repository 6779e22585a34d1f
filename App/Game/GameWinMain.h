#pragma once
// The game program's entry: refuses a second copy, starts COM, the random
// seed and the engine's run time, runs one GameApplication until its window
// closes and tears everything down. Answers the exit code: the message
// loop's (0 after a normal close), -666 when the window could not be made;
// a second copy ends the process with -1.
#include "Platform/Win32/Win32Types.h"

// The single-instance mutex "Kavan:Dravimore", made by the program's first
// static initialiser before the entry runs; its handle is closed at exit.
void CreateSingleInstanceMutex();
// Whether that mutex existed already when it was made.
bool AnotherInstanceRuns();
// Closes the handle (for tests; the exit routine does it otherwise).
void CloseSingleInstanceMutex();

// How this platform's program starts: in full screen, as the game does, or
// in a window (a developer's choice, from the program's environment).
struct GameStartOptions {
    bool windowed = false;
    bool windowAtDisplayRate = true;  // false: a window presents as fast as it draws
};

int GameWinMain(HINSTANCE instance, const GameStartOptions& options = {});
