#pragma once
// The sample's shooting range ("$/Data/Levels/Range/Range.atr", reached with
// a level request): the Meadow's ground and floor, a player start facing
// north (+z) with only the war club, the weapon pickups of
// SampleArms::kPickups in a row along the path north, one every kSpacing
// units, a sturdy target board beyond them and a creature loitering beside
// it. The pad script
// "Data/PadScripts/RangeArms.txt" walks onto each pickup in turn (the
// weapon comes to the hand), holds fire and lets go; the guided device it
// throws it then walks to the target and sets off as a bomb.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

struct SampleRange {
    static constexpr const char* kLevel = "$/Data/Levels/Range/Range.atr";
    static constexpr const char* kPadScript = "Data/PadScripts/RangeArms.txt";
    static constexpr const char* kTargetName = "range_target";
    static constexpr float kFloor = -1.5f;
    // The start, south on the Meadow's ground (the pickups then lie where it
    // is drawn), the pickups every kSpacing north of it and the target.
    static constexpr float kStartZ = -14.0f;
    static constexpr float kSpacing = 3.0f;
    static constexpr float kTargetZ = 24.0f;
    static constexpr float kTargetHealth = 2000.0f;
    // A creature loitering beside the target, kStrollX west of the line of
    // fire (the way on to the Wilds passes east of the target), on a path
    // from kStrollReach north of the target to as far south: shorter than
    // the distance at which it counts a node as reached, so it shuffles
    // along at the path's own slow pace and stays where the thrown mine,
    // stuck on the target, senses it.
    static constexpr const char* kStriderName = "range_strider";
    static constexpr float kStrollX = -1.2f;
    static constexpr float kStrollReach = 1.0f;
    static constexpr float kStriderHealth = 40.0f;
    // The pad script's frames, counted from the Range's first frame: from
    // kStart, for each pickup a walk of kWalk frames, kDraw frames for the
    // switch, fire held kHold frames, then kAfter frames of waiting.
    static constexpr int32_t kStart = 60;
    static constexpr int32_t kWalk = 30;
    static constexpr int32_t kDraw = 50;
    static constexpr int32_t kHold = 130;
    static constexpr int32_t kAfter = 220;
    static constexpr int32_t kSegment = kWalk + kDraw + kHold + kAfter;
    // The guided device's turn (its pickup is the last): once the device
    // it threw has taken over, the player walks it toward the target for
    // kSteer frames, switches it to its bomb and sets it off; the device
    // is gone 4 s later, within the script's end.
    static constexpr int32_t kDeviceTurn = 9;
    static constexpr int32_t kSteer = 60;
    // Then a second guided device, one spacing beyond the last pickup,
    // once the first is gone (kGasWait frames after the last turn): the
    // same walk, switch and throw; once it has taken over, the mode button
    // twice (Lure, Bomb, Gas), fire to start the gas, kGasRun frames of
    // it, fire again for the cloud; the device is gone 4 s later, within
    // the script's end.
    static constexpr int32_t kGasWait = 120;
    static constexpr int32_t kGasRun = 60;
    static constexpr const char* kGasPickupName = "range_pickup_gas";
    static constexpr float kGasPickupZ = kStartZ + kSpacing * float(kDeviceTurn + 2);
    static constexpr int32_t kGasWalkFrom = kStart + (kDeviceTurn + 1) * kSegment + kGasWait;
    static constexpr int32_t kGasFireFrom = kGasWalkFrom + kWalk + kDraw;
    static constexpr int32_t kGasModeFrame = kGasFireFrom + kHold + 10;
    static constexpr int32_t kGasOnFrame = kGasModeFrame + 20;
    static constexpr int32_t kGasOffFrame = kGasOnFrame + kGasRun;
    static constexpr int32_t kScriptEnd = kGasOffFrame + 270;

    // The pickup's name ("range_pickup0" ...) and the frame its walk starts.
    static std::string PickupName(int32_t index) { return "range_pickup" + std::to_string(index); }
    static constexpr int32_t WalkFrom(int32_t index) { return kStart + index * kSegment; }
    static constexpr int32_t FireFrom(int32_t index) { return WalkFrom(index) + kWalk + kDraw; }
    static constexpr int32_t SteerFrom() { return FireFrom(kDeviceTurn) + kHold + 10; }
    static constexpr int32_t BombModeFrame() { return SteerFrom() + kSteer + 10; }
    static constexpr int32_t BombFrame() { return BombModeFrame() + 10; }
};

// The Range's files as (path under the data root, bytes): the level, its
// instances, its actor types and the pad script.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleRangeFiles();

} // namespace Tools
