#pragma once
// The arena player's figure: a skinned body of fifteen bones standing from
// y = 0 to about 2, facing -z, and its keyframed motions (30 frames a
// second, plain). The joints near a parent blend half into it, so the body
// bends at hips, waist, chest, neck, shoulders, elbows and knees.
#include <cstdint>
#include <vector>

namespace Tools {

struct SampleArenaFigure {
    // The bones, parents first. The multiplayer player's callbacks turn the
    // torso (5) with the camera's pitch, the upper body (6) in a flinch and
    // the head (8); no motion here turns those three, so what they show is
    // the callbacks' alone.
    enum Bone : int32_t {
        kRoot = 0,         // at the feet
        kPelvis = 1,       // hips, y 1.0
        kLeftThigh = 2,
        kRightThigh = 3,
        kSpine = 4,        // the waist, y 1.1
        kTorso = 5,        // y 1.3
        kUpperBody = 6,    // y 1.45: chest and shoulders
        kNeck = 7,
        kHead = 8,         // y 1.72; its frame turned half a turn about y
        kLeftUpperArm = 9,
        kLeftForearm = 10,
        kRightUpperArm = 11,
        kRightForearm = 12,  // held forward: the hand at its far end
        kLeftShin = 13,
        kRightShin = 14,
        kBoneCount = 15,
    };
    // Bind places (mesh space) the hot points are measured from.
    static constexpr float kLeftShoulder[3] = {-0.48f, 1.62f, 0.0f};

    // The figure, its tunic (waist, chest, upper arms and nose) in the
    // texture `tunic`, the rest in rock: the players' own in blue, and one
    // in each team's colour for the team modes.
    static constexpr const char* kMesh = "$/Data/Meshes/Arena/ArenaFigure.geo";
    static constexpr const char* kYellowMesh = "$/Data/Meshes/Arena/ArenaFigureYellow.geo";
    static constexpr const char* kGreenMesh = "$/Data/Meshes/Arena/ArenaFigureGreen.geo";
    static constexpr const char* kTunic = "$/Data/Textures/Arena/blue.dds";
    static constexpr const char* kYellowTunic = "$/Data/Textures/Arena/team_yellow.dds";
    static constexpr const char* kGreenTunic = "$/Data/Textures/Arena/team_green.dds";
    static std::vector<uint8_t> Mesh(const char* tunic = kTunic);
    // Loops.
    static std::vector<uint8_t> Idle();    // two seconds of breathing
    static std::vector<uint8_t> Ready();   // the alert stance: knees bent, arms up
    static std::vector<uint8_t> Run();     // legs and arms swing about x
    static std::vector<uint8_t> Strafe();  // the legs step out sideways
    static std::vector<uint8_t> Turn();    // small steps on the spot
    static std::vector<uint8_t> Fall();    // arms out, legs loose
    // Played once.
    static std::vector<uint8_t> Jump();       // knees drawn up, arms out
    static std::vector<uint8_t> ClubSwing();  // a second: wind up, blow at the middle, back
    static std::vector<uint8_t> Flinch();     // the waist bends back and returns
    static std::vector<uint8_t> Die();        // falls over backward from the feet
    static std::vector<uint8_t> Respawn();    // rises from a crouch
};

} // namespace Tools
