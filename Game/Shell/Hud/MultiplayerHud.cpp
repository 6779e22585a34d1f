/*
 * Builds the sprites of one player's split-screen view once, in the constructor, and from then on
 * changes just their visibility, frame, scale and place. Each sprite goes through CreateElement,
 * which adds it to the base's sprites and records it in m_elements; the named pointers are aliases
 * and can be null. SetLayout turns the view's position index into a column of the place tables and
 * runs again from Draw when that index changes. Update moves the bag tag and the helmet's
 * countdown. Draw queues the numbers around the panels before the base draws.
 */
#include "Game/Shell/Hud/MultiplayerHud.h"

#include <cstdio>
#include <new>
#include <string>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

const char* const kFolder = "Data/Textures/OnScreenGraphics/Multiplayer/HUD/";

std::string Named(const char* name)
{
    return std::string(kFolder) + name + ".tga";
}

// The layout columns: position indexes 0 and 1 share the first.
constexpr int32_t kColumns = 6;
// Index 2 gives column 1 and index 6 gives column 5, the last one. No bound is checked here, so
// SetLayout brings the index into 0 to 6 first.
int32_t ColumnOf(int32_t index)
{
    return index <= 1 ? 0 : index - 1;
}

struct Place {
    float x, y;
};
using Row = Place[kColumns];

// Places are fractions of the player's own view, with y growing downward. In a 320 by 240 view at
// the screen's top left, column 2 puts the score panel at pixel (288, 216), close to the middle of
// a 640 by 480 screen.
const Row kScorePlaces = {{0.87f, 0.9f}, {0.87f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}};
const Row kHelmetPlaces = {{0.9f, 0.63f}, {0.9f, 0.67f}, {0.9f, 0.63f}, {0.1f, 0.63f}, {0.9f, 0.67f}, {0.1f, 0.67f}};
const Row kPlatePlaces = {{0.75f, 0.9f}, {0.75f, 0.1f}, {0.75f, 0.9f}, {0.25f, 0.9f}, {0.75f, 0.1f}, {0.25f, 0.1f}};
const Row kBeltPlaces = {{0.65f, 0.9f}, {0.65f, 0.1f}, {0.65f, 0.9f}, {0.35f, 0.9f}, {0.65f, 0.1f}, {0.35f, 0.1f}};
const Row kBootPlaces = {{0.55f, 0.9f}, {0.55f, 0.1f}, {0.55f, 0.9f}, {0.45f, 0.9f}, {0.55f, 0.1f}, {0.45f, 0.1f}};
const Row kHealthPlaces = {{0.25f, 0.9f}, {0.25f, 0.1f}, {0.35f, 0.9f}, {0.65f, 0.9f}, {0.35f, 0.1f}, {0.65f, 0.1f}};
const Row kRagePlaces = {{0.25f, 0.78f}, {0.25f, 0.22f}, {0.25f, 0.78f}, {0.75f, 0.78f}, {0.25f, 0.22f}, {0.75f, 0.22f}};
// The boost icons and meters: the icon's x, the meter's x, by column; the
// rows' y for the top (indexes 0, 1, 3, 4) and bottom (2, 5, 6) views.
const float kIconX[kColumns] = {0.9f, 0.9f, 0.93f, 0.07f, 0.93f, 0.07f};
const float kMeterX[kColumns] = {0.87f, 0.87f, 0.87f, 0.13f, 0.87f, 0.13f};
const float kBoostTopY[4] = {0.3f, 0.45f, 0.6f, 0.75f};
const float kBoostBottomY[4] = {0.25f, 0.4f, 0.55f, 0.7f};

// Takes null, so the icon switches need not ask whether their sprite was ever made.
void Show(CScreenSprite* sprite, bool on)
{
    if (sprite)
        sprite->visible = on ? 1 : 0;
}

void Put(CScreenSprite* sprite, const Row& row, int32_t column)
{
    if (sprite)
        sprite->SetPosition(row[column].x, row[column].y);
}

} // namespace

const ClassInfo MultiplayerHud::s_classInfo = {&Hud::s_classInfo};

// The elements are made in the body, once the base and the members exist, because making them adds
// sprites to the base and asks it for the view filter.
MultiplayerHud::MultiplayerHud(DMPlayer* player, Camera* camera)
    : Hud(player, camera)
    , m_owner(player)
{
    name = "MultiplayerHud";
    CreateMultiplayerElements();
}

MultiplayerHud::~MultiplayerHud()
{
    // Each sprite leaves the base before it is deleted; the base's destructor runs after this one
    // and would otherwise still hold dangling pointers.
    for (int32_t i = 0; i < m_elementCount; ++i) {
        RemoveSprite(m_elements[i]);
        delete m_elements[i];
    }
}

// ---- Set-up ----

CScreenSprite* MultiplayerHud::CreateElement(const char* const* textures, int32_t frames, bool visible)
{
    // The set-up makes 23 elements for the 32 slots. A further element beyond the last slot is not
    // made, and the caller gets null as it does when the allocation fails.
    if (m_elementCount >= int32_t(sizeof m_elements / sizeof m_elements[0]))
        return nullptr;
    auto* sprite = new (std::nothrow) CScreenSprite(frames);
    if (!sprite)
        return nullptr;
    for (int32_t i = 0; i < frames; ++i)
        sprite->SetTexture(i, textures[i]);
    sprite->hotPoint = CScreenSprite::kCentre;
    sprite->currentFrame = 0;
    sprite->SetAlpha(kElementAlpha);
    sprite->visible = visible ? 1 : 0;
    AddSprite(sprite);
    // This array is what the destructor walks, so a sprite left out of it would neither be removed
    // nor deleted.
    m_elements[m_elementCount++] = sprite;
    return sprite;
}

void MultiplayerHud::CreateMultiplayerElements()
{
    auto one = [this](const std::string& path, bool visible) {
        // The pointer lasts as long as the caller's string; a temporary passed in lives until the
        // whole call has ended.
        const char* textures[1] = {path.c_str()};
        return CreateElement(textures, 1, visible);
    };
    auto frames = [this](const std::string* paths, int32_t count) {
        // Room for five names, so count must not exceed 5; the meters use all of them.
        const char* textures[5] = {};
        for (int32_t i = 0; i < count; ++i)
            textures[i] = paths[i].c_str();
        return CreateElement(textures, count, false);
    };
    m_scorePanel = one("/Data/Textures/OnScreenGraphics/Multiplayer/HUD/OSG_ts_PlayHUD.tga", true);
    m_healthPanel = one("/Data/Textures/OnScreenGraphics/MainScreen/osg_dl_healthHud.tga", true);
    // Replaces the 0.65 that CreateElement has just set.
    if (m_healthPanel)
        m_healthPanel->SetAlpha(0.5f);
    m_cross = one("/Data/Textures/OnScreenGraphics/MainScreen/osg_bh_cross.tga", true);
    if (m_cross)
        m_cross->SetScale(0.25f, 0.25f);
    m_speed = one(Named("OSG_ts_Speed"), false);
    m_healthBoost = one(Named("OSG_ts_Health"), false);
    m_power = one(Named("OSG_ts_power"), false);
    m_regenerate = one(Named("OSG_ts_Regenerate"), false);
    const std::string meter[5] = {Named("OSG_meter_1_5"), Named("OSG_meter_2_5"), Named("OSG_meter_3_5"),
        Named("OSG_meter_4_5"), Named("OSG_meter_5_5")};
    // Taken by reference so that the assignment fills the slots of m_meters. The four sprites are
    // separate but share the same five textures.
    for (CScreenSprite*& sprite : m_meters)
        sprite = frames(meter, 5);
    const std::string boots[3] = {Named("OSG_ts_Jumpboots1_3"), Named("OSG_ts_Jumpboots2_3"),
        Named("OSG_ts_JumpbootsFull")};
    m_jumpBoots = frames(boots, 3);
    m_shieldBelt = one(Named("OSG_ts_Shield_Belt"), false);
    m_empathyPlate = one(Named("OSG_ts_EmpathyPlate"), false);
    // The order matters: frame 0 is the inactive picture and frame 1 the active one, and
    // SetDeathHelmetState and OnCountdownExpired pick them by number.
    const std::string helmet[2] = {Named("OSG_ts_Death_Helmet_inact"), Named("OSG_ts_Death_Helmet_act")};
    m_deathHelmet = frames(helmet, 2);
    m_poisoning = one(Named("OSG_ts_Poisoning"), false);
    m_rage = one(Named("OSG_ts_rage"), false);
    m_flag = one(Named("OSG_ts_CTFNeutral"), false);
    m_bagTag = one("/Data/Textures/OnScreenGraphics/Multiplayer/HUD/OSG_bw_LemurTag.tga", false);
    const char* const hits[4] = {"Data/Textures/OnScreenGraphics/MainScreen/osg_dl_tophit.tga",
        "Data/Textures/OnScreenGraphics/MainScreen/osg_dl_righthit.tga",
        "Data/Textures/OnScreenGraphics/MainScreen/osg_dl_lefthit.tga",
        "Data/Textures/OnScreenGraphics/MainScreen/osg_dl_bothit.tga"};
    const Place hitPlaces[4] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
    // Addresses of the inherited pointers, in the same order as hits and hitPlaces, so that one
    // loop can fill them. The hot points and places given in it last until the SetLayout call
    // below, which sets both anew.
    CScreenSprite** hitSprites[4] = {&m_hitTop, &m_hitRight, &m_hitLeft, &m_hitBottom};
    for (int32_t i = 0; i < 4; ++i) {
        CScreenSprite* hit = one(hits[i], false);
        if (hit) {
            hit->hotPoint = CScreenSprite::kTopLeft;
            hit->SetPosition(hitPlaces[i].x, hitPlaces[i].y);
        }
        *hitSprites[i] = hit;
    }
    // A view filter that is no PlayerViewCamera, or none at all, counts as the whole screen, index
    // 0.
    PlayerViewCamera* view = AsPlayerViewCamera(GetViewFilter());
    m_layoutIndex = view ? view->GetViewPosition() : 0;
    SetLayout(m_layoutIndex);
    // OnCountdownExpired recognises the helmet by this tag, so another countdown with the same
    // listener would need a different one.
    m_helmetCountdown.tag = 0;
    m_helmetCountdown.duration = kHelmetSeconds;
    m_helmetCountdown.listener = this;
    KavanGame* game = KavanGame::Get();
    // Without a game the option counts as on and both elements keep the visibility they were made
    // with.
    if (game && !game->IsOption2On()) {
        Show(m_healthPanel, false);
        Show(m_cross, false);
    }
}

void MultiplayerHud::Reset()
{
    Hud::Reset();
    if (m_elementCount == 0)
        return;
    HideAllPowerUps();
    // Uses the remembered index; a view that has moved since is picked up by the next Draw.
    SetLayout(m_layoutIndex);
}

void MultiplayerHud::SetLayout(int32_t index)
{
    // Corrects the local copy alone. m_layoutIndex keeps the view's own value, so Draw does not
    // see a change on every frame.
    if (index < 0 || index > 6)
        index = 0;
    const int32_t column = ColumnOf(index);
    const float screenWidth = float(ScreenDraw::ScreenWidth());
    const float screenHeight = float(ScreenDraw::ScreenHeight());
    // The whole screen stands in when there is no camera, since GetViewRect then leaves its
    // outputs as they were.
    float left = 0.0f, top = 0.0f, right = screenWidth, bottom = screenHeight;
    GetViewRect(&left, &top, &right, &bottom);
    // The scale follows the view's share of the screen: 5 by 3.75 for the whole screen, 2.5 by
    // 1.875 for a quarter. A screen size of zero takes the full scale instead of dividing by it.
    const float sx = screenWidth > 0.0f ? (right - left) / screenWidth * 5.0f : 5.0f;
    const float sy = screenHeight > 0.0f ? (bottom - top) / screenHeight * 3.75f : 3.75f;
    struct Hit {
        CScreenSprite* sprite;
        int32_t hotPoint;
        Place at;
    };
    const Hit hits[4] = {{m_hitTop, 0, {0.0f, 0.0f}}, {m_hitRight, 2, {1.0f, 0.0f}}, {m_hitLeft, 6, {0.0f, 1.0f}},
        {m_hitBottom, 0, {0.5f, 0.5f}}};
    for (const Hit& hit : hits) {
        if (!hit.sprite)
            continue;
        hit.sprite->SetScale(sx, sy);
        hit.sprite->hotPoint = hit.hotPoint;
        hit.sprite->SetPosition(hit.at.x, hit.at.y);
    }
    // The three share one place, so a new layout also puts the bag tag back at the panel's centre,
    // from where it bounces on.
    for (CScreenSprite* sprite : {m_scorePanel, m_flag, m_bagTag})
        Put(sprite, kScorePlaces, column);
    const bool bottomView = index == 2 || index == 5 || index == 6;
    // The row order has to match m_meters, where the switches pair slot 0 with speed, 1 with the
    // health boost, 2 with power and 3 with regenerate.
    CScreenSprite* icons[4] = {m_speed, m_healthBoost, m_power, m_regenerate};
    for (int32_t row = 0; row < 4; ++row) {
        // For index 5, column 4, the first row has its icon at (0.93, 0.25) and its meter at
        // (0.87, 0.25); index 3 has the same row at y 0.3.
        const float y = bottomView ? kBoostBottomY[row] : kBoostTopY[row];
        if (icons[row])
            icons[row]->SetPosition(kIconX[column], y);
        if (m_meters[row])
            m_meters[row]->SetPosition(kMeterX[column], y);
    }
    Put(m_deathHelmet, kHelmetPlaces, column);
    Put(m_empathyPlate, kPlatePlaces, column);
    Put(m_shieldBelt, kBeltPlaces, column);
    Put(m_jumpBoots, kBootPlaces, column);
    // The cross and the poisoning icon lie on the same spot, which is why ShowPoisoning hides one
    // as it shows the other.
    for (CScreenSprite* sprite : {m_healthPanel, m_cross, m_poisoning})
        Put(sprite, kHealthPlaces, column);
    if (m_healthPanel)
        m_healthPanel->SetScale(0.75f, 1.0f);
    Put(m_rage, kRagePlaces, column);
}

// ---- Icon switches ----

void MultiplayerHud::ShowJumpBoots(int32_t n)
{
    if (!m_jumpBoots)
        return;
    if (n <= 0) {
        m_jumpBoots->visible = 0;
        return;
    }
    m_jumpBoots->visible = 1;
    // Held at the last of the three frames: n 2 gives frame 1, n 5 gives frame 2.
    m_jumpBoots->currentFrame = n - 1 < m_jumpBoots->GetFrameCount() ? n - 1 : m_jumpBoots->GetFrameCount() - 1;
}

void MultiplayerHud::ShowShieldBelt(int32_t n)
{
    Show(m_shieldBelt, n > 0);
}

void MultiplayerHud::ShowEmpathyPlate(int32_t n)
{
    Show(m_empathyPlate, n > 0);
}

void MultiplayerHud::SetDeathHelmetState(int32_t state)
{
    if (!m_deathHelmet)
        return;
    switch (state) {
    case 0:
        m_deathHelmet->visible = 0;
        // Stopped as well as hidden, so that an old countdown cannot run out during a later
        // activation.
        m_helmetCountdown.Stop();
        m_helmetCountdown.elapsed = 0.0f;
        break;
    // A countdown still running is left alone; when it ends it sets frame 0, which is showing
    // already.
    case 1:
        m_deathHelmet->visible = 1;
        m_deathHelmet->currentFrame = 0;
        break;
    case 2:
        m_deathHelmet->visible = 1;
        m_deathHelmet->currentFrame = 1;
        // Cleared before the start, so a helmet activated again within its second gets the full
        // second anew.
        m_helmetCountdown.elapsed = 0.0f;
        m_helmetCountdown.Start();
        break;
    default:
        break;
    }
}

void MultiplayerHud::OnCountdownExpired(Countdown& countdown)
{
    // Changes the frame and not the visibility, so the helmet stays on show as inactive until
    // state 0 hides it.
    if (countdown.tag == 0 && m_deathHelmet)
        m_deathHelmet->currentFrame = 0;
}

void MultiplayerHud::ShowBoost(CScreenSprite* icon, CScreenSprite* meter, int32_t n)
{
    Show(icon, n > 0);
    Show(meter, n > 0);
    // With five frames n 3 gives frame 2 and n 7 is held at frame 4. A hidden meter keeps its old
    // frame, which the next positive n replaces.
    if (n > 0 && meter)
        meter->currentFrame = n - 1 < meter->GetFrameCount() ? n - 1 : meter->GetFrameCount() - 1;
}

void MultiplayerHud::ShowSpeedBoost(int32_t n)
{
    ShowBoost(m_speed, m_meters[0], n);
}

void MultiplayerHud::ShowHealthBoost(int32_t n)
{
    ShowBoost(m_healthBoost, m_meters[1], n);
}

void MultiplayerHud::ShowPowerBoost(int32_t n)
{
    ShowBoost(m_power, m_meters[2], n);
}

void MultiplayerHud::ShowRegenerate(int32_t n)
{
    ShowBoost(m_regenerate, m_meters[3], n);
}

void MultiplayerHud::ShowPoisoning(bool on)
{
    Show(m_poisoning, on);
    Show(m_cross, !on);
}

void MultiplayerHud::ShowRage(bool on)
{
    Show(m_rage, on);
}

void MultiplayerHud::ShowFlag(bool on)
{
    Show(m_flag, on);
}

void MultiplayerHud::ShowBagTag(bool on)
{
    Show(m_bagTag, on);
}

void MultiplayerHud::HideAllPowerUps()
{
    for (CScreenSprite* sprite : {m_poisoning, m_jumpBoots, m_shieldBelt, m_empathyPlate, m_deathHelmet, m_flag,
             m_rage, m_speed, m_healthBoost, m_power, m_regenerate})
        Show(sprite, false);
    for (CScreenSprite* meter : m_meters)
        Show(meter, false);
    Show(m_cross, true);
    // Otherwise the countdown of a hidden helmet would go on and still call the listener.
    m_helmetCountdown.Stop();
    m_helmetCountdown.elapsed = 0.0f;
}

// ---- The display mask ----

void MultiplayerHud::SetDisplayMask(uint32_t mask)
{
    KavanGame* game = KavanGame::Get();
    // With no game to ask, both options count as on.
    const bool crosshairOption = !game || game->IsOption3On();
    const bool hudOption = !game || game->IsOption2On();
    Weapon* weapon = m_player ? m_player->GetInventory().GetWeaponActor() : nullptr;
    const bool usingTurret = m_player && m_player->GetCurrentStateIdOrZero() == Player::kUsingTurret;
    // Four conditions have to agree: the option, the caller's mask bit, the weapon (no weapon
    // agrees) and not being in the turret state.
    if (m_crosshair)
        m_crosshair->visible
            = crosshairOption && (mask & kCrosshairAllowed) && (!weapon || weapon->ShowsCrosshair()) && !usingTurret;
    Show(m_healthPanel, hudOption);
    Show(m_cross, hudOption);
    // With the option off the whole mask is dropped, including the flight bit tested next; with it
    // on, the default bits are added to whatever the caller passed.
    mask = hudOption ? mask | kDefaultMask : 0;
    if (mask & kFlightMode) {
        // Must follow the crosshair test above, whose result it overrides.
        if (m_crosshair)
            m_crosshair->visible = 0;
        mask |= kHealthNumber;
    }
    m_displayMask = mask;
}

// ---- Places and texts ----

bool MultiplayerHud::GetViewRect(float* left, float* top, float* right, float* bottom)
{
    Camera* camera = GetViewFilter();
    // The outputs stay untouched, so callers set them beforehand to what they want without a view.
    if (!camera)
        return false;
    // Brought up to date before the viewport is read, starting from the parent's world transform
    // when the camera has a parent.
    if (camera->transformDirty) {
        camera->UpdateTransform(camera->parent ? &camera->parent->UpdateWorldTransformIfDirty() : nullptr);
        camera->transformDirty = 0;
    }
    int32_t l = 0, t = 0, r = 0, b = 0;
    camera->GetView()->GetViewport(&l, &t, &r, &b);
    *left = float(l);
    *top = float(t);
    *right = float(r);
    *bottom = float(b);
    return true;
}

void MultiplayerHud::GetElementScreenPosition(const CScreenSprite* element, float* x, float* y)
{
    // For a view from (320, 240) to (640, 480), an element at (0.1, 0.1) lands on pixel (352,
    // 264). A null element gives the view's top left corner, and a missing view gives (0, 0).
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetViewRect(&left, &top, &right, &bottom);
    *x = left + (element ? element->x : 0.0f) * (right - left);
    *y = top + (element ? element->y : 0.0f) * (bottom - top);
}

void MultiplayerHud::DrawCenteredText(const char* text, float x, float y, float scaleX, float scaleY)
{
    if (!m_font || !text)
        return;
    float width = 0.0f, height = 0.0f;
    m_font->MeasureTextScaled(text, &width, &height, scaleX, scaleY);
    // Half the measured size is taken off, as the text is placed by its top left corner: a text 40
    // pixels wide centred at 300 starts at 280.
    m_font->QueueText(x - width / 2.0f, y - height / 2.0f, text, scaleX, scaleY, 0, 0, 0, 0);
}

// ---- The frame ----

void MultiplayerHud::UpdateBagTagBounce(float dt)
{
    if (!m_scorePanel || !m_bagTag)
        return;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // An empty view would make the final conversion back to fractions divide by zero.
    if (!GetViewRect(&left, &top, &right, &bottom) || right <= left || bottom <= top)
        return;
    float px, py, bx, by;
    GetElementScreenPosition(m_scorePanel, &px, &py);
    GetElementScreenPosition(m_bagTag, &bx, &by);
    // Velocity 1 means 100 pixels a second. With the panel at x 288 the tag turns at 268 and 308:
    // from 306, a step of 0.05 seconds leads to 311, which is held at 308 while the velocity
    // becomes -1.
    auto bounce = [dt](float at, float centre, float half, float& velocity) {
        float next = at + dt * velocity * 100.0f;
        if (next >= centre + half) {
            next = centre + half;
            velocity = -velocity;
        } else if (next <= centre - half) {
            next = centre - half;
            velocity = -velocity;
        }
        return next;
    };
    by = bounce(by, py, kBounceHalfHeight, m_bagVelocity[1]);
    // Each axis bounces by itself, and as the box is wider than it is high the two turn at
    // different times.
    bx = bounce(bx, px, kBounceHalfWidth, m_bagVelocity[0]);
    m_bagTag->SetPosition((bx - left) / (right - left), (by - top) / (bottom - top));
}

void MultiplayerHud::Update(float dt)
{
    UpdateBagTagBounce(dt);
    m_helmetCountdown.Advance(dt);
    Hud::Update(dt);
}

void MultiplayerHud::Draw()
{
    // Cleared ahead of the early returns, so a skipped draw leaves no old score behind.
    m_lastScoreText[0] = '\0';
    if (!IsVisible() || !IsAlive() || !m_owner || !m_ready)
        return;
    Camera* filter = GetViewFilter();
    // In a split screen the level is drawn once per camera; this lets the HUD appear in its own
    // player's pass alone.
    if (filter && (!level || level->currentCamera != filter))
        return;
    PlayerViewCamera* view = AsPlayerViewCamera(filter);
    const int32_t index = view ? view->GetViewPosition() : 0;
    if (index != m_layoutIndex) {
        SetLayout(index);
        m_layoutIndex = index;
    }
    float x = 0.0f, y = 0.0f;
    ScoreRecord* record = m_owner->GetScoreRecord();
    std::snprintf(m_lastScoreText, sizeof m_lastScoreText, "%d", record ? record->GetScore() : 0);
    GetElementScreenPosition(m_scorePanel, &x, &y);
    DrawCenteredText(m_lastScoreText, x, y, 0.6f, 0.6f);
    m_lastHealthText[0] = '\0';
    m_lastAmmoText[0] = '\0';
    KavanGame* game = KavanGame::Get();
    const bool flying = m_owner->GetPlayerType() == Player::kFlying;
    if (!game || game->IsOption2On()) {
        const float health = m_owner->GetHealth();
        // Health of 0.4 is shown as 1, so a player with some health left does not read 0; 56.7 is
        // cut to 56.
        const int32_t shown = health > 0.0f && health < 1.0f ? 1 : int32_t(health);
        std::snprintf(m_lastHealthText, sizeof m_lastHealthText, "%d", shown);
        GetElementScreenPosition(m_healthPanel, &x, &y);
        // The two numbers share the panel, health 25 pixels left of its centre and ammunition 25
        // pixels right, whatever the view's size.
        DrawCenteredText(m_lastHealthText, x - 25.0f, y, 0.4f, 0.4f);
        WeaponInventory& inventory = m_owner->GetInventory();
        // A flying player's number is the missile count. Without a lock-on display, or with the
        // war club in hand, the text stays empty and is not drawn.
        if (flying) {
            if (m_owner->m_lockOnDisplay)
                std::snprintf(m_lastAmmoText, sizeof m_lastAmmoText, "%d", m_owner->m_lockOnDisplay->m_missileCount);
        } else if (inventory.GetCurrentType() != kWeaponWarClub) {
            std::snprintf(m_lastAmmoText, sizeof m_lastAmmoText, "%d", inventory.GetCurrentAmmo());
        }
        if (m_lastAmmoText[0])
            DrawCenteredText(m_lastAmmoText, x + 25.0f, y, 0.4f, 0.4f);
    }
    // Repeated on each draw, because SetDisplayMask may have switched the crosshair on since the
    // last one.
    if ((flying || m_owner->IsRaptor()) && m_crosshair)
        m_crosshair->visible = 0;
    // The base's numbers are empty here; the remembered ones are this draw's.
    char health[16], ammo[16];
    // The copies carry both texts across Hud::Draw, which works on the same inherited buffers.
    std::snprintf(health, sizeof health, "%s", m_lastHealthText);
    std::snprintf(ammo, sizeof ammo, "%s", m_lastAmmoText);
    Hud::Draw();
    std::snprintf(m_lastHealthText, sizeof m_lastHealthText, "%s", health);
    std::snprintf(m_lastAmmoText, sizeof m_lastAmmoText, "%s", ammo);
}
