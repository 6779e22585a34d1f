#pragma once
// The blended camera of one player, led by its player camera attractor or an
// override. Declared here with its class record, its player and the
// operation the player's update calls, which does nothing until the player
// cameras' issue fills it; until then the player sees through an engine
// camera placed at its eye.
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

class Player;

class PlayerViewCamera : public BlendedCamera {
public:
    static const ClassInfo s_classInfo;

    explicit PlayerViewCamera(const char* name = "PlayerViewCamera");
    ~PlayerViewCamera() override;

    const ClassInfo* GetClassInfo() const override;

    void SetPlayer(Player* player) { m_player = player; }
    Player* GetPlayer() const { return m_player; }
    // Called by the player's update after its movement.
    void RefreshTransform();

    Player* m_player = nullptr;
};

inline PlayerViewCamera* AsPlayerViewCamera(Actor* actor)
{
    return KindCast<PlayerViewCamera>(actor);
}
