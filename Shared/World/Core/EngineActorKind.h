#pragma once
// The creators of the engine's actor kinds, each given (instance name, type
// key, mesh file); null when the allocation fails.
class Actor;

class EngineActorKind {
public:
    // The plain actor of the kinds "Actor", "Bouncer", "Object" and "Platform".
    static Actor* CreateActor(const char* name, const char* typeKey, const char* meshFile);
};
