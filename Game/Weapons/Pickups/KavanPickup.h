#pragma once
// The game's pickup: what it gives by its pickup type (the player decides),
// its amounts, its texts shown on taking or refusing it, its rocking, its
// respawn, its carrier and its timed removal. New pickups join one global
// list (newest first).
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/EngineActors/Pickup.h"

class Player;
class TextPopup;

class KavanPickup : public Pickup {
public:
    enum State : int32_t { kIdle = 1, kEnter = 2, kExit = 3, kWaitToSpawn = 4, kRespawn = 5 };
    static constexpr const char* kPickupTexts = "$\\Data\\Text\\Pickups.txm";
    static constexpr const char* kRefusedTexts = "$\\Data\\Text\\FailedPickup.txm";
    // Types that show no text when taken.
    static constexpr int32_t kSilentType = 53;
    static constexpr float kRefusalCooldown = 3.0f;
    static constexpr float kPopupTime = 2.0f;
    static constexpr int32_t kPopupKind = 4;

    static const ClassInfo s_classInfo;

    KavanPickup(const char* name, const char* typeKey, const char* meshFile);
    ~KavanPickup() override;

    const ClassInfo* GetClassInfo() const override;
    // Rocking, timed removal, the refusal cooldown and the carrier, then the actor's update.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The texts of the pickup type, the actor's set-up, then Idle.
    void Initialise() override;
    // The pickup text to a taking player, the cause Taken, then Exit when consumed.
    void OnTaken(Actor* taker) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    // ---- The state handlers ----
    virtual void OnIdle();
    // Entering Exit: removed, or hidden until the respawn time has passed.
    virtual void Consumed();
    virtual void CountDownRespawn(float dt);
    virtual void Respawn();

    // The refused text to the player, at most once in 3 s (the popup, or null).
    TextPopup* ShowRefusedMessage(Player* player);
    // Where a message shows: the middle of the view, 0.7 down it, as
    // fractions of the screen (the whole screen without a viewport).
    static void PopupPlace(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t screenWidth,
        int32_t screenHeight, float* x, float* y);
    // The mode enabled in the player's inventory when the type's entry is
    // usable and the mode not yet owned.
    static void GrantUpgrade(Player* player, int32_t type, int32_t mode);
    // Carried at the offset and turned by the angles; null: not carried.
    void SetCarrier(Actor* carrier, const Vec3& offset, const Vec3& rotation);
    Actor* GetCarrier() const { return m_carrier.Get(); }
    // Arms the self-removal: the pickup goes after that many seconds.
    void SetRemovalTime(float seconds)
    {
        timedRemoval = 1;
        removalCountdown = seconds;
    }

    int32_t GetPickupType() const { return pickupType; }
    int32_t GetAmmoAmount() const { return ammoAmount; }
    float GetHealthAmount() const { return healthAmount; }
    const char* GetPickupText() const { return pickupText.CStr(); }
    const char* GetRefusedText() const { return refusedText.CStr(); }
    static KavanPickup* GetFirst() { return s_first; }
    KavanPickup* GetNext() const { return next; }

    KavanPickup* next = nullptr;
    int32_t pickupType = 0;
    int32_t ammoAmount = 0;
    float healthAmount = 0.0f;
    int32_t dances = 0;
    float danceTime = 0.0f;
    float danceSpeed = 0.5f;
    float danceAmount = 0.3f;
    float respawnTime = -1.0f;
    float respawnCountdown = -1.0f;
    int32_t consumedWhenTaken = 1;
    String pickupText;
    String refusedText;
    Vec3 carryOffset {0.0f, 0.0f, 0.0f};
    Vec3 carryRotation {0.0f, 0.0f, 0.0f};
    int32_t carried = 0;
    int32_t timedRemoval = 0;
    float removalCountdown = -1.0f; // seconds; -1 off
    float messageCooldown = 0.0f;

private:
    // The text as a popup in the player's view.
    TextPopup* ShowPopup(Player* player, const char* text, float scale);
    static String TextOf(const char* table, int32_t entry);

    ActorRef m_carrier;
    static KavanPickup* s_first;
    static const ModeTableRow s_table[];
    static const ModeTableChain s_chain;
};

inline KavanPickup* AsKavanPickup(Actor* actor)
{
    return KindCast<KavanPickup>(actor);
}
