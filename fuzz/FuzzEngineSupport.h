#pragma once
// The mesh and pool targets' common ground: the headless engine on a
// shadow device with the game's engine parts, and its material manager.
class MaterialManager_DX9;

namespace Fuzz {

// Aborts (a finding) when a loaded resource breaks what it promises.
void Require(bool condition);

// The platform, memory manager, engine and material manager, made once;
// later calls return the same manager.
MaterialManager_DX9* StartEngine();

} // namespace Fuzz
