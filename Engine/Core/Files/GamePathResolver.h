#pragma once
// The game object's path resolution ("$/" names against the data root),
// reached from the foundation through one installed function: the game
// object (Game::ResolvePathStatic) installs it while it lives. Without one,
// names pass through unchanged.
using GamePathResolveFunction = const char* (*)(const char* name);

void SetGamePathResolver(GamePathResolveFunction resolve);
GamePathResolveFunction GetGamePathResolver();

// The resolved name, in the resolver's shared buffer (valid until its next
// call), or the name itself without a resolver. Null stays null.
const char* ResolveGamePath(const char* name);
