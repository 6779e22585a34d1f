/*
 * Drives the manager registry with managers and effects that write each call they get to a shared
 * log, then compares the log with the expected order. An added entry waits in a pending list until
 * the next Update makes it active, and the passes reach active entries only. The fixture builds a
 * fresh registry and empties the log for each of its tests. Further cases remove, delete or add
 * entries while Update is walking the list, and the last group covers lookup by name and the
 * render target that effects share.
 */
#include "Engine/Core/Managers/ManagerRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Resources/TextureImageServices.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

// Shared by the logging classes below; SetUp empties it, so a test sees only its own calls.
std::vector<std::string> g_log;

class LoggingManager : public NamedManager {
public:
    explicit LoggingManager(const char* name) : NamedManager(name) {}
    // The call is logged before the callback runs, so it is on record even when the callback
    // removes this manager.
    void Update() override { Note("update"); if (onUpdate) onUpdate(); }
    void RenderA() override { Note("A"); }
    void RenderB() override { Note("B"); }
    std::function<void()> onUpdate;

private:
    void Note(const char* what) { g_log.push_back(std::string(GetName()) + "." + what); }
};

// Uses the manager's labels for the hooks that run in the same registry calls: "update", "A" and
// "B". The digits 5, 6 and 7 match the EffectsSlot call that triggers each of the others.
class LoggingEffect : public FullscreenEffect {
public:
    explicit LoggingEffect(const char* name) : FullscreenEffect(name) {}
    void BeginCapture() override { Note("update"); }
    void EndCapture() override { Note("A"); }
    void AfterParticles() override { Note("B"); }
    void Render() override { Note("5"); }
    void RenderLate() override { Note("6"); }
    void AfterBeginCapture() override { Note("7"); }

private:
    void Note(const char* what) { g_log.push_back(std::string(GetName()) + "." + what); }
};

class ManagerRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        g_log.clear();
        CreateManagerRegistry();
        registry = GetManagerRegistry();
    }
    // Runs after the test body has returned, so managers and effects local to a test are destroyed
    // while the registry still exists.
    void TearDown() override { DestroyManagerRegistry(); }
    ManagerRegistry* registry = nullptr;
};

TEST_F(ManagerRegistryTest, FrameRunsPassesInTheLevelsOrder)
{
    LoggingManager m("m");
    LoggingEffect e("e");
    registry->AddManager(&m);
    registry->AddEffect(&e);
    // Pending entries take no part before the update.
    registry->RenderPassA();
    registry->EffectsSlot5();
    EXPECT_TRUE(g_log.empty());

    // These ints only lend their addresses, to give the view a camera and a level that are not
    // null.
    int camera = 0;
    int level = 0;
    registry->SetCurrentView(reinterpret_cast<Camera*>(&camera), reinterpret_cast<Level*>(&level));
    registry->Update();
    registry->EffectsSlot7();
    registry->RenderPassA();
    registry->ClearCurrentView();
    registry->EffectsSlot5();
    registry->RenderPassB();
    registry->ClearCurrentView();
    registry->EffectsSlot6();
    // Effects come before managers in Update, but after them in passes A and B.
    const std::vector<std::string> expected = {"e.update", "m.update", "e.7", "m.A", "e.A", "e.5", "m.B", "e.B", "e.6"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(registry->GetCurrentCamera(), nullptr);
    EXPECT_EQ(registry->GetCurrentLevel(), nullptr);
}

TEST_F(ManagerRegistryTest, EffectAddedAndRemovedBeforeTheUpdateNeverRuns)
{
    LoggingEffect e("e");
    registry->AddEffect(&e);
    // The effect is still pending here, so removal has to search that list as well as the active
    // one.
    registry->RemoveEffect(&e);
    registry->Update();
    registry->EffectsSlot7();
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(registry->ActiveEffectCount(), 0u);
}

TEST_F(ManagerRegistryTest, SameNamesAreToldApartByTypeNumber)
{
    // Type numbers are handed out at construction, so pendingOne, built first, has the lower
    // number although it is added last.
    LoggingManager pendingOne("twin");
    LoggingManager activeOne("twin");
    EXPECT_EQ(activeOne.GetTypeNumber(), pendingOne.GetTypeNumber() + 1);
    registry->AddManager(&activeOne);
    registry->Update();
    registry->AddManager(&pendingOne);
    // -1 accepts any type number. Both twins match by name, and the active one wins over the
    // pending one.
    EXPECT_EQ(registry->FindManager("twin", -1), &activeOne);
    EXPECT_EQ(registry->FindManager("twin", pendingOne.GetTypeNumber()), &pendingOne);
    EXPECT_EQ(registry->FindManager("TWIN", -1), &activeOne);  // in any letter case
    // A matching name is not enough when the type number differs.
    EXPECT_EQ(registry->FindManager("twin", 100000), nullptr);

    LoggingEffect active("blur");
    registry->AddEffect(&active);
    registry->Update();
    LoggingEffect effect("glow");
    registry->AddEffect(&effect);
    EXPECT_EQ(registry->FindEffect("glow", -1), &effect);  // found while pending, past the active one
    EXPECT_EQ(registry->FindEffect("blur", -1), &active);
}

TEST_F(ManagerRegistryTest, RemovingAnUnknownManagerChangesNothing)
{
    LoggingManager a("a");
    LoggingManager stranger("s");
    registry->AddManager(&a);
    registry->Update();
    registry->RemoveManager(&stranger);
    registry->RemoveManager(nullptr);
    EXPECT_EQ(registry->ActiveManagerCount(), 1u);
    // A null manager must not reach the active list, or the count after this Update would be 2.
    registry->AddManager(nullptr);
    registry->Update();
    EXPECT_EQ(registry->ActiveManagerCount(), 1u);
}

TEST_F(ManagerRegistryTest, ManagerRemovedOrDeletedDuringTheWalkIsNotCalledAgain)
{
    LoggingManager first("first");
    LoggingManager second("second");
    // Held by pointer so that the callback can destroy it in the middle of the walk.
    auto doomed = std::make_unique<LoggingManager>("doomed");
    LoggingManager last("last");
    for (NamedManager* m : {static_cast<NamedManager*>(&first), static_cast<NamedManager*>(&second),
                            static_cast<NamedManager*>(doomed.get()), static_cast<NamedManager*>(&last)})
        registry->AddManager(m);
    // Runs while Update is calling first, the head of the list. It removes the current entry and
    // the two that follow, so the walk must neither skip last nor touch the deleted object.
    first.onUpdate = [&] {
        registry->RemoveManager(&first);  // itself
        registry->RemoveManager(&second);
        doomed.reset();                   // removes itself as it goes
    };
    registry->Update();
    const std::vector<std::string> expected = {"first.update", "last.update"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(registry->ActiveManagerCount(), 1u);
    g_log.clear();
    registry->RenderPassA();
    EXPECT_EQ(g_log, std::vector<std::string>{"last.A"});
}

TEST_F(ManagerRegistryTest, DestroyedEntriesLeaveEveryList)
{
    auto active = std::make_unique<LoggingManager>("active");
    auto pending = std::make_unique<LoggingEffect>("pending");
    registry->AddManager(active.get());
    registry->Update();
    registry->AddEffect(pending.get());
    // Drops the "active.update" entry logged by the Update above, so that the log shows only calls
    // made after the destruction.
    g_log.clear();
    // No Remove call is made: the destructors have to take the entries out of the active and the
    // pending list.
    active.reset();
    pending.reset();
    EXPECT_EQ(registry->FindManager("active", -1), nullptr);
    EXPECT_EQ(registry->FindEffect("pending", -1), nullptr);
    registry->Update();
    registry->RenderPassB();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ManagerRegistryTest, EntriesAddedDuringAWalkWaitInThePendingList)
{
    LoggingManager adder("adder");
    LoggingManager late("late");
    // late joins the pending list while the active list is being walked, so its first update comes
    // with the next Update.
    adder.onUpdate = [&] { registry->AddManager(&late); };
    registry->AddManager(&adder);
    registry->Update();
    EXPECT_EQ(g_log, std::vector<std::string>{"adder.update"});
    // Otherwise the second Update would add late again.
    adder.onUpdate = nullptr;
    registry->Update();
    EXPECT_EQ(registry->ActiveManagerCount(), 2u);
}

TEST(NamedManager, ObjectsStateAndFilter)
{
    NamedManager m("objects");
    int a = 0;
    int b = 0;
    m.AddObject(&a);
    m.AddObject(&b);
    m.AddObject(&a);
    // a was added twice, yet one removal leaves only b.
    m.RemoveObject(&a);
    ASSERT_EQ(m.GetObjects().Count(), 1u);
    EXPECT_EQ(m.GetObjects()[0], &b);
    EXPECT_EQ(m.GetState(), 0);
    m.SetState(2);
    EXPECT_EQ(m.GetState(), 2);
    EXPECT_EQ(m.GetFilter(), nullptr);
}

// Counts the render targets asked for and keeps the last description; the image functions do
// nothing.
class CountingTextureServices : public TextureImageServices {
public:
    size_t ImageRecordSize() const override { return 1; }
    TextureImage* ConstructImage(void*, const char*) override { return nullptr; }
    void RegisterImage(TextureImage*) override {}
    void ReleaseImage(TextureImage*) override {}
    void FreeImage(TextureImage*) override {}
    TextureImage* CreateRenderTarget(int32_t format, int32_t width, int32_t height) override
    {
        ++targets;
        description = {format, width, height};
        // The address serves as a handle that is not null; there is no real image behind it.
        return reinterpret_cast<TextureImage*>(&storage);
    }
    int targets = 0;
    std::vector<int32_t> description;
    int storage = 0;
};

TEST(FullscreenEffect, SharedTargetIsMadeOnceFor512By512Format42)
{
    // The services that made another test's target are gone with it.
    ForgetSharedEffectTarget();
    TextureImageServices::Install(nullptr);
    // Constructing an effect is what asks for the shared target. Without services none is made,
    // and first can still create it later.
    LoggingEffect withoutServices("none");
    EXPECT_EQ(GetSharedEffectTarget(), nullptr);

    CountingTextureServices services;
    TextureImageServices::Install(&services);
    LoggingEffect first("first");
    LoggingEffect second("second");
    // The installed pointer is global, so it is cleared before the local services go out of scope.
    TextureImageServices::Install(nullptr);
    // second finds the target that first made and asks for no other.
    EXPECT_EQ(services.targets, 1);
    EXPECT_EQ(services.description, (std::vector<int32_t>{42, 512, 512}));
    EXPECT_NE(GetSharedEffectTarget(), nullptr);
    ForgetSharedEffectTarget();  // it lives in these services
}

} // namespace

TEST_F(ManagerRegistryTest, NamesAreFoundInAnyLetterCase)
{
    LoggingEffect effect("RadialBlurFullscreenEffect");
    LoggingManager manager("ShimmerEffect");
    registry->AddEffect(&effect);
    registry->AddManager(&manager);
    EXPECT_EQ(registry->FindEffect("radialblurFULLSCREENeffect", -1), &effect);
    EXPECT_EQ(registry->FindManager("SHIMMEREFFECT", manager.GetTypeNumber()), &manager);
    // The whole name has to match; a leading part of it finds nothing.
    EXPECT_EQ(registry->FindEffect("RadialBlur", -1), nullptr);
    // Moves both entries to the active list, so the next lookup checks that letter case is ignored
    // there too.
    registry->Update();
    EXPECT_EQ(registry->FindEffect("RADIALBLURFULLSCREENEFFECT", -1), &effect);
}
