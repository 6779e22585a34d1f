#pragma once
// The configurator's entry: the common controls, the application, its dialog
// and its message loop. Answers the exit code: the loop's, or -666 when the
// dialog could not be made.
#include "Platform/Win32/Win32Types.h"

int ConfigWinMain(HINSTANCE instance);
