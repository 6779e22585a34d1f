#pragma once
// The merged input of one frame, produced by ActionMapper::Poll: 48 words,
// the two look values (floats) and then one held word (1 or 0) per game
// action. All zero at the start of every poll.
#include <cstdint>
#include <cstring>

enum ActionStateWord : int {
    kActionLookVertical = 0,
    kActionLookHorizontal = 1,
    kActionMoveForward = 2,
    kActionMoveBackward = 3,
    kActionMoveLeft = 4,
    kActionMoveRight = 5,
    kActionDuck = 7,
    kActionJump = 8,
    kActionUse = 9,
    kActionCycleWeaponsForward = 10,
    kActionCycleWeaponsBackward = 11,
    kActionPrimaryFire = 12,
    kActionSecondaryFire = 13,
    kActionWeaponZoom = 14,
    kActionSelectMelee = 15, // to 20: melee, bow, basic, thrown, heavy, special
    kActionPause = 21,
    kActionFlyMode = 22,
    kActionDebugScreen = 23,
};

struct ActionState {
    static constexpr int kWords = 48;
    uint32_t words[kWords];

    void Clear() { std::memset(words, 0, sizeof words); }
    float LookVertical() const { return FloatWord(kActionLookVertical); }
    float LookHorizontal() const { return FloatWord(kActionLookHorizontal); }
    void SetLookVertical(float v) { SetFloatWord(kActionLookVertical, v); }
    void SetLookHorizontal(float v) { SetFloatWord(kActionLookHorizontal, v); }

    float FloatWord(int word) const
    {
        float v;
        std::memcpy(&v, &words[word], sizeof v);
        return v;
    }
    void SetFloatWord(int word, float v) { std::memcpy(&words[word], &v, sizeof v); }
};

static_assert(sizeof(ActionState) == 48 * 4);
