#pragma once
// Makes the one game object: the engine allocator becomes the small-block
// allocator, then the KavanGame is allocated through the memory hooks and
// becomes the global game. Null (and no game) when the allocation fails.
class Game;
class Win32DX8_Engine;

Game* CreateGame(Win32DX8_Engine* engine);
