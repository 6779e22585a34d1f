#pragma once
// The slow sway of a drawn bow or a sniping view: each axis eases toward a
// bound drawn again every frame and turns back when it comes close to it;
// the sway is added to the owner's view pitch and yaw.
class Player;

class BowSway {
public:
    // One frame: the sideways bound b and the vertical bound c.
    void Step(float b, float c);
    // The owner's view pitch gets y, its yaw x.
    void Apply(Player* owner) const;
    void Reset();

    float x = 0.0f;
    float y = 0.0f;
    float directionX = 0.0f; // 0: toward -b, 1: toward +b
    float directionY = 0.0f;
};
