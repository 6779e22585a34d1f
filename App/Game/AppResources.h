#pragma once
// The program's resources, as its resource script declares them.

// The accelerator table the game loads.
constexpr int IDR_ACCELERATORS = 113;
// Its commands.
constexpr int ID_COMMAND_F2 = 40002;
constexpr int ID_COMMAND_ALT_ENTER = 40003;
constexpr int ID_COMMAND_ENTER = 40004;
constexpr int ID_COMMAND_SPACE = 40005;
constexpr int ID_COMMAND_ALT_X = 40006;

// Makes the resources known to the platform layer (once, at start-up).
void RegisterAppResources();
