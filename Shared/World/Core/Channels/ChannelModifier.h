#pragma once
// The record through which a channel link, or a script event, drives one
// attribute channel of an actor from up to two source channels of another:
// each source through its gain, a sine and up to three time curves, the
// sum scaled by the frame time and curved once more, then set into or
// added to the target channel within a clamp range. Its lifetime and its
// phase run with the frames it is advanced by.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;

// One time curve: its kind ("E1"...), magnitude ("E1M"...) and period
// ("E1P"...), with the time into the period, the periods passed and, for
// the decay, the running value.
struct ExtraCurve {
    int32_t kind;
    float magnitude;
    float period;
    float time;
    int32_t wrapCount;
    float value;

    // The curve applied to x over a frame of dt.
    float Evaluate(float x, float dt) const;
    void Advance(float dt);
    void Reset();
};

class ChannelModifier {
public:
    // Apply modes, as stored (the data's value plus one).
    enum ApplyMode : int32_t {
        kAdd = 1,
        kSet = 2,
        kAddPositive = 3,
        kAddNegative = 4,
    };
    static constexpr int32_t kCurveCount = 3;

    ChannelModifier() { Clear(); }

    // ---- Members, in order (all 0 after Clear) ----
    int32_t sourceA;       // "ChA"
    float gainA;           // "A": 0 disables source A
    uint32_t curvesA;      // "AE": bit 0 curve 1, bit 1 curve 2, bit 2 curve 3
    int32_t sourceB;       // "ChB"
    float gainB;           // "B"
    uint32_t curvesB;      // "BE"
    float sineGain;        // "S": A's term becomes S x sin(term in degrees)
    uint32_t scaleByTime;  // "ScTi": the sum is multiplied by the frame time
    uint32_t finalCurves;  // "FE"
    float lifetime;        // "T": counts down, -1 once elapsed, 0 endless
    int32_t pf;            // "PF": stored and copied, read by nothing
    float period;          // "P": drives the phase; 0 no phase
    float phase;           // 0 to 1
    int32_t target;        // "TaCh", stored plus one
    int32_t applyMode;     // "App", stored plus one
    float minimum;         // "Min": a clamp range when below Max
    float maximum;         // "Max"
    ExtraCurve curves[kCurveCount];

    void Clear();
    void Reset() { Clear(); }
    // Stores the current key through the modifier's table; true when it is
    // one of its keys.
    bool ReadProperty(PropertyReader& reader);
    static const PropertyTableRow* Table();
    void ResetCurves();

    // The lifetime, phase and curves advanced; the frame time to use (the
    // rest of the lifetime on the frame it runs out).
    float Advance(float dt);
    // The value for the target from the source's channels, relative to the
    // reference position and angles.
    float Evaluate(Actor* source, const Vec3& referencePosition, const Vec3& referenceAngles, float dt);
    // Sets or adds the value into the target channel; positions set
    // relative to the reference position.
    void Apply(float value, Actor* targetActor, const Vec3& referencePosition);

    bool IsSet() const { return applyMode == kSet; }
    bool HasRange() const { return minimum < maximum; }
    bool IsExpired() const { return lifetime < 0.0f; }

private:
    float CurvesOf(uint32_t selection, float x, float dt) const;
    float ClampToRange(float v) const;
};

// The record as an actor link carries it.
using ChannelCurves = ChannelModifier;
