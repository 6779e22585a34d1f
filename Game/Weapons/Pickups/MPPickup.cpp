/*
 * Keeps one multiplayer pickup at a time on this actor's spot and puts down another after the last
 * one has gone. Initialise collects the preferred file names and sets the delay, and Update
 * advances the countdown and notices when the placed pickup no longer exists. When the countdown
 * ends, OnCountdownExpired calls Respawn, which lets ChooseAndCreate pick a file and
 * IsPickupAllowed judge the result. The placed reference and the occupied flag work together: the
 * flag still set beside an empty reference means the pickup has just vanished.
 */
#include "Game/Weapons/Pickups/MPPickup.h"

#include <cstddef>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/Level.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The table stores byte offsets into the object, so a renamed or retyped member must be changed in
// its row too. The class is not standard-layout, which is why the offsetof warning is silenced
// around it.
#define FIELD(member) int32_t(offsetof(MPPickup, member))
const PropertyTableRow MPPickup::s_properties[] = {
    {"ModeFlags", PropertyReader::kInt, FIELD(modeFlags), nullptr},
    {"PreferredPickup1", PropertyReader::kString, FIELD(preferred[0]), nullptr},
    {"PreferredPickup2", PropertyReader::kString, FIELD(preferred[1]), nullptr},
    {"PreferredPickup3", PropertyReader::kString, FIELD(preferred[2]), nullptr},
    {"PreferredPickup4", PropertyReader::kString, FIELD(preferred[3]), nullptr},
    {"PreferredPickup5", PropertyReader::kString, FIELD(preferred[4]), nullptr},
    {"RespawnTime", PropertyReader::kFloat, FIELD(respawnTime), nullptr},
    {"Random", PropertyReader::kBool, FIELD(random), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

const ModeTableRow MPPickup::s_table[] = {
    {kIdle, "Idle", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {kRespawn, "Respawn", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain MPPickup::s_chain = {MPPickup::s_table, nullptr};

MPPickup::MPPickup(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile)
{
    // Without the listener the end of the countdown would not come back to OnCountdownExpired, and
    // nothing would be placed again.
    respawnCountdown.listener = this;
}

MPPickup::~MPPickup() = default;

const ModeTableRow* MPPickup::GetModeTable()
{
    return s_table;
}

const ModeTableChain* MPPickup::GetModeTableChain()
{
    return &s_chain;
}

bool MPPickup::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void MPPickup::Initialise()
{
    // Goes straight to Actor, so set-up of GameActor's own is passed over, as it is in Update.
    Actor::Initialise();
    // Emptied first so that a second Initialise does not double the entries. The list points at
    // this object's own strings and keeps their order, so index i means the same slot in both.
    preferredList.clear();
    for (const String& name : preferred)
        preferredList.push_back(&name);
    // Disabling stops Update from starting the countdown. Respawn does not look at the flag, so a
    // direct call still places a pickup.
    if (respawnTime == 0.0f)
        SetEnabled(0);
    SetRespawnDelay(respawnTime);
    SetMode0(kIdle);
}

KavanPickup* MPPickup::GetPlaced() const
{
    return AsKavanPickup(placed.Get());
}

void MPPickup::Update(float dt)
{
    Actor::Update(dt);
    respawnCountdown.Advance(dt);
    // Clearing occupied makes this happen once per vanished pickup, and it is cleared even when
    // disabled, or Respawn would refuse for good. The countdown has already been advanced above,
    // so one started here gets its first time step in the next update.
    if (!placed.Get() && occupied) {
        if (IsEnabled())
            respawnCountdown.Start();
        occupied = 0;
    }
}

void MPPickup::OnCountdownExpired(Countdown& countdown)
{
    if (&countdown != &respawnCountdown)
        return;
    Respawn();
    SetMode0(kRespawn);
    respawnCountdown.ticks = 0;
}

int32_t MPPickup::Respawn()
{
    if (occupied)
        return 0;
    // Random changes just the slot where the search begins; the other slots are still tried if
    // that one gives nothing.
    KavanPickup* pickup = ChooseAndCreate(random ? RandomInt(0, kPreferredCount - 1) : 0);
    if (!pickup)
        return 0;
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    // The cast to PredatorMode rests on the mode bit tested before it, so keep that test first.
    if (mode && mode->GetModeBit() == MultiplayerMode::kPredator && pickup->GetPickupType() == kPredatorPickupType)
        static_cast<PredatorMode*>(mode)->SetPredatorSpawner(this);
    Vec3 angles;
    GetRotationEuler(angles);
    pickup->SetRotationEuler(angles);
    pickup->SetPosition(position);
    const int32_t type = pickup->GetPickupType();
    // For these types a mode with a non-zero playerOption leaves the pickup lying when taken: type
    // 27 then gets 0, but 1 when the option is 0 or no mode runs. Other types keep the value they
    // were created with.
    if (type >= 23 && type <= 35)
        pickup->consumedWhenTaken = mode && mode->playerOption != 0 ? 0 : 1;
    pickup->SetScale(kPickupScale, kPickupScale, kPickupScale);
    // Angles, position, scale and the consumed flag are set before this call, so the pickup's own
    // set-up already finds them in place.
    Level::AddAndInitialiseActor(level, pickup, nullptr);
    // The countdown rests at zero while the pickup lies there; Update starts it again.
    respawnCountdown.elapsed = 0.0f;
    respawnCountdown.Stop();
    placed.Set(pickup);
    occupied = 1;
    return 1;
}

KavanPickup* MPPickup::ChooseAndCreate(int32_t start)
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    const uint32_t bit = mode ? mode->GetModeBit() : 0;
    // Without a running mode the bit is 0 and matches no flag, so the spawner is not held back.
    if (bit & uint32_t(modeFlags))
        return nullptr;
    const std::string spawnedName = std::string(GetName()) + "(Spawned)";
    for (int32_t tried = 0; tried < kPreferredCount; ++tried) {
        // Each slot is tried once, wrapping at the end: a start of 3 gives 3, 4, 0, 1, 2.
        const int32_t index = (start + tried) % kPreferredCount;
        // Before Initialise has filled the list, the name comes from the array itself.
        const String* file = index < int32_t(preferredList.size()) ? preferredList[size_t(index)] : &preferred[index];
        if (!file || file->IsEmpty())
            continue;
        Actor* actor = Level::CreateActorFromTypeFile(level, spawnedName.c_str(), file->CStr());
        if (!actor)
            continue;
        // The pickup type is known only once the actor has been created, so a candidate is built
        // first and judged afterwards. One with another type key or a refused type is deleted
        // below, before it has joined the level.
        KavanPickup* pickup = CompareNoCase(actor->typeKey.CStr(), "KavanPickup") == 0 ? AsKavanPickup(actor) : nullptr;
        if (pickup && IsPickupAllowed(pickup->GetPickupType()))
            return pickup;
        delete actor;
    }
    return nullptr;
}

bool MPPickup::IsPickupAllowed(int32_t pickupType)
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    if (!mode)
        return true;
    return IsPickupAllowed(pickupType, mode->pickupClasses, mode->arsenalMask, mode->excludedArsenalMask);
}

bool MPPickup::IsPickupAllowed(int32_t type, uint32_t classes, uint32_t arsenal, uint32_t excluded)
{
    // Two tests on the same arsenal bits: "on" heeds the excluded word, while "plain" ignores it
    // but fails as soon as 0x2000 is set. With arsenal 0x2040 and nothing excluded, type 29 passes
    // through on(0x40) and type 4 fails plain(0x40). With arsenal 0x40 and 0x40 excluded it is the
    // other way round.
    auto on = [&](uint32_t bit) { return (arsenal & bit) && !(excluded & bit); };
    auto plain = [&](uint32_t bit) { return (arsenal & bit) && !(arsenal & 0x2000u); };
    switch (type) {
    case 1:
    case 27:
        return on(0x100);
    case 3:
    case 28:
        return on(0x200);
    case 4:
    case 10:
        return plain(0x40);
    case 5:
        return plain(0x10);
    case 6:
    case 11:
    case 16:
        return plain(0x80);
    case 7:
        return plain(0x20);
    case 8:
        return plain(0x1000);
    case 12:
    case 13:
    case 14:
        return plain(0x4);
    case 34:
        return plain(0x8);
    case 19:
    case 20:
    case 21:
    case 22:
        return (classes & 0x1) != 0;
    case 23:
        return on(0x1);
    case 24:
        return on(0x2);
    case 25:
        return on(0x4);
    case 26:
        return on(0x800);
    case 29:
        return on(0x40);
    case 30:
        return on(0x10);
    case 31:
        return on(0x80);
    case 32:
        return on(0x20);
    case 33:
        return on(0x1000);
    default:
        // Types without a case are allowed, apart from 44 to 52, which need class bit 0x2: with
        // classes 0x1, type 48 is refused and type 53 passes.
        if (type >= 44 && type <= 52)
            return (classes & 0x2) != 0;
        return true;
    }
}
