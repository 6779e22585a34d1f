/*
 * Holds the pieces of a pile together and sets them all moving at one blow. AddStackable and
 * RemoveStackable keep the list and each piece's manager pointer in step. Stackable::TakeDamage
 * lowers damageBudget and calls Topple once it is used up; Topple then hands out velocity, spin
 * and damage settings and switches the pieces to Falling, where their own Tumble takes over. The
 * fallen flag blocks a second topple until Initialise clears it.
 */
#include "Game/Weapons/Stacks/StackManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Game/Weapons/Stacks/Stackable.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo StackManager::s_classInfo = {&DeviceAI::s_classInfo};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

#define FIELD(member) int32_t(offsetof(StackManager, member))
const PropertyTableRow kProperties[] = {
    {"UDmass", PropertyReader::kBool, FIELD(useDefaultMass), nullptr},
    {"Imppwr", PropertyReader::kFloat, FIELD(impactPower), nullptr},
    {"DMass", PropertyReader::kFloat, FIELD(defaultMass), nullptr},
    {"UCog", PropertyReader::kBool, FIELD(useCog), nullptr},
    {"MDmg", PropertyReader::kFloat, FIELD(impactDamage), nullptr},
    {"MRss", PropertyReader::kFloat, FIELD(spinFactor), nullptr},
    {"TDam", PropertyReader::kFloat, FIELD(damageBudget), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t kStatusHurt = 0x2;

// A mode row holds a plain function pointer, so this passes the call on to the virtual method. The
// cast holds because the row stands in this class's table.
void NothingRow(Actor* a, float dt)
{
    static_cast<StackManager*>(a)->Tumble(dt);
}

// Two rows share the name "Falling"; they differ by id, and just the second has an update
// function.
const ModeTableRow kStates[] = {
    {StackManager::kSetup, "Setup", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {StackManager::kFalling, "Falling", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {StackManager::kFallingToo, "Falling", nullptr, NothingRow, nullptr, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain kStateChain = {kStates, nullptr};

} // namespace

const PropertyTableRow* StackManager::Table()
{
    return kProperties;
}

StackManager::StackManager() : StackManager("stack", "StackManager", "") {}

StackManager::StackManager(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
    useCog = 0;
    impactDamage = 0.0f;
    damageBudget = 1.0f;
}

StackManager::~StackManager()
{
    // The pieces are not owned and live on. Clearing their pointers keeps a piece destroyed later
    // from calling RemoveStackable on a manager that is gone.
    for (Stackable* piece : pieces)
        piece->manager = nullptr;
}

const ClassInfo* StackManager::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* StackManager::GetModeTable()
{
    return kStates;
}

const ModeTableChain* StackManager::GetModeTableChain()
{
    return &kStateChain;
}

bool StackManager::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<StackManager>()))
        return true;
    return DeviceAI::ReadProperty(reader);
}

void StackManager::Initialise()
{
    DeviceAI::Initialise();
    // The list of pieces and the damage budget are left as they are.
    fallen = 0;
    SetMode0(kSetup);
}

void StackManager::TakeDamage(const DamageInfo& damage, bool notify)
{
    GameActor::TakeDamage(damage, notify);
}

void StackManager::Tumble(float) {}

void StackManager::AddStackable(Stackable* piece)
{
    if (!piece)
        return;
    // A piece belongs to one pile at a time, so it leaves the old one first. That call sets its
    // manager to null, which is why the new one is stored last.
    if (piece->manager && piece->manager != this)
        piece->manager->RemoveStackable(piece);
    if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
        pieces.push_back(piece);
    piece->manager = this;
}

void StackManager::RemoveStackable(Stackable* piece)
{
    pieces.erase(std::remove(pieces.begin(), pieces.end(), piece), pieces.end());
    // A piece that meanwhile belongs to another manager keeps that pointer.
    if (piece && piece->manager == this)
        piece->manager = nullptr;
}

void StackManager::Topple(Stackable* hit, float amount)
{
    if (!hit || amount < 0.01f || fallen)
        return;
    fallen = 1;
    Vec3 push = hit->firstHitMotion;
    // Only the direction of the first hit counts; the strength comes from the damage. An amount of
    // 50 with an impactPower of 3 gives 50 * 0.1 + 3 = 8.
    push.Normalize();
    push = push * (amount * 0.1f + impactPower);
    for (Stackable* piece : pieces) {
        piece->stateFlags |= kStateGravity | kStateVelocityMoves;
        // The distance is the difference of the indices without their signs. With a push of 8, a
        // hit on index 2 gives the piece at index -5 a k of 3 and a speed of about 2.67. The hit
        // piece itself would have k = 0, so it is raised to 1 to avoid dividing by zero.
        int32_t k = std::abs(std::abs(piece->index) - std::abs(hit->index));
        if (k == 0)
            k = 1;
        const Vec3 v = push / float(k);
        // Must come before SetSpinAxis, which reads this mode to decide whether to keep or reverse
        // the axis.
        piece->fixedAxisMode = useCog;
        piece->SetMode0(Stackable::kFalling);
        piece->spinAngle = 0.0f;
        piece->SetSpinAxis(v);
        // A piece without a physics body gets no velocity here but still takes the other settings.
        if (PhysicsBody* body = piece->GetPhysicsBody()) {
            body->velocity = v;
            if (useDefaultMass)
                body->SetMass(defaultMass);
        }
        piece->spinFactor = spinFactor;
        piece->impactDamage = impactDamage;
        piece->a_fl |= kStatusHurt;
        piece->wake.radius = 0.0f;
    }
}
