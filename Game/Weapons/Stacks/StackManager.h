#pragma once
// The controller of a pile (type key "StackManager"): the pieces joined to
// it by the "StackMngr" event, the damage budget of the whole pile ("TDam")
// and the settings of its one topple: every piece is pushed away from the
// blow by "Imppwr" plus a tenth of the damage, divided by its distance in
// the pile from the piece hit.
#include <cstdint>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/DeviceAI.h"

class Stackable;

class StackManager : public DeviceAI {
public:
    enum State : int32_t { kSetup = 3, kFalling = 4, kFallingToo = 5 };

    static const ClassInfo s_classInfo;

    StackManager();
    StackManager(const char* name, const char* typeKey, const char* meshFile);
    ~StackManager() override;

    const ClassInfo* GetClassInfo() const override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // Its own damage does not count against the pile.
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // In the place of the piece's tumble: nothing.
    virtual void Tumble(float dt);

    void AddStackable(Stackable* piece);
    // Once only, for a blow of 0.01 or more.
    void Topple(Stackable* hit, float amount);
    const std::vector<Stackable*>& GetPieces() const { return pieces; }
    // A piece going away leaves the pile.
    void RemoveStackable(Stackable* piece);
    static const PropertyTableRow* Table();

    int32_t fallen = 0;
    std::vector<Stackable*> pieces;
    int32_t useDefaultMass = 0;   // "UDmass"
    float impactPower = 0.0f;     // "Imppwr"
    float defaultMass = 0.0f;     // "DMass"
    int32_t useCog = 0;           // "UCog"
    float impactDamage = 0.0f;    // "MDmg"
    float spinFactor = 0.0f;      // "MRss"
    float damageBudget = 1.0f;    // "TDam"
};

inline StackManager* AsStackManager(Actor* actor)
{
    return KindCast<StackManager>(actor);
}
