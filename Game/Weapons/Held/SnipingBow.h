#pragma once
// What the crossbow and the tech bow share: three arrow types (broadhead,
// explosive, poison: modes 0 to 2) named by the type file, and the zoom
// button's three steps (the normal view, a sniping view and one five times
// closer), the sniping view laying an overlay on the screen and swaying
// slowly. Each bow gives its own states for the steps and its own draw,
// shot and animation ends.
//
// Not a class of the game's own: it shares the weapon's class record, so
// there is no cast to it; the bows are found by their own casts.
#include <cstdint>
#include <initializer_list>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Held/BowSway.h"

class CScreenSprite;

class SnipingBow : public Weapon {
public:
    // The draw states both bows number alike: the string at rest, being
    // pulled back (no zoom then) and drawn.
    enum : uint8_t { kStringAtRest = 0, kStringPulling = 1, kStringDrawn = 2 };
    // Both bows' "Enter".
    static constexpr int32_t kEnterState = 1;
    static constexpr float kNormalFieldOfView = 90.0f;
    // Zoom presses closer together than this apply only the last step.
    static constexpr float kZoomDelay = 0.2f;

    // The overlay is the bow's, lent to the HUD while sniping: leaving the
    // view (Destroy does) takes it back first.
    ~SnipingBow() override;

    // The sway while sniping, the weapon's update, then a due zoom step.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // Out of the sniping view first (the HUD gives the overlay back).
    void Destroy() override;
    // The next arrow type with arrows.
    void CycleMode() override;
    // The next zoom step, applied after a short delay.
    void Zoom() override;
    // "Enter", the crosshair centred, ready, and the chosen arrow type
    // shown (the inventory's switch mode, else the first with arrows).
    void GoEnter() override;

    // Leaves the sniping view: the view back to 90 degrees, the overlay gone.
    virtual void ExitSnipeMode();
    virtual void ApplyZoomStep(int32_t step);
    // The preferred type, then the next two; with none the next weapon.
    void SwitchArrow(int32_t preferred);
    void UpdateSway();

    int32_t GetArrowType() const { return m_arrowType; }
    uint8_t GetDrawState() const { return m_drawState; }
    bool IsSniping() const { return m_snipeActive != 0; }

    // ---- Fields, in their order ----
    int32_t m_snipeActive = 0;
    float m_snipeFieldOfView = kNormalFieldOfView;
    // The applied zoom step: above 0 while sniping (the player turns slower).
    int32_t m_zoomStep = 0;
    BowSway m_sway;
    float m_baseWobble = 0.0f;
    float m_randWobble = 0.0f;
    uint8_t m_arrowType = 0;
    uint8_t m_requestedStep = 0;
    float m_zoomTimer = 0.0f;
    String m_arrows[3]; // "NormalArrow", "ExplosiveArrow", "PoisonArrow"
    uint8_t m_drawState = kStringAtRest;
    CScreenSprite* m_overlay = nullptr;
    String m_overlayName;

protected:
    // `weaponType`: the bow's weapon type, whose arrows it counts.
    SnipingBow(const char* name, const char* typeKey, const char* meshFile, int32_t weaponType);

    // The bow's own states for the steps above.
    virtual int32_t SwitchState(int32_t type) const = 0;
    virtual int32_t SnipeEnterState() const = 0;
    virtual int32_t SnipeExitState() const = 0;

    bool InState(std::initializer_list<int32_t> states) const;
    bool HasShot(int32_t type) const;
    // The field of view of the applied step, once the zoom-in has played.
    void ShowSnipeView();

private:
    const int32_t m_bowType;
};
