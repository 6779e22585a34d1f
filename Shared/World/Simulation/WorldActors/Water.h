#pragma once
// The engine kind "Water": a rippling water surface. It carries the
// surface's tuning values, turns touches into ripples instead of the
// ordinary touch response, and never collides. The renderer of this
// program makes no water surface, so the actor keeps its own mesh and a
// touch does nothing at all.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

class Water : public Actor {
public:
    static const ClassInfo s_classInfo;

    struct Data {
        float viscosity = 1.0f;
        float dampening = 0.0f;
        float perturbation = 0.5f;  // strength of the ripple a touch adds
        int32_t initialRipple = 1;
        int32_t tessellation = 64;  // cells along the longer of the x and z scales
    };

    Water(const char* name, const char* typeKey, const char* meshFile);
    ~Water() override;

    const ClassInfo* GetClassInfo() const override;
    // No bounce, damage, cause or taking: a surface would get a ripple.
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    // The touch response by its short name: always 0.
    int32_t Touched(Actor* other, ContactRecord* contact) { return OnTouched(other, contact) ? 1 : 0; }
    // "Viscosity", "Dampening", "Perturbation", "InitialRipple" and
    // "Tesselation" (spelled so), else the actor's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;

    const Data& GetData() const { return m_data; }

private:
    // The mesh a water surface would replace, held while it does.
    MeshInstanceInterface* m_ownMesh = nullptr;
    Data m_data;

    static const PropertyTableRow s_properties[];
};
