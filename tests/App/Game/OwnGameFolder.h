#pragma once
// The game program in a folder of its own for a test that runs it: a fresh
// sample data set written into <dir>/game with the program beside it, so
// that what a run saves in its folder (its saves, its options) reaches
// neither another test nor the build's own game folder.
#include <string>

#include "Support/TempDir.h"

// The program's path in <dir>/game, the set written there on the first
// call for the folder; "" (and a test failure) when it cannot be written.
std::string OwnGameFolder(const TestSupport::TempDir& dir);
