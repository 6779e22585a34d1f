#pragma once
// The small dinosaur a dead multiplayer player plays on as in last man
// standing: 25 health, no weapons or pickups, a call-out on the zoom
// button, a free third-person camera on secondary fire and a blinking
// notice on its view. It borrows the view camera of the player it was made
// from, who gets the camera back when the compy goes.
#include "App/Sound/SoundRef.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Widget;

class CompyPlayer : public DMPlayer {
public:
    static constexpr const char* kTypeFile = "$\\Data\\Actors\\Multiplayer\\Players\\CompyPlayer\\CompyPlayer.atr";
    static constexpr const char* kCorpseFile = "$\\Data\\Actors\\Multiplayer\\DeadCompy\\DeadCompy.atr";
    static constexpr float kMaxHealth = 25.0f;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr int32_t kNoticeItem = 5;
    static const ClassInfo s_classInfo;

    CompyPlayer(const char* name, const char* typeKey, const char* meshFile);
    ~CompyPlayer() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool IsCompy() const override { return true; }
    void Initialise() override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    bool CanTake(Actor* item) override;
    void OnCrouchPressed(float holdTime, float value) override;
    void OnZoomPressed(float holdTime, float value) override;
    void OnSecondaryFirePressed(float holdTime, float value) override;
    int32_t TryStartClimb(ContactRecord* contact) override;
    // The free camera is made at the first respawn and shown at once; the
    // held weapon stays hidden and passes through.
    void RespawnAt(const Vec3& position, const Vec3& rotation, Level* where) override;
    // A new "DeadCompy" every time, held by nobody; null (with a log line)
    // when its type is no corpse.
    Actor* CreateCorpse() override;
    // The camera back to the player it was made from, then the game
    // actor's own removal (none of the multiplayer player's steps).
    void Destroy() override;
    void RemoveFromGrid() override;

    DMPlayer* GetOrigin() const { return AsDMPlayer(m_origin.Get()); }
    void SetOrigin(DMPlayer* player) { m_origin.Set(player); }
    Widget* GetNotice() const;
    const char* GetNoticeText() const { return m_noticeText.CStr(); }
    const SoundRef& GetCallOutSound() const { return m_callOutSound; }
    // The notice's place on the screen by the view position (fractions).
    static void NoticePosition(int32_t viewPosition, float* x, float* y);

    // The notice placed by its camera's view position (again once it plays
    // in another player's view).
    void PlaceNotice();
    // The shown camera switches between the own and the free one.
    void ToggleShownCamera();

private:
    SoundRef m_callOutSound;  // "CallOutSound"
    ActorRef m_origin;        // weak: the player may leave first
    String m_noticeText;
    ActorRef m_notice;
    float m_blinkTimer = 0.0f;
};

inline CompyPlayer* AsCompyPlayer(Actor* actor)
{
    return KindCast<CompyPlayer>(actor);
}
