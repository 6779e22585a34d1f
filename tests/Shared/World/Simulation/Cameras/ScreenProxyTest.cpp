// The screen proxy: always updated, every key the actor's, and the last one
// initialised is its level's proxy.
#include "Shared/World/Simulation/Cameras/ScreenProxy.h"

#include <gtest/gtest.h>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "tools/PropertyNode.h"

using CameraTest::CameraHost;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace CameraTests {

// Builds proxies on a level or alone and checks their update flag, the level's pointer to its
// current proxy, and property reading. The fixture takes the name of the class under test inside
// this namespace, so the tests write ::ScreenProxy for the real one.
class ScreenProxy : public ::testing::Test {
protected:
    CameraHost host;
};

TEST_F(ScreenProxy, UpdatedAlwaysFromConstruction)
{
    ::ScreenProxy proxy("screen", "Widget: Screen proxy", "");
    EXPECT_TRUE(proxy.stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_TRUE(proxy.ShouldUpdate());
}

TEST_F(ScreenProxy, TwoProxiesLeaveTheOneInitialisedLast)
{
    // The order of Initialise decides, not the order of adding: second is initialised before
    // first, so first ends as the level's proxy.
    Actor* first = host.game.CreateEngineActor(&host.level, "first", "Widget: Screen proxy", "");
    Actor* second = host.game.CreateEngineActor(&host.level, "second", "Widget: Screen proxy", "");
    host.level.AddActor(first, nullptr);
    host.level.AddActor(second, nullptr);
    second->Initialise();
    EXPECT_EQ(host.level.screenProxy, second);
    first->Initialise();
    EXPECT_EQ(host.level.screenProxy, first);
    second->Initialise(); // already initialised: no change
    EXPECT_EQ(host.level.screenProxy, first);
    // Once the current proxy is gone the pointer is null; it does not fall back to second, though
    // that one is still in the level.
    host.level.RemoveActor(first);
    delete first;
    EXPECT_EQ(host.level.screenProxy, nullptr);
}

TEST_F(ScreenProxy, EveryKeyIsTheActors)
{
    for (Form form : {Form::Text, Form::Binary}) {
        ::ScreenProxy proxy("screen", "Widget: Screen proxy", "");
        EntryReader entries(form, {PropertyNode::Vector("Scale", {4.0f, 3.0f, 1.0f})});
        EXPECT_TRUE(proxy.ReadProperty(entries.Reader()));
        EXPECT_EQ(proxy.scale.x, 4.0f);
    }
}

} // namespace CameraTests
