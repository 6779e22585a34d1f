#pragma once
// The HUD of a multiplayer player in a split-screen match: the score panel,
// the health panel with the health and ammunition numbers, the power-up
// icons with their five-step meters, the carried items, the modes' status
// icons (poisoning, rage, flag, bag tag) and the base's hit indicators. Its
// elements sit along its view's edges toward the screen's centre, laid out
// again whenever the view's position index changes; it has no letterbox.
#include <cstdint>

#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Game/Shell/Hud/Hud.h"

class DMPlayer;

class MultiplayerHud : public Hud, public CountdownListener {
public:
    static const ClassInfo s_classInfo;
    static constexpr float kHelmetSeconds = 1.0f;
    static constexpr float kElementAlpha = 0.65f;
    // Half the box the bag-tag icon bounces in around the score panel, in pixels.
    static constexpr float kBounceHalfWidth = 20.0f;
    static constexpr float kBounceHalfHeight = 15.0f;

    MultiplayerHud(DMPlayer* player, Camera* camera);
    ~MultiplayerHud() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void OnResolutionChanged(int32_t, int32_t) override {}
    // The bag-tag bounce, the death helmet's countdown, then the base.
    void Update(float dt) override;
    // The layout when the view moved, the score and the numbers, the sprites.
    void Draw() override;
    void SetDisplayMask(uint32_t mask) override;
    // The elements are made once; a reset hides the power-ups and lays them out again.
    void Reset() override;
    // The base's element and number steps are not used.
    void CreateElements() override {}
    void DrawHealth() override {}
    void OnElementsCreated() override {}
    void DrawAmmo() override {}
    void DrawFlightAmmo() override {}
    void DrawExtra() override {}

    // The death helmet's active frame has run out.
    void OnCountdownExpired(Countdown& countdown) override;

    // ---- Icon switches ----
    // n <= 0 hides the boots, else frame n - 1.
    void ShowJumpBoots(int32_t n);
    void ShowShieldBelt(int32_t n);
    void ShowEmpathyPlate(int32_t n);
    // 0 hidden, 1 inactive, 2 active for a second; other values nothing.
    void SetDeathHelmetState(int32_t state);
    // n 1 to 5: the icon and its meter at frame n - 1; n <= 0 hides both.
    void ShowSpeedBoost(int32_t n);
    void ShowHealthBoost(int32_t n);
    void ShowPowerBoost(int32_t n);
    void ShowRegenerate(int32_t n);
    // The poisoning icon in place of the cross.
    void ShowPoisoning(bool on);
    void ShowRage(bool on);
    void ShowFlag(bool on);
    void ShowBagTag(bool on);
    void HideAllPowerUps();

    // Places the elements for the view position index (0 whole screen, 1-2
    // halves, 3-6 quarters; any other index as 0).
    void SetLayout(int32_t index);
    // The element's place in screen pixels within the player's view.
    void GetElementScreenPosition(const CScreenSprite* element, float* x, float* y);
    // The text measured with the HUD's font and queued centred at (x, y).
    void DrawCenteredText(const char* text, float x, float y, float scaleX, float scaleY);
    void UpdateBagTagBounce(float dt);

    // The numbers queued by the last draw ("%d"; empty when not drawn).
    char m_lastScoreText[16] = {};

    // ---- Members ----
    DMPlayer* m_owner = nullptr;
    int32_t m_layoutIndex = 0;
    Countdown m_helmetCountdown;
    float m_bagVelocity[2] = {1.0f, 1.0f}; // hundreds of pixels a second
    CScreenSprite* m_scorePanel = nullptr;
    CScreenSprite* m_speed = nullptr;
    CScreenSprite* m_healthBoost = nullptr;
    CScreenSprite* m_power = nullptr;
    CScreenSprite* m_regenerate = nullptr;
    CScreenSprite* m_meters[4] = {}; // speed, health boost, power, regenerate
    CScreenSprite* m_jumpBoots = nullptr;
    CScreenSprite* m_shieldBelt = nullptr;
    CScreenSprite* m_empathyPlate = nullptr;
    CScreenSprite* m_deathHelmet = nullptr;
    CScreenSprite* m_poisoning = nullptr;
    CScreenSprite* m_rage = nullptr;
    CScreenSprite* m_flag = nullptr;
    CScreenSprite* m_bagTag = nullptr;

private:
    void CreateMultiplayerElements();
    CScreenSprite* CreateElement(const char* const* textures, int32_t frames, bool visible);
    void ShowBoost(CScreenSprite* icon, CScreenSprite* meter, int32_t n);
    // The view's viewport (its transform refreshed when dirty); false without one.
    bool GetViewRect(float* left, float* top, float* right, float* bottom);

    CScreenSprite* m_elements[32] = {};
    int32_t m_elementCount = 0;
};

inline MultiplayerHud* AsMultiplayerHud(Actor* actor)
{
    return KindCast<MultiplayerHud>(actor);
}
