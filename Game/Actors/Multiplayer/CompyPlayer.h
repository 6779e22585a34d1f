#pragma once
// The small form a multiplayer player comes back as after dying in last man
// standing: it takes over the player's view camera and no longer counts for
// the round. It remembers the player it was made from, who gets the camera
// back when the round ends.
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class CompyPlayer : public DMPlayer {
public:
    static constexpr const char* kTypeFile = "$\\Data\\Actors\\Multiplayer\\Players\\CompyPlayer\\CompyPlayer.atr";
    static const ClassInfo s_classInfo;

    CompyPlayer(const char* name, const char* typeKey, const char* meshFile) : DMPlayer(name, typeKey, meshFile) {}

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool IsCompy() const override { return true; }

    DMPlayer* GetOrigin() const { return AsDMPlayer(m_origin.Get()); }
    void SetOrigin(DMPlayer* player) { m_origin.Set(player); }

private:
    ActorRef m_origin;  // weak: the player may leave first
};

inline CompyPlayer* AsCompyPlayer(Actor* actor)
{
    return KindCast<CompyPlayer>(actor);
}
