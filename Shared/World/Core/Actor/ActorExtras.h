#pragma once
// The holder of an actor's optional sub-records, made empty on first use
// and deleted with the actor.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorCounter.h"

class Actor;
class ActorOwnedObject;
class ActorPathFollower;
class BounceComponent;
class GroundContact;
class Path;
class PlatformComponent;
class SpinComponent;
class TimedControllerList;
struct AxisSpin;
struct DamageComponent;
struct GroundMovement;
struct KeySequenceComponent;
struct ShadowComponent;

struct ActorExtras {
    Vec3* spinPeriods = nullptr;          // "SpinX", "SpinY", "SpinZ"
    GroundMovement* groundMovement = nullptr;
    GroundContact* groundContact = nullptr;
    TimedControllerList* timedControllers = nullptr;
    uint32_t a_mt = 0;
    TableRef history;                     // "a_hif" / "a_hii"
    AxisSpin* axisSpin = nullptr;
    ActorPathFollower* pathFollower = nullptr;
    ShadowComponent* shadow = nullptr;
    BounceComponent* bounce = nullptr;
    DamageComponent* damage = nullptr;
    KeySequenceComponent* keySequence = nullptr;
    Path* path = nullptr;                 // not owned
    int32_t pathId = 0;                   // "PathId"
    ActorOwnedObject* ownedObject = nullptr;
    Vector<ActorCounter>* counters = nullptr;  // "Counters": null or the list below
    PlatformComponent* platform = nullptr;
    SpinComponent* angularSpin = nullptr;
    float* inte = nullptr;                // "Inte"
    Actor* owner = nullptr;               // not owned
    uint16_t word16 = 0;                  // kept for derived classes

    ActorExtras() = default;
    ActorExtras(const ActorExtras&) = delete;
    ActorExtras& operator=(const ActorExtras&) = delete;
    // Frees the members from the last to the first.
    ~ActorExtras();

    // The spin periods, made zero on first use.
    Vec3* GetSpinPeriods();
    Vec3* GetFirst() { return GetSpinPeriods(); }
    // Data asking for more counters gets this many (and a log line).
    static constexpr int32_t kMaxCounters = 65536;

    // A fresh array of n counters ({0, 0} each); 0 frees the array.
    void SetCounterCount(int32_t n);
    void DeleteOwnedObject();

private:
    // The counters' list lives in the record: an actor's counters cost one
    // allocation (their storage), and the walks that fetch the record reach
    // the list without another miss.
    Vector<ActorCounter> m_counterList;
};

