/*
 * Checks which actor SelectTarget returns for selectors that look in the level and for those that
 * use the two actors passed in.
 */
#include <gtest/gtest.h>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Script/ActorSelector.h"

namespace {

// The level's own actors by selector: the main camera is the level's first
// camera itself, with or without any rendering installed.
TEST(ActorSelectorTest, LevelActorsBySelector)
{
    Level level("selectors");
    Actor* owner = new Actor("owner", "", "");
    Actor* other = new Actor("other", "", "");
    Actor* deity = new Actor("deity", "", "");
    Camera* camera = new Camera("camera", "", "");
    level.AddActor(owner, nullptr);
    level.AddActor(other, nullptr);
    level.AddActor(deity, nullptr);
    level.AddActor(camera, nullptr);
    level.SetDeity(deity);

    // Adding the camera as an actor is not enough; there is no main camera until AddCamera
    // registers it.
    EXPECT_EQ(SelectTarget(ActorSelector::MainCamera, 0, &level, other, owner), nullptr);
    level.AddCamera(camera);
    EXPECT_EQ(SelectTarget(ActorSelector::MainCamera, 0, &level, other, owner), camera);
    EXPECT_EQ(SelectTarget(ActorSelector::Deity, 0, &level, other, owner), deity);
    EXPECT_EQ(SelectTarget(ActorSelector::Instigator, 0, &level, other, owner), other);
    // With id 0 the selector falls back to the owner, the last argument.
    EXPECT_EQ(SelectTarget(ActorSelector::ById, 0, &level, other, owner), owner);
}

} // namespace
