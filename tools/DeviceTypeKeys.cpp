/*
 * Builds a fixed table that pairs each class code with sample property nodes. The long generator
 * list is put together first, partly in loops over five numbered slots, and then copied into two
 * entries; the other entries are written out in place. Nothing is read or kept between calls, so
 * each call returns a fresh, equal table.
 */
#include "tools/DeviceTypeKeys.h"

namespace Tools {

// The same key name can appear under several classes with other values: OffsetX is 0.5 for the
// generators and 0 for RCDevice, and STEPOUT_DIR is 1 for CoverObject and 3 for AIMarker. A key
// therefore has meaning only together with its class code, and a flat map by key would lose
// entries.
std::vector<DeviceKeys> DeviceKeysEvery()
{
    using P = PropertyNode;
    // Shared by GeneratorObject and MPGeneratorObject, so a key added or changed here changes
    // both. The order of the pushes is the order of the keys in the result.
    std::vector<PropertyNode> generator = {P::Float("OffsetX", 0.5f), P::Float("OffsetY", 1.0f),
                                           P::Float("OffsetZ", -0.5f)};
    // One loop for each family of keys keeps a family together: Actor0 to Actor4 come first, then
    // Actor0PS2 to Actor4PS2. A single merged loop would interleave them.
    for (int slot = 0; slot < 5; ++slot)
        generator.push_back(P::Text("Actor" + std::to_string(slot), "$/types/rock.atr"));
    // The suffix follows the slot number, as in Actor3PS2.
    for (int slot = 0; slot < 5; ++slot)
        generator.push_back(P::Text("Actor" + std::to_string(slot) + "PS2", "$/types/rock.atr"));
    // Here the number comes last: ActorName0 to ActorName4.
    for (int slot = 0; slot < 5; ++slot)
        generator.push_back(P::Text("ActorName" + std::to_string(slot), "spawn"));
    generator.push_back(P::Int("Sequential", 1));
    // Chances run from 1 to 5, so no slot has a chance of zero and each value shows which slot it
    // came from.
    for (int slot = 0; slot < 5; ++slot)
        generator.push_back(P::Int("ActorChance" + std::to_string(slot), slot + 1));
    // Quantities are 0, 1, 2, 3 and -1, so the list covers zero and a negative number as well as
    // plain counts.
    for (int slot = 0; slot < 5; ++slot)
        generator.push_back(P::Int("ActorQuantity" + std::to_string(slot), slot == 4 ? -1 : slot));
    // The elements of a braced list are const, so each node is copied into the vector, not moved.
    for (const PropertyNode& node :
         {P::Float("SpawnInterval", 0.5f), P::Float("SpawnIntervalPS2", 0.5f), P::Float("WaitInterval", 0.25f),
          P::Int("TotalSpawns", 6), P::Int("TotalSpawnsPS2", 6), P::Int("ActiveSpawns", 3), P::Int("ActiveSpawnsPS2", 3),
          P::Int("FollowsPath", 0), P::Int("SpawnsFollowsPath", 1), P::Int("SetReg", 1), P::Int("WaveNumber", 2)})
        generator.push_back(node);

    // Classes without keys stay in the table with an empty list, so a caller going through it
    // still meets their codes. Whether a value is made with Int or Float sets the node's type, so
    // 30.0f must not become a plain 30 under Int. Sounds are given as text of the form "S=" and a
    // number.
    return {
        {"DeviceAI", {}},
        {"TurretObject",
         {P::Int("TIgMX", 0), P::Int("TIgMY", 1), P::Float("MaxXRotation", 30.0f), P::Float("MaxYRotation", 90.0f),
          P::Float("XRotationSpeed", 45.0f), P::Float("YRotationSpeed", 60.0f), P::Int("PlayerMode", 0),
          P::Float("AutoTurretRadius", 20.0f), P::Int("TurretType", 0), P::Int("EnemyTurretType", 1),
          P::Int("XRotationBone", 1), P::Int("YRotationBone", 0), P::Float("TErr", 0.2f), P::Float("FAng", 359.0f),
          P::Float("SFre", 0.5f)}},
        {"AlarmBox",
         {P::Float("AlarmTime", 3.0f), P::Float("AlarmRadius", 12.0f), P::Int("UseRegion", 0), P::Int("AlertAIs", 1),
          P::Int("StandDownAIs", 1), P::Text("AlertState", "Wander"), P::Text("StandDownState", "Patrol")}},
        {"GeneratorObject", generator},
        {"MPGeneratorObject", generator},
        {"LevelExitObject",
         {P::Float("LevelExitRadius", 2.0f), P::Float("LevelExitHeight", 3.0f),
          P::Text("LevelExitDestinationLevelName", "Grotto")}},
        {"CoverObject", {P::Int("STEPOUT_DIR", 1), P::Int("COVER_TYPE", 0), P::Float("COVER_RADIUS", 1.5f)}},
        {"BulletAI",
         {P::Float("BULLET_NORMAL_VELOCITY", 30.0f), P::Float("BULLET_BIRD_VELOCITY", 40.0f),
          P::Float("BULLET_BIRDMISSILE_VELOCITY", 50.0f), P::Float("BULLET_ENEMY_BIRD_VELOCITY", 35.0f),
          P::Float("BULLET_NORMAL_DAMAGE", 5.0f), P::Float("BULLET_BIRD_DAMAGE", 8.0f),
          P::Float("BULLET_BIRDMISSILE_DAMAGE", 12.0f)}},
        {"RCDevice",
         {P::Float("TurningSpeed", 90.0f), P::Float("MovementSpeed", 4.0f), P::Float("OffsetX", 0.0f),
          P::Float("OffsetY", 0.5f), P::Float("OffsetZ", 1.0f)}},
        {"AITarget", {}},
        {"AIMarker",
         {P::Int("MARKER_TYPE", 6), P::Int("STEPOUT_DIR", 3), P::Int("COVER_TYPE", 0), P::Float("COVER_RADIUS", 1.0f),
          P::Float("COVER_MINRANGE", 4.0f), P::Float("COVER_MAXRANGE", 60.0f)}},
        {"Door", {P::Int("DoorStatus", 1), P::Int("LockedStatus", 1)}},
        {"Sky", {P::Float("X", 0.0f), P::Float("Y", 1.0f), P::Float("Z", 0.0f)}},
        {"Lock2D",
         {P::Float("X", 1.0f), P::Float("Y", 2.0f), P::Float("Z", 3.0f), P::Float("Pitch", 0.0f), P::Float("Yaw", 90.0f),
          P::Float("Roll", 0.0f)}},
        {"FallDeathRegion", {}},
        {"GameModeInfo", {}},
        {"SpikedMineObject",
         {P::Text("SMExpName", "$/effects/mineblast.eff"), P::Float("ArmTime", 1.0f), P::Float("BoomTime", 30.0f),
          P::Float("Distance", 2.0f)}},
        {"DarkMatterObject",
         {P::Text("DMExpName", "$/effects/dmblast.eff"), P::Text("DMImName", "$/effects/dmimplode.eff"),
          P::Float("DMTmOut", 2.0f), P::Float("DMExActRad", 12.0f), P::Float("DMExDamRad", 8.0f),
          P::Float("DMImActRad", 10.0f), P::Float("DMImDamRad", 6.0f), P::Float("DMImTm", 1.0f),
          P::Float("DMImpTimeOut", 3.0f)}},
        {"NapalmGelObject", {P::Text("NGFireName", "$/effects/napalmfire.eff"), P::Float("NGTmOut", 8.0f)}},
        {"GuidedDeviceObject",
         {P::Float("GDMoveSpd", 3.0f), P::Float("GDTrnSpd", 90.0f), P::Float("GDJmpSpd", 5.0f), P::Float("GDFOV", 100.0f),
          P::Float("GDPUp", 45.0f), P::Float("GDPDn", 30.0f), P::Float("MinStaticDist", 20.0f),
          P::Float("Cutoff", 40.0f), P::Text("GDBombName", "$/effects/gdbomb.eff"),
          P::Text("GDGasSmall", "$/effects/gdgassmall.eff"), P::Text("GDGasMed", "$/effects/gdgasmed.eff"),
          P::Text("GDGasLarge", "$/effects/gdgaslarge.eff"), P::Text("GDGasStreamName", "$/effects/gdpuff.eff"),
          P::Text("BombMode", "S=0"), P::Text("GasMode", "S=1"), P::Text("LureMode", "S=2"),
          P::Text("AbortMode", "S=3"), P::Text("LureSound", "S=4"), P::Text("StartGasSound", "S=5"),
          P::Text("LoopGasSound", "S=6"), P::Text("EndGasSound", "S=7"), P::Text("CollideSound", "S=8")}},
    };
}

} // namespace Tools
