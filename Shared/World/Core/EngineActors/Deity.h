#pragma once
// The actor that carries a level's world settings (flag words, gravity,
// surface factors, names, ids, the performance file and the fog) and makes
// itself its level's Deity; the level copies the settings when its load
// finishes.
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/WorldSettings.h"

class FogSettings;

class Deity : public Actor {
public:
    static const ClassInfo s_classInfo;

    // Built without a mesh file.
    Deity(const char* name, const char* typeKey, const char* meshFile);
    ~Deity() override;

    const ClassInfo* GetClassInfo() const override;
    // The world settings' keys, then the fog's, then the actor's own.
    bool ReadProperty(PropertyReader& reader) override;
    // Becomes its level's Deity and is always updated.
    void OnAddedToLevel() override;
    // A camera's view, its transform refreshed first (the name the game's
    // scripts and docs use).
    static CameraView* GetView(Camera* camera) { return camera->GetView(); }

    WorldSettings settings;
    FogSettings* fog = nullptr;  // owned; null without world simulation
};

inline Deity* AsDeity(Actor* actor)
{
    return KindCast<Deity>(actor);
}
