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

// The data root names are resolved under, as the game object sets it (a
// resolved name's first characters); null or empty for none. Archives may
// name a member by its path under the root, so that a data set does not
// depend on the folder it was written in.
void SetGameDataRoot(const char* root);
// The part of a normalised name (NormalizePath) after the data root and its
// separator, or null when the name does not lie under the root.
const char* NameUnderGameDataRoot(const char* normalisedName);
