#pragma once
// The pieces the sample's levels and their actors (the Grove, the Range,
// the Wilds, the creature and the soldier) are built from: one writing of
// each, so that they stay alike.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PropertyNode.h"
#include "tools/StaticGeometryWriter.h"

namespace Tools {

// A mode playing "$/Data/Animations/<animation>.anm" (`play` 1: once).
TypeMode SampleMode(const std::string& name, const std::string& animation, int32_t play);

// An enemy's idle, walk, run and turns, calm and alert, on the Meadow
// creature's figure and gait, followed by `more`.
std::vector<TypeMode> FigureGaitModes(std::vector<TypeMode> more);

// Lists every mode of `type` as its user modes, in order.
void ListUserModes(ActorTypeDescription& type);

// The link list that fires an enemy's first weapon (hot point 0) `time`
// seconds into `animation`.
TypeLinkList EnemyFireLinks(const std::string& animation, float time);

// An actor of `type` named `name` at `position`, with its id.
InstanceActor PlacedActor(const std::string& type, const std::string& name, std::vector<float> position, int32_t id);

// The Meadow player's movement and health, up to its collision with the
// world; each level adds what it touches and what it is.
std::vector<PropertyNode> MeadowPlayerVariables();

// A level on the Meadow's collision floor: a world reading `instances`.
ActorTypeDescription MeadowLevelType(const std::string& level, const std::string& instances);

// The menu's select, then the Meadow's walk to its doorway (the soldier
// scene's): a second standing, north, north-west to the doorway's line and
// waiting for the door, up to frame 459 of the level.
void MeadowDoorwayWalk(PadScriptWriter& script);

// A level's geometry file: its drawn mesh, then its collision.
std::vector<uint8_t> LevelGeometryFile(const MeshFileWriter& mesh, const StaticGeometryWriter& collision);

// A file's bytes from its text.
std::vector<uint8_t> TextBytes(const std::string& text);

// A "$/" name's path under the data root.
std::string UnderDataRoot(const std::string& dollarName);

// A particle definition's values (ParticleFileWriter::PartDefValues) made to
// draw however near the camera: the writer's default keeps a particle
// undrawn within 2 units of it (a squared distance of 4), which hides a
// muzzle's flash, a shot leaving the gun and a point-blank strike.
void DrawnHoweverNear(std::vector<std::string>& partDef);

} // namespace Tools
