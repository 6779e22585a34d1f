#pragma once
// The sky: a backdrop that stays centred on the main camera of the level
// being played (offset by X, Y, Z; a quarter unit lower while the camera
// follows an actor) and draws first, in layer 128, with its own render
// flags.
#include "Game/Actors/Base/GameActor.h"

class Sky : public GameActor {
public:
    static constexpr float kFollowDrop = 0.25f;

    Sky(const char* name, const char* typeKey, const char* meshFile);
    ~Sky() override = default;

    // Moved onto the camera, then drawn between the sky's render flags.
    void Draw() override;
    bool ReadProperty(PropertyReader& reader) override;

    // Moves onto the main camera of the level played when that camera bears
    // the player's view mark; false when there is none to follow.
    bool FollowCamera();

    float x = 0.0f;  // "X"
    float y = 0.0f;  // "Y"
    float z = 0.0f;  // "Z"

private:
    static const PropertyTableRow s_properties[];
};
