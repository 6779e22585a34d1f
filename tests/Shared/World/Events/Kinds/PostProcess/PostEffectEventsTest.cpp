// The post-process events on the manager registry and the levels' lists of
// active effects, with effects made by a rendering double: install, remove,
// enable and disable, each kind's parameters, and one effect shared by two
// levels' lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Events/Kinds/PostProcess/RadialBlurEvent.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// An effect as the rendering double makes it: its parameters as set.
class NotedEffect : public FullscreenEffect {
public:
    // The count belongs to the caller and must outlive the effect, because the destructor adds to
    // it.
    NotedEffect(const char* name, float made, int* deletedCount) : FullscreenEffect(name), number(made), deleted(deletedCount) {}
    ~NotedEffect() override { ++*deleted; }
    float number;
    std::string parameters;
    int* deleted;
};

// Stands in for the renderer: it logs the names of the effects it makes and turns each parameter
// call into text on the effect itself. Tests can then compare one string that shows both the
// values and the order of the calls.
class EffectRender : public WorldTest::FakeRender {
public:
    FullscreenEffect* CreateFullscreenEffect(const char* name, float number) override
    {
        made.push_back(name);
        // The new effect is handed over to the caller. This class keeps no pointer to it and
        // learns of its end through the deleted count.
        return new NotedEffect(name, number, &deleted);
    }
    void SetEffectColour(FullscreenEffect* e, float r, float g, float b) override
    {
        Note(e, "colour " + Num(r) + " " + Num(g) + " " + Num(b));
    }
    void SetMotionBlurAmount(FullscreenEffect* e, float amount) override { Note(e, "amount " + Num(amount)); }
    void SetWaterWarp(FullscreenEffect* e, uint32_t tint, float phase, float radius) override
    {
        // Splits the tint from the lowest byte up, so 0x030201 reads "1 2 3".
        Note(e, "tint " + std::to_string(tint & 0xFF) + " " + std::to_string((tint >> 8) & 0xFF) + " " +
                    std::to_string((tint >> 16) & 0xFF) + " speeds " + Num(phase) + " " + Num(radius));
    }
    void SetSuckHoleParameters(FullscreenEffect* e, float x, float y, int32_t mode) override
    {
        Note(e, "centre " + Num(x) + " " + Num(y) + " mode " + std::to_string(mode));
    }
    void SetSuckHoleSwitch(FullscreenEffect* e, int32_t on) override { Note(e, "switch " + std::to_string(on)); }

    static std::string Num(float v)
    {
        // %g drops trailing zeros and keeps six significant digits, so 0.25 stays "0.25" and
        // 128/255 becomes "0.501961".
        char text[32];
        std::snprintf(text, sizeof(text), "%g", double(v));
        return text;
    }
    static void Note(FullscreenEffect* e, const std::string& what)
    {
        // The cast is unchecked, so each effect that reaches these setters must be a NotedEffect,
        // including those a test registers by hand.
        auto* noted = static_cast<NotedEffect*>(e);
        noted->parameters += (noted->parameters.empty() ? "" : ", ") + what;
    }

    std::vector<std::string> made;
    int deleted = 0;
};

// Puts the recording renderer in place of the one the yard brings. The render member is declared
// before yard and so is destroyed after it, which keeps its count valid while the yard's level is
// torn down.
class PostEffectEvents : public ::testing::TestWithParam<Format> {
protected:
    PostEffectEvents() : yard(GetParam())
    {
        // The registry is global. It is created only when none exists, and the flag makes the
        // destructor remove only what this fixture created.
        ownRegistry = GetManagerRegistry() == nullptr;
        if (ownRegistry)
            CreateManagerRegistry();
        GetWorldServices().render = &render;
    }
    ~PostEffectEvents() override
    {
        // Puts the yard's own renderer back before the members are destroyed, so the services do
        // not keep a pointer to this fixture's one.
        GetWorldServices().render = &yard.services.render;
        if (ownRegistry)
            DestroyManagerRegistry();
    }
    static ManagerRegistry& Registry() { return *GetManagerRegistry(); }
    NotedEffect* Found(const char* name) { return static_cast<NotedEffect*>(Registry().FindEffect(name, -1)); }

    EffectRender render;
    Yard yard;
    bool ownRegistry = false;
};

INSTANTIATE_TEST_SUITE_P(Formats, PostEffectEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

} // namespace

// Seven events run in one go, each with different keys, and leave five effects. Colours take red
// from the lowest byte: 0x0080FF gives 255, 128 and 0, noted as 1, 0.501961 and 0.
TEST_P(PostEffectEvents, InstallMakesFindsAndListsEachKind)
{
    yard.Load({OnDied({At("PostRB", "target"), At("PostPEB", "target", {LinkKey::Int("C", 0x0080FF)}),
                       At("PostMB", "target", {LinkKey::Int("A", 3), LinkKey::Float("al", 0.25f)}),
                       At("PostWW", "target", {LinkKey::Int("C", 0x030201), LinkKey::Float("rs", 2), LinkKey::Float("ws", 3)}),
                       At("PostSH", "target", {LinkKey::Float("T", 0)}),
                       At("PostSH", "target", {LinkKey::Float("hx", 0.25f), LinkKey::Float("hy", 1), LinkKey::Int("di", 2)}),
                       At("PostGF", "target")})});
    yard.Fire();
    // "Pobb" is never made; the second suck hole is the first one found again.
    EXPECT_EQ(render.made, (std::vector<std::string>{"RadialBlurFullscreenEffect", "PrismEdgedBlurFullscreenEffect",
                                                     "MotionBlurFullscreenEffect", "WaterWarpFullscreenEffect",
                                                     "SuckHoleFullscreenEffect"}));
    EXPECT_EQ(Found("RadialBlurFullscreenEffect")->parameters, "colour 0 0 0");
    EXPECT_EQ(Found("PrismEdgedBlurFullscreenEffect")->parameters, "colour 1 0.501961 0");
    EXPECT_EQ(Found("MotionBlurFullscreenEffect")->parameters, "amount 0.25");  // bit 0 wins over bit 1
    EXPECT_EQ(Found("WaterWarpFullscreenEffect")->parameters, "tint 1 2 3 speeds 2 3");
    NotedEffect* hole = Found("SuckHoleFullscreenEffect");
    EXPECT_FLOAT_EQ(hole->number, 0.01f);
    // Without keys the centre is 320 240. The second event's 0.25 and 1 are fractions of 640 by
    // 480, giving 160 480. Both notes are on one object, since the second event found the first
    // one's effect.
    EXPECT_EQ(hole->parameters, "centre 320 240 mode 1, switch 1, centre 160 480 mode 0, switch 1");
    EXPECT_EQ(Registry().FindEffect("Pobb", -1), nullptr);
    // Five entries for six effect events: listing the suck hole a second time adds no duplicate.
    EXPECT_EQ(yard.level->effectList->Count(), 5u);
    // The level switches its listed effects on for its render.
    yard.level->effectList->EnableAll();
    EXPECT_EQ(hole->GetState(), 1);
}

// A 2 removes. The same event is fired twice on one effect, first while the level does not list it
// and then after it does, so the list alone decides between switching off and deleting.
TEST_P(PostEffectEvents, RemoveSwitchesOffAndDeletesOnlyWhatTheLevelListed)
{
    yard.Load({OnDied({At("PostRB", "target", {LinkKey::Int("A", 2)})})});
    int strangerDeleted = 0;
    auto* stranger = new NotedEffect("RadialBlurFullscreenEffect", 0, &strangerDeleted);
    Registry().AddEffect(stranger);
    // A state other than 0, so that the check below can see the event switch it off.
    stranger->SetState(2);
    yard.Fire();  // not in this level's list: off, and left registered
    EXPECT_EQ(stranger->GetState(), 0);
    EXPECT_EQ(Registry().FindEffect("RadialBlurFullscreenEffect", -1), stranger);
    EXPECT_EQ(strangerDeleted, 0);

    yard.level->effectList->AddUnique(stranger);
    yard.Fire();  // listed: out of the list and the registry, deleted
    EXPECT_EQ(strangerDeleted, 1);
    EXPECT_EQ(Registry().FindEffect("RadialBlurFullscreenEffect", -1), nullptr);
    EXPECT_EQ(yard.level->effectList->Count(), 0u);
}

// "Died" leads to A 4 and then A 1, and turning the actor on leads to A 8. The first pair leaves
// the manager in state 2 and the last puts it in state 1.
TEST_P(PostEffectEvents, EnableAndDisableSetTheStateOfARegistryManager)
{
    yard.Load({OnDied({At("PostGF", "target", {LinkKey::Int("A", 4)}), At("PostGF", "target", {LinkKey::Int("A", 1)})}),
               [] {
                   Tools::LinkBlock off;
                   off.cause = "Turned on";
                   off.events = {At("PostGF", "target", {LinkKey::Int("A", 8)})};
                   return off;
               }()});
    yard.Fire();  // no "Pobb": nothing
    NamedManager pobb("Pobb");
    Registry().AddManager(&pobb);
    yard.Fire();
    EXPECT_EQ(pobb.GetState(), 2);
    yard.Get("self")->TurnOn();
    EXPECT_EQ(pobb.GetState(), 1);
    // A 1 asks for an install, yet this kind makes no effect of its own even then.
    EXPECT_TRUE(render.made.empty());
    // The manager lives on this function's stack, so it has to leave the registry before the
    // function returns.
    Registry().RemoveManager(&pobb);
}

// Applies one event object directly to two levels, without any actor. The effect must live as long
// as at least one list holds it, and be deleted exactly once when the last one goes.
TEST_P(PostEffectEvents, AnEffectSharedByTwoLevelsGoesWithTheLastList)
{
    yard.Load({});
    RadialBlurEvent install;
    // Held by a unique_ptr so that the test can end this level at a chosen moment and check the
    // effect right after.
    auto other = std::make_unique<Level>("other");
    install.Apply(yard.level);
    install.Apply(other.get());
    NotedEffect* blur = Found("RadialBlurFullscreenEffect");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(render.made.size(), 1u);  // the second level found it by name
    EXPECT_TRUE(other->effectList->Contains(blur));

    // Removed from the yard's list: the other level still holds it.
    yard.level->effectList->Remove(blur);
    EXPECT_EQ(render.deleted, 0);
    EXPECT_EQ(Found("RadialBlurFullscreenEffect"), blur);
    // The other level goes: the last list lets go of it.
    other.reset();
    EXPECT_EQ(render.deleted, 1);
    EXPECT_EQ(Registry().FindEffect("RadialBlurFullscreenEffect", -1), nullptr);
}

// An effect marked with KeepForRun is exempt from deletion by the last list. Neither removing it
// from a list nor the end of that list may delete it.
TEST_P(PostEffectEvents, EffectsTheGameKeepsOutliveEveryList)
{
    yard.Load({OnDied({At("PostMB", "target")})});
    int deleted = 0;
    auto* kept = new NotedEffect("MotionBlurFullscreenEffect", 0, &deleted);
    Registry().AddEffect(kept);
    EffectList::KeepForRun(kept);
    yard.Fire();
    // The event found the registered effect by name, so none was made. Without the "al" key the
    // amount is 1.
    EXPECT_TRUE(render.made.empty());
    EXPECT_EQ(kept->parameters, "amount 1");
    {
        EffectList list;
        list.AddUnique(kept);
        EXPECT_TRUE(list.Remove(kept));
    }
    yard.level->effectList->AddUnique(kept);
    EXPECT_EQ(deleted, 0);
    // The game deletes its own at shutdown, before its levels go.
    EffectList::ForgetKept(kept);
    // ForgetKept has also taken the effect out of the level's list, so no list still points to it
    // when it is deleted below.
    EXPECT_EQ(yard.level->effectList->Count(), 0u);
    // Unregistered before the delete, so that the registry is not left holding a dead pointer.
    Registry().RemoveEffect(kept);
    delete kept;
}
