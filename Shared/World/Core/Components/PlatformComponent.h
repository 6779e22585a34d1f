#pragma once
// Makes an actor a platform that players step on: stepping on or off runs
// an action after a delay (turn on, turn off, release, reset, move along
// the path), the platform sinks under the mass of its riders ("sag") and
// tips under their off-centre weight about two axes ("tip"), springing
// back when they leave. Read from the embark, sag and tip keys; advanced
// once a frame by the actor's update callbacks.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;

class PlatformComponent {
public:
    // The sinking under the riders' mass. States: 0 idle, 1 locked (waits
    // for a hard landing), 2 going to the target plus the over-sag, 3 at or
    // going to the target, 4 returning, 5 waiting before the return.
    struct Sag {
        int32_t type = 0;          // "SagType": 1 constant speed, 2 accelerating, 0 off
        float maxSag = 0.0f;       // "MaxSag"
        float overSag = 0.0f;      // "OverSag"
        float sagMass = 0.0f;      // "SagMass"
        float time = 0.0f;         // "SagTime": 0 becomes 1
        float returnTime = 0.0f;   // "SagRT"
        float returnDelay = 0.0f;  // "SagRD"
        uint32_t dom = 0;          // "SagDOM", stored
        float minLandingSpeed = 0.0f;  // "SagMinS"
        int32_t state = 0;
        float current = 0.0f;
        float speed = 0.0f;
        float target = 0.0f;
        float countdown = 0.0f;

        void Update(float mass, float dt);
    };

    // The tipping about one axis under the riders' torque. States: 0 idle,
    // 1 going to the target plus the over-tip, 2 at or going to the target,
    // 3 returning, 4 waiting before the return.
    struct Tip {
        int32_t type = 0;          // "TipTypeX"/"TipTypeZ": 1 constant speed, 2 accelerating, 0 off
        float maxTip1 = 0.0f;      // "MaxTipX1"... (deg): limit for positive torque
        float maxTip2 = 0.0f;      // "MaxTipX2"... (deg): limit for negative torque
        float overTip = 0.0f;
        float fullTorque = 0.0f;   // "TipTorqueX"... x 100: the torque of a full tip
        float time = 0.0f;         // "TipTimeX"...: 0 becomes 1
        float returnTime = 0.0f;   // "TipRTX"...
        float returnDelay = 0.0f;  // "TipRDX"...
        uint32_t dom = 0;          // "TipDOMX"..., stored
        int32_t state = 0;
        float current = 0.0f;      // radians
        float speed = 0.0f;
        float target = 0.0f;
        float countdown = 0.0f;

        void Update(float torque, float dt);
    };

    // ---- Members, in order ----
    uint32_t heldAtStart = 0;
    Vec3 startPosition{0.0f, 0.0f, 0.0f};
    Vec3 startRotation{0.0f, 0.0f, 0.0f};
    int32_t embarkAction = 0;       // "Embarks"
    int32_t disembarkAction = 0;    // "Disembarks"
    float embarkDelay = 0.0f;       // "EmbarkDelay"
    float disembarkDelay = 0.0f;    // "DisembarkDelay"
    float embarkCountdown = 0.0f;
    float disembarkCountdown = 0.0f;
    uint32_t embarkControl = 0;     // "ap_ec": 1 a further embark restarts the delay, 2 cancels a pending disembark
    uint32_t disembarkControl = 0;  // "ap_dc": 1 restarts, 2 cancels a pending embark
    Vec3 restPosition{0.0f, 0.0f, 0.0f};
    Sag sag;
    Tip tipX;
    Tip tipZ;

    static const PropertyTableRow* Table();
    // Stores a key of its table (true then); whatever the key, a zero sag
    // or tip time becomes 1 and a minimum landing speed locks the sag.
    bool ReadProperty(PropertyReader& reader);
    // Embarks, Disembarks, SagType, TipTypeX or TipTypeZ set.
    bool ShouldCreate() const;
    bool HasSag() const { return sag.type != 0; }
    bool HasTip() const { return tipX.type != 0 || tipZ.type != 0; }
    // Sag on, at or past its maximum, settled.
    bool IsFullySagged() const;

    // The start, rest position, Euler angles and hold of the actor now.
    void RecordStart(Actor* actor);
    // One frame: the riders' mass and torque, the sag and tips, the
    // countdowns of the actions.
    void Step(Actor* actor, float dt);
    void OnEmbarkedBy(Actor* platform, Actor* rider);
    void OnDisembarkedBy(Actor* platform, Actor* rider);
    void RunEmbarkAction(Actor* actor);
    void RunDisembarkAction(Actor* actor);
    // The rotation that brings the actor to its start angles tipped by the
    // current tips (Y untouched).
    Vec3 TiltDelta(Actor* actor) const;
};
