#pragma once
// An actor that owns nothing but a list of screen sprites: it updates them on
// the level's unscaled time and draws them in its layer (113), optionally
// only while one camera renders, so that in split screen each player's
// sprites appear in that player's view. The sprites stay their creators'.
#include "Engine/Core/Containers/List.h"
#include "Shared/World/Core/Actor/Actor.h"

class Camera;
class CScreenSprite;

class ScreenSpriteHolder : public Actor {
public:
    static const ClassInfo s_classInfo;
    static constexpr int8_t kDrawLayer = 113;

    // A null filter draws in every camera's view.
    explicit ScreenSpriteHolder(Camera* viewFilter = nullptr);
    ~ScreenSpriteHolder() override;

    const ClassInfo* GetClassInfo() const override;
    // The sprites' updates in list order; the actor's own update is not run.
    void Update(float dt) override;
    void Draw() override;

    // Appends a sprite (not a null one).
    void AddSprite(CScreenSprite* sprite);
    // Unlinks the first entry of the sprite; false when it is not listed.
    bool RemoveSprite(CScreenSprite* sprite);
    int32_t GetSpriteCount() const { return int32_t(m_sprites.Count()); }
    void SetViewFilter(Camera* camera) { m_viewFilter = camera; }
    Camera* GetViewFilter() const { return m_viewFilter; }

private:
    List<CScreenSprite*> m_sprites;
    Camera* m_viewFilter;
};
