#pragma once
// The engine's built-in actor kinds: a table of 25 rows {name, creator},
// sorted by name under the case-insensitive comparison, whose creators make
// an actor from (instance name, type key, mesh file); null when the
// allocation fails.
#include <cstdint>

class Actor;

struct EngineActorKindRow {
    const char* name;
    Actor* (*create)(const char* name, const char* typeKey, const char* meshFile);
};

class EngineActorKind {
public:
    static constexpr int32_t kRowCount = 25;
    static const EngineActorKindRow* Table();

    // The plain actor of the kinds "Actor", "Bouncer", "Object" and "Platform".
    static Actor* CreateActor(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateBoxRegion(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateCameraAttractor(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateCameraCircle(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateCameraPath(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateCameraVector(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateCylinderRegion(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateDeity(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateDynamicDirectionalLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateDynamicPointLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreatePickup(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateSphereRegion(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateSplitRegion(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateSpringManager(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateStaticAccentLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateStaticAmbientLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateStaticPointLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateStaticSunLight(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateVideo(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateWater(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateWidget(const char* name, const char* typeKey, const char* meshFile);
    static Actor* CreateScreenProxy(const char* name, const char* typeKey, const char* meshFile);
};

// Binary search of a table sorted by CompareNoCase: the row of that key, or
// null.
const EngineActorKindRow* FindEngineActorKind(const char* key, const EngineActorKindRow* table, int32_t count);
