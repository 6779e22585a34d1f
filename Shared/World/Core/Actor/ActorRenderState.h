#pragma once
// Fade distances, alpha, render flags and morph weights of an actor's
// drawing. Always made before its keys are read; Initialise frees one that
// holds only the defaults.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/PropertyReader.h"

struct MorphWeight {
    int32_t morphId;
    float weight;
};

struct ActorRenderState {
    float fadeNear = 0.0f;  // "a_ndd"
    float fadeFar = 0.0f;   // "a_mdd"
    float alpha = 1.0f;     // "a_alp"
    uint32_t renderFlags = 0;  // "a_rnf"
    Vector<MorphWeight>* morphWeights = nullptr;

    ActorRenderState() = default;
    ActorRenderState(const ActorRenderState&) = delete;
    ActorRenderState& operator=(const ActorRenderState&) = delete;
    ~ActorRenderState();

    static const PropertyTableRow* Table();
    // The table, then the fade rules against the game's default distances.
    bool Read(PropertyReader& reader, float defaultNear, float defaultFar);
    bool IsDefault(float defaultNear, float defaultFar) const;
};
