#pragma once
// The compy a player knocked out of a last-man-standing round plays on as:
// its player type (a "CompyPlayer" at the path the game makes it from), its
// corpse ("DeadCompy", a "DeadPlayer"), and its figure: a small green
// dinosaur of six bones, 0.75 high, facing -z, that stands, runs and falls
// on its side.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

struct SampleArenaCompy {
    static constexpr const char* kType = "$/Data/Actors/Multiplayer/Players/CompyPlayer/CompyPlayer.atr";
    static constexpr const char* kCorpse = "$/Data/Actors/Multiplayer/DeadCompy/DeadCompy.atr";
    static constexpr float kRunSpeed = 7.5f;
    enum Bone : int32_t { kRoot = 0, kBody = 1, kLeftLeg = 2, kRightLeg = 3, kHead = 4, kTail = 5, kBoneCount = 6 };

    // Every file of the compy, by its path under the data root.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();
};

} // namespace Tools
