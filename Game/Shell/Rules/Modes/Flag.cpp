/*
 * Moves a flag between home, carried and dropped, and reports the changes to the running
 * capture-the-flag mode. Touches take it, return it or complete a capture; in the single-flag
 * mode, entering a base volume scores instead. While it is carried, Draw keeps it on its carrier
 * and notices when that player is dead or gone. A dropped flag runs a countdown that sends it home
 * unless a touch comes first. ReturnToSpawn is the common way back and restores position, gravity,
 * collision, clock and carrier together.
 */
#include "Game/Shell/Rules/Modes/Flag.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"
#include "Game/Shell/Rules/Modes/CtfTeam.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo Flag::s_classInfo = {&GameActor::s_classInfo};

namespace {

// ReadProperty stores the sound of key i in sounds[i], so this order must match the sound index
// constants.
const char* const kSoundKeys[Flag::kSoundCount] = {"PickupSound", "DroppedSound1", "DroppedSound2", "ReturnedSound",
                                                  "CaptureSound"};

// The single-flag mode's bases: the side a volume or touched actor stands for.
int32_t BaseSide(const char* name, const char* side1Base, const char* side0Base)
{
    if (CompareNoCase(name, side1Base) == 0)
        return 1;
    if (CompareNoCase(name, side0Base) == 0)
        return 0;
    // No base; OnEnterVolume tests for this before comparing sides.
    return -1;
}

int32_t SideOf(DMPlayer* player)
{
    Team* team = player ? player->GetTeam() : nullptr;
    // A player without a team matches neither side, so OnTouched lets him take a flag of either
    // one.
    return team ? team->GetSide() : -1;
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyTableRow Flag::s_properties[] = {
    {"TEAMNAME", PropertyReader::kEnum, int32_t(offsetof(Flag, side)), nullptr},
    {nullptr, 0, 0, nullptr},
};
#pragma GCC diagnostic pop

Flag::Flag(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile)
{
    dropCountdown.duration = kDropSeconds;
    // Makes the flag the listener whose OnCountdownExpired sends it home.
    dropCountdown.listener = this;
}

Flag::~Flag()
{
    // The teams outlive the flags, so the pointer has to go; it is left alone if another flag has
    // registered since.
    if (team && team->flag == this)
        team->flag = nullptr;
}

bool Flag::ReadProperty(PropertyReader& reader)
{
    for (int32_t i = 0; i < kSoundCount; ++i) {
        if (reader.IsKey(kSoundKeys[i])) {
            String text;
            // A matching key settles the result: a value that cannot be read or parsed returns
            // false without trying the table or the base.
            return reader.GetString(text) && sounds[i].Parse(text.CStr());
        }
    }
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void Flag::Initialise()
{
    // The side must be final by now, since the team is looked up by it once.
    team = CtfTeam::Get(side);
    if (team)
        team->flag = this;
    stateFlags |= 0x4u;
    SetGravity(0.0f);
    if (PhysicsBody* body = GetPhysicsBody())
        body->SetMass(kMass);
    GameActor::Initialise();
}

DMPlayer* Flag::GetCarrier() const
{
    return AsDMPlayer(carrier.Get());
}

void Flag::Update(float dt)
{
    dropCountdown.Advance(dt);
    GameActor::Update(dt);
}

void Flag::FollowCarrier(DMPlayer* player)
{
    const int32_t hotPoint = player->type ? player->type->FindHotPoint("FlagPoint") : -1;
    Matrix at;
    player->GetHotPointMatrix(hotPoint, at);
    // Uses the player's plain position when the type has no flag point. Either way the flag sits
    // one unit lower: a point at y 12 puts it at 11.
    const Vec3 point = hotPoint >= 0 ? Vec3 {at.m[3][0], at.m[3][1], at.m[3][2]} : player->position;
    SetPosition(Vec3 {point.x, point.y - 1.0f, point.z});
}

void Flag::Draw()
{
    DMPlayer* player = GetCarrier();
    // A carrier never sees its own flag.
    if (state == kCarried && player && level && player->GetCamera() && player->GetCamera() == level->currentCamera)
        return;
    // The carrier reference may already be empty, so a vanished player drops the flag just as a
    // dead one does.
    if (state == kCarried && (!player || !player->health || player->health->health <= 0.0f)) {
        state = kDropped;
        // The mode hears of the drop while the player is still known, so that his flag icon can go
        // off; it accepts null as well.
        if (ClassicCtfMode* mode = ClassicCtfMode::GetRunning())
            mode->OnFlagDropped(player);
        Drop();
        SetRideTarget(nullptr);
        carrier.Clear();
        player = nullptr;
    }
    if (state == kCarried && player)
        FollowCarrier(player);
    GameActor::Draw();
}

bool Flag::OnTouched(Actor* other, ContactRecord* contact)
{
    // A steered device carries the player bit but never touches the flag.
    if (other && (other->category & kCategoryPlayer) && KindCast<GuidedDeviceObject>(other))
        return false;
    DMPlayer* player = (other && (other->category & kCategoryPlayer)) ? AsDMPlayer(other) : nullptr;
    ClassicCtfMode* mode = ClassicCtfMode::GetRunning();
    if (player && mode) {
        const bool singleFlag = (mode->GetModeBit() & MultiplayerMode::kSingleFlag) != 0;
        // An enemy's touch takes the flag; with a single flag, anyone's does.
        if (SideOf(player) != side || singleFlag) {
            if (state != kCarried) {
                if (state == kDropped) {
                    // Without this, the clock from the drop could run out and send the flag home
                    // from its new carrier's hands.
                    dropCountdown.Stop();
                    dropCountdown.elapsed = 0.0f;
                }
                carrier.Set(player);
                mode->OnFlagTaken(player);
                OnPickedUp();
                SetRideTarget(player);
                state = kCarried;
            }
        } else if (state == kAtHome) {
            // A player touching his own flag at home scores if he carries the opposite one. This
            // name hides the touching actor inside the block; the base call below still gets the
            // actor.
            Flag* other = mode->GetFlag(side != 0 ? 0 : 1);
            if (other && other != this && other->GetCarrier() == player) {
                mode->OnFlagCaptured(player);
                other->Capture();
            }
        } else if (state == kDropped) {
            // His own dropped flag is not picked up: the touch sends it home at once.
            mode->OnFlagReturned(player);
            ReturnToSpawn();
        }
    }
    return GameActor::OnTouched(other, contact);
}

void Flag::OnEnterVolume(Actor* volume)
{
    ClassicCtfMode* mode = ClassicCtfMode::GetRunning();
    DMPlayer* player = GetCarrier();
    if (volume && mode && (mode->GetModeBit() & MultiplayerMode::kSingleFlag) && state == kCarried && player) {
        const int32_t base = BaseSide(volume->GetName(), "HumanBase", "DinosaurBase");
        // A side 1 player scores in "HumanBase", a side 0 player in "DinosaurBase". The first test
        // matters because an unknown volume and a player without a team both give -1 and would
        // otherwise match.
        if (base >= 0 && base == SideOf(player)) {
            SetPosition(startPosition);
            SetRotationEuler(Vec3 {0.0f, 0.0f, 0.0f});
            if (CtfScoreRecord* record = AsCtfRecord(player->GetScoreRecord()))
                record->captures += 1;
            SetGravity(0.0f);
            state = kAtHome;
        }
    }
    GameActor::OnEnterVolume(volume);
}

void Flag::OnPickedUp()
{
    PlaySound(sounds[kPickupSound], 0);
    SetGravity(0.0f);
    // With collision off, other players cannot take the flag by touching it while it is carried.
    SetCollidable(false);
}

// Undoes what OnPickedUp switched off, so that the flag falls and can be touched again, and starts
// the clock that returns it. The caller sets the state and clears the carrier.
void Flag::Drop()
{
    PlaySound(sounds[kDroppedSound1], 0);
    PlaySound(sounds[kDroppedSound2], 0);
    SetGravity(1.0f);
    SetVisible(true);
    SetCollidable(true);
    dropCountdown.Start();
}

void Flag::ReturnToSpawn()
{
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    PlaySound(sounds[kReturnedSound], 0);
    SpawnEffect(kReturnEffect, 0, false, false, false, false, zero, zero, -1, nullptr);
    SetRideTarget(nullptr);
    SetPosition(startPosition);
    SetRotationEuler(zero);
    // Sound and effect run a second time, now after the move; the first pair ran before the flag
    // left its old place.
    PlaySound(sounds[kReturnedSound], 0);
    SpawnEffect(kReturnEffect, 0, false, false, false, false, zero, zero, -1, nullptr);
    // A return by touch or special kill can come while the clock is in use, so it is stopped and
    // zeroed for the next drop.
    dropCountdown.Stop();
    dropCountdown.elapsed = 0.0f;
    SetGravity(0.0f);
    SetVisible(true);
    SetCollidable(true);
    carrier.Clear();
    state = kAtHome;
}

void Flag::Capture()
{
    PlaySound(sounds[kCaptureSound], 0);
    SetRideTarget(nullptr);
    carrier.Clear();
    // Adds the return sound and effect to the capture sound and sets the state back to home, ready
    // to be taken again.
    ReturnToSpawn();
}

void Flag::OnCountdownExpired(Countdown& countdown)
{
    if (&countdown == &dropCountdown)
        ReturnToSpawn();
}
