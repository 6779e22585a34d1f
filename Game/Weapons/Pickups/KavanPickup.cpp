/*
 * Runs a pickup from lying idle through being taken to coming back or being destroyed. OnTaken
 * shows the text and enters Exit; Consumed then destroys the pickup or hides it and starts the
 * countdown, and Respawn undoes the hiding. Update separately handles the dance, the timed
 * removal, the message cooldown and following a carrier. Initialise must have loaded the two texts
 * before a popup can show them.
 */
#include "Game/Weapons/Pickups/KavanPickup.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "App/GameSettings.h"
#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr int32_t kGerman = 2;
// Ground under a dropped pickup: the root and static actors.
constexpr uint32_t kDropMask = 3;

// The mode table holds plain functions that take an Actor, so these handlers forward to the
// methods. The casts hold only while the rows are run on a KavanPickup.
void HandleIdle(Actor* actor, float)
{
    static_cast<KavanPickup*>(actor)->OnIdle();
}

void HandleConsumed(Actor* actor)
{
    static_cast<KavanPickup*>(actor)->Consumed();
}

void HandleCountDown(Actor* actor, float dt)
{
    static_cast<KavanPickup*>(actor)->CountDownRespawn(dt);
}

void HandleRespawn(Actor* actor, float)
{
    static_cast<KavanPickup*>(actor)->Respawn();
}

} // namespace

const ClassInfo KavanPickup::s_classInfo = {&Actor::s_classInfo};
KavanPickup* KavanPickup::s_first = nullptr;

// Consumed sits in the slot without a time step and the other handlers in the slot with one. The
// row of nulls ends the table.
const ModeTableRow KavanPickup::s_table[] = {
    {kIdle, "Idle", nullptr, &HandleIdle, nullptr, 100, 0, nullptr},
    {kEnter, "Enter", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {kExit, "Exit", &HandleConsumed, nullptr, nullptr, 100, 0, nullptr},
    {kWaitToSpawn, "WaitToSpawn", nullptr, &HandleCountDown, nullptr, 100, 0, nullptr},
    {kRespawn, "Respawn", nullptr, &HandleRespawn, nullptr, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain KavanPickup::s_chain = {KavanPickup::s_table, nullptr};

KavanPickup::KavanPickup(const char* name, const char* typeKey, const char* meshFile)
    : Pickup(name, typeKey, meshFile)
{
    touchMask = 9;
    // Each new pickup goes to the front of the list that starts at s_first; the list does not own
    // its members.
    next = s_first;
    s_first = this;
}

KavanPickup::~KavanPickup()
{
    // Without this the list would keep a pointer to a destroyed pickup.
    UnlinkFromChain(s_first, this, &KavanPickup::next);
}

const ClassInfo* KavanPickup::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* KavanPickup::GetModeTable()
{
    return s_table;
}

const ModeTableChain* KavanPickup::GetModeTableChain()
{
    return &s_chain;
}

// The entry's own value (Get*): Read* would take the value after it, which
// a text file does not have.
bool KavanPickup::ReadProperty(PropertyReader& reader)
{
    // The comma makes each branch return true whatever the read gave, so a known key never reaches
    // the base class.
    if (reader.IsKey("PickupType"))
        return reader.GetInt(&pickupType), true;
    if (reader.IsKey("AmmoAmount"))
        return reader.GetInt(&ammoAmount), true;
    if (reader.IsKey("HealthAmount"))
        return reader.GetFloat(&healthAmount), true;
    if (reader.IsKey("Dances"))
        return reader.ReadKeyedBool("Dances", &dances), true;
    if (reader.IsKey("DanceSpeed"))
        return reader.GetFloat(&danceSpeed), true;
    if (reader.IsKey("DanceAmount"))
        return reader.GetFloat(&danceAmount), true;
    if (reader.IsKey("RSpwnt"))
        return reader.GetFloat(&respawnTime), true;
    return Pickup::ReadProperty(reader);
}

// Each missing link, from the game down to the entry itself, ends in an empty string, so callers
// need no null check. A negative entry is refused before the cast to unsigned could turn it into a
// huge index.
String KavanPickup::TextOf(const char* table, int32_t entry)
{
    TextDatabase* texts = g_game ? g_game->GetTextDatabase() : nullptr;
    TextTable* found = texts ? texts->FindTable(table) : nullptr;
    const char* text = found && entry >= 0 ? found->Texts().Get(uint32_t(entry)) : nullptr;
    return String(text ? text : "");
}

void KavanPickup::Initialise()
{
    // The tables count from 1; the largest type has no entry (nor a next number).
    int32_t entry = -1;
    // Type 4 reads entry 5. The largest type would overflow when raised by one, so it keeps -1,
    // which TextOf turns into empty text.
    if (pickupType < INT32_MAX)
        entry = pickupType + 1;
    else
        LogPrintf("Pickup '%s': PickupType %d is out of range; the pickup has no text.\n", GetName(), pickupType);
    pickupText = TextOf(kPickupTexts, entry);
    refusedText = TextOf(kRefusedTexts, entry);
    Pickup::Initialise();
    messageCooldown = 0.0f;
    stateFlags |= 4;
    SetMode0(kIdle);
}

// ---- The frame ----

void KavanPickup::Update(float dt)
{
    if (dances) {
        danceTime += dt;
        Vec3 angles;
        GetRotationEuler(angles);
        // The angle is set from the running time, not added up, so it stays within danceAmount
        // either way and does not drift.
        angles.x = danceAmount * std::sin(danceSpeed * danceTime);
        SetRotationEuler(angles);
    }
    if (timedRemoval) {
        if (removalCountdown > 0.0f)
            removalCountdown -= dt;
        else
            Destroy();
    }
    if (messageCooldown > 0.0f)
        messageCooldown -= dt;
    if (carried) {
        if (Actor* carrier = m_carrier.Get()) {
            // The offset is added in world axes: it does not turn with the carrier.
            SetPosition(carrier->position + carryOffset);
            SetRotationEuler(carryRotation);
        } else {
            // The carrier went: down to the ground below, if any.
            ContactRecord contact;
            // The search reaches 100 units down, and the pickup rests 0.05 above the hit. Without
            // a hit it stays where it was; either way it stops being carried, so the drop is tried
            // once.
            if (level && level->CastRay(&contact, this, kDropMask, position, Vec3 {0.0f, -100.0f, 0.0f}, 0.0f)) {
                const Vec3 hit = contact.GetPoint();
                SetPosition(Vec3 {hit.x, hit.y + 0.05f, hit.z});
                SetRotationEuler(carryRotation);
            }
            m_carrier.Clear();
            carried = 0;
        }
    }
    Pickup::Update(dt);
}

void KavanPickup::SetCarrier(Actor* carrier, const Vec3& offset, const Vec3& rotation)
{
    // A null carrier just ends the carrying: the pickup stays in place, and Update does not look
    // for the ground.
    m_carrier.Set(carrier);
    carryOffset = offset;
    carryRotation = rotation;
    carried = carrier ? 1 : 0;
}

// ---- Taking ----

void KavanPickup::PopupPlace(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t screenWidth,
    int32_t screenHeight, float* x, float* y)
{
    float l = 0.0f, t = 0.0f, w = float(screenWidth), h = float(screenHeight);
    // An empty or reversed viewport counts as the whole screen. For the right half of a 1280 by
    // 720 screen, x is (640 + 320) / 1280 = 0.75 and y is 0.7.
    if (right > left && bottom > top) {
        l = float(left);
        t = float(top);
        w = float(right - left);
        h = float(bottom - top);
    }
    *x = screenWidth > 0 ? (l + 0.5f * w) / float(screenWidth) : 0.5f;
    *y = screenHeight > 0 ? (t + 0.7f * h) / float(screenHeight) : 0.7f;
}

TextPopup* KavanPickup::ShowPopup(Player* player, const char* text, float scale)
{
    if (!player || !player->GetLevel())
        return nullptr;
    // Without a camera the four zeros remain, which PopupPlace reads as the whole screen.
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (Camera* camera = player->GetCamera())
        camera->GetView()->GetViewport(&l, &t, &r, &b);
    float x = 0.5f, y = 0.7f;
    PopupPlace(l, t, r, b, ScreenDraw::ScreenWidth(), ScreenDraw::ScreenHeight(), &x, &y);
    return ShowTextPopup(player->GetLevel(), text, kPopupTime, scale, 4, x, y, 0, 2, 1, kPopupKind, -1);
}

void KavanPickup::OnTaken(Actor* taker)
{
    // A pickup already in Exit ignores further takers, so it is not handed out twice before
    // Consumed has run.
    if (GetModeName() && std::string_view(GetModeName()) == "Exit")
        return;
    Player* player = ToPlayer(taker);
    if (player && (taker->GetCategory() & kCategoryPlayer) && pickupType != kSilentType) {
        const bool german = GameSettings::GetLanguage() == kGerman;
        ShowPopup(player, pickupText.CStr(), german && player->IsMultiplayer() ? 0.4f : 0.5f);
    }
    Pickup::OnTaken(taker);
    // A pickup that is not consumed keeps its mode and can be taken again.
    if (consumedWhenTaken)
        SetMode0(kExit);
}

TextPopup* KavanPickup::ShowRefusedMessage(Player* player)
{
    if (!player)
        return nullptr;
    // A raptor is told nothing, and its cooldown stays as it was.
    if (DMPlayer* multiplayer = AsDMPlayer(player); multiplayer && multiplayer->IsRaptor())
        return nullptr;
    // Works on a copy, so the replacements below leave the loaded text as it was.
    String text = refusedText;
    if (pickupType == 14) {
        text = TextOf(kRefusedTexts, 58);
    } else if (player->IsMultiplayer()) {
        // In multiplayer, type 4 reads entry 11 instead of its usual 5, and types 11 and 16 share
        // entry 7. Type 14 was dealt with above and uses entry 58 in both kinds of game.
        switch (pickupType) {
        case 4: text = TextOf(kRefusedTexts, 11); break;
        case 11:
        case 16: text = TextOf(kRefusedTexts, 7); break;
        default: break;
        }
    }
    // The cooldown restarts only when a message is due, so repeated touches do not extend it;
    // Update runs it down.
    if (messageCooldown > 0.0f)
        return nullptr;
    messageCooldown = kRefusalCooldown;
    return ShowPopup(player, text.CStr(), GameSettings::GetLanguage() == kGerman ? 0.4f : 0.5f);
}

void KavanPickup::GrantUpgrade(Player* player, int32_t type, int32_t mode)
{
    if (!player)
        return;
    WeaponInventory& inventory = player->GetInventory();
    const WeaponEntry* entry = inventory.GetEntry(inventory.FindEntry(type, 0));
    // The mode is checked against 0 to 2 before it indexes the owned flags. An entry that is
    // missing or not enabled, or a mode already owned, changes nothing.
    if (entry && entry->enabled && mode >= 0 && mode < 3 && !entry->owned[mode])
        inventory.EnableMode(type, mode);
}

// ---- The states ----

void KavanPickup::OnIdle() { }

void KavanPickup::Consumed()
{
    // A negative respawn time means the pickup is used up for good; zero brings it back as soon as
    // the countdown has run once with a positive step.
    if (respawnTime < 0.0f) {
        Destroy();
        return;
    }
    SetVisible(false);
    SetCollidable(false);
    a_fl |= 0x2;
    respawnCountdown = respawnTime;
    SetMode0(kWaitToSpawn);
}

void KavanPickup::CountDownRespawn(float dt)
{
    respawnCountdown -= dt;
    // Respawn is called directly from the countdown, without passing through the Respawn mode;
    // that mode's handler leads to the same method.
    if (respawnCountdown < 0.0f)
        Respawn();
}

void KavanPickup::Respawn()
{
    // Must undo everything Consumed switched off: visibility, collision and the flag bit. Going
    // back to Idle is what lets OnTaken accept a taker again.
    SetVisible(true);
    SetCollidable(true);
    a_fl &= ~0x2u;
    respawnCountdown = respawnTime;
    SetMode0(kIdle);
}
