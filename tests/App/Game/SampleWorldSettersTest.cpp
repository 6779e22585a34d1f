// The sample levels loaded with the binary entries' setters and without
// them: every actor ends in the same state bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameFixture.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorStateCompare.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

TEST_F(SampleWorld, TheLevelsLoadAlikeWithAndWithoutTheBinarySetters)
{
    Start();
    Frame(2);
    struct On {
        ~On() { Actor::SetBinarySetters(true); }
    } restore;
    for (const char* name : {Tools::SampleDataSet::kFirstLevel, Tools::SampleDataSet::kSecondLevel}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Level> levels[2];
        std::vector<Actor*> actors[2];
        for (int on = 0; on < 2; ++on) {
            Actor::SetBinarySetters(on != 0);
            levels[on].reset(g_game->CreateLevel(name));
            ASSERT_NE(levels[on], nullptr);
            levels[on]->LoadSync(name);
            levels[on]->ForEachActor([&](Actor* actor) { actors[on].push_back(actor); });
        }
        ASSERT_EQ(actors[0].size(), actors[1].size());
        ASSERT_GT(actors[0].size(), 3u);
        int32_t setterActors = 0;
        for (size_t i = 0; i < actors[0].size(); ++i) {
            SCOPED_TRACE(actors[0][i]->GetName());
            EXPECT_EQ(WorldTest::ActorStateDifference(*actors[0][i], *actors[1][i]), "");
            setterActors += actors[1][i]->TakesBinaryEntries() ? 1 : 0;
        }
        // The Meadow's instances are binary; a third of its actors are plain.
        if (name == Tools::SampleDataSet::kFirstLevel) {
            EXPECT_GE(setterActors, 20);
        }
    }
}

} // namespace
