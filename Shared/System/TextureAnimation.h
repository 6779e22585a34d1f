#pragma once
// The scrolling of a texture stage's coordinates: a wave over the level's
// clock per axis, read from a stage chunk of a mesh file. The outputs are
// the offset the drawing code adds to the stage's coordinates.
#include <cstdint>

class ChunkFields;

class TextureAnimation {
public:
    enum Kind : int16_t { Animated = 1, Off = 2 };
    enum Wave : int16_t { Saw = 1, ReverseSaw = 2, Triangle = 3, Sine = 4 };

    virtual ~TextureAnimation() = default;
    // The outputs for the clock of the level being rendered (none: 0, 0).
    virtual void Update();
    // The same for a given clock; `hasClock` false stands for no level.
    void UpdateAt(bool hasClock, float time);
    // The nine values of the block from the chunk; false when the chunk has
    // too few bytes left (nothing is changed then).
    bool Read(ChunkFields& fields);

    bool operator==(const TextureAnimation& other) const;

    int16_t kind = 0;
    int16_t wave = 0;
    int32_t words[2] = {0, 0};
    float periodU = 0.0f;
    float periodV = 0.0f;
    float amplitude = 1.0f;
    float offset = 0.0f;
    float outputU = 0.0f;
    float outputV = 0.0f;

    // The phase (0 to 1) of a clock for a period: 0 still, negative periods
    // run backwards.
    static float Phase(float time, float period);
};
