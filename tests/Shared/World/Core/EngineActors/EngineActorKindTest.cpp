// The engine's actor kinds by type key; the Deity's world settings, the
// camera actor, the pickup and a level's default camera and listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/Deity.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/EngineActors/Pickup.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Regions/BoxRegion.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"
#include "Shared/World/Simulation/Regions/CylinderRegion.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Regions/Region.h"
#include "Shared/World/Simulation/Cameras/ScreenProxy.h"
#include "Shared/World/Simulation/Regions/SphereRegion.h"
#include "Shared/World/Simulation/Regions/SplitRegion.h"
#include "Shared/World/Simulation/WorldActors/SpringManager.h"
#include "Shared/World/Simulation/WorldActors/VideoActor.h"
#include "Shared/World/Simulation/WorldActors/Water.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// Fixture for the tests that build actors. Members are built in declaration order and destroyed in
// reverse, so the services and behaviours are in place before the game is made and outlive it.
class EngineKinds : public ::testing::Test {
protected:
    // Passes no level and a fixed name and mesh, and takes ownership of the result. When the
    // factory refuses a key, the pointer is empty and compares equal to nullptr.
    std::unique_ptr<Actor> Make(const char* key)
    {
        return std::unique_ptr<Actor>(game.CreateEngineActor(nullptr, "made", key, "mesh.geo"));
    }
    ServicesScope services;
    BehaviourScope behaviour;
    TestGame game;
};

std::string Upper(std::string text)
{
    // The cast comes first because toupper is undefined for a negative char, which a byte above
    // 127 can be where char is signed.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST_F(EngineKinds, TheTableIsSortedAndEveryRowMakesItsClass)
{
    const EngineActorKindRow* rows = EngineActorKind::Table();
    // Strictly less for each neighbouring pair: this also rules out two rows that differ only in
    // case. FindEngineActorKind searches by halves and relies on this order.
    for (int32_t i = 1; i < EngineActorKind::kRowCount; ++i)
        EXPECT_LT(CompareNoCase(rows[i - 1].name, rows[i].name), 0) << rows[i].name;

    struct Case {
        const char* key;
        const ClassInfo* classInfo;
        uint32_t category;
    };
    // Several keys share one class, so the category is what tells some rows apart: Pickup and
    // Platform are both checked as Actor, but only Pickup is takeable. Categories are compared for
    // equality, so an extra bit would fail.
    const Case cases[] = {
        {"Actor", &Actor::s_classInfo, 0},
        {"Bouncer", &Actor::s_classInfo, 0},
        {"BoxRegion", &BoxRegion::s_classInfo, Actor::kCategoryVolume},
        {"CameraAttractor", &CameraAttractorBase::s_classInfo, 0},
        {"CameraCircle", &CameraAttractorBase::s_classInfo, 0},
        {"CameraPath", &CameraAttractorBase::s_classInfo, 0},
        {"CameraVector", &CameraAttractorBase::s_classInfo, 0},
        {"CylinderRegion", &CylinderRegion::s_classInfo, Actor::kCategoryVolume},
        {"Deity", &Deity::s_classInfo, 0},
        {"Dynamic Light Directional", &Light::s_classInfo, Actor::kCategoryLight},
        {"Dynamic Light Point", &Light::s_classInfo, Actor::kCategoryLight},
        {"Object", &Actor::s_classInfo, 0},
        {"Pickup", &Actor::s_classInfo, Actor::kCategoryTakeable},
        {"Platform", &Actor::s_classInfo, 0},
        {"SphereRegion", &SphereRegion::s_classInfo, Actor::kCategoryVolume},
        {"SplitRegion", &SplitRegion::s_classInfo, Actor::kCategoryVolume},
        {"Spring Manager", &SpringManager::s_classInfo, 0x400},
        {"Static Light Accent", &Light::s_classInfo, Actor::kCategoryLight},
        {"Static Light Ambient", &Light::s_classInfo, Actor::kCategoryLight},
        {"Static Light Point", &Light::s_classInfo, Actor::kCategoryLight},
        {"Static Light Sun", &Light::s_classInfo, Actor::kCategoryLight},
        {"Video", &VideoActor::s_classInfo, 0},
        {"Water", &Water::s_classInfo, 0},
        {"Widget", &FakeWidget::s_classInfo, 0},  // the screen layer's
        {"Widget: Screen proxy", &ScreenProxy::s_classInfo, 0},
    };
    // A row added to the table needs a case above; the count stops the test here until it has one.
    ASSERT_EQ(std::size(cases), size_t(EngineActorKind::kRowCount));
    for (const Case& c : cases) {
        // Each key is tried as spelled and in capitals, so "Water" and "WATER" must both make a
        // Water. The type key is expected back in the caller's spelling, not the row's.
        for (const std::string& key : {std::string(c.key), Upper(c.key)}) {
            SCOPED_TRACE(key);
            std::unique_ptr<Actor> actor = Make(key.c_str());
            // An assertion rather than an expectation, since the checks below dereference the
            // actor.
            ASSERT_NE(actor, nullptr);
            EXPECT_TRUE(IsKindOf(c.classInfo, actor->GetClassInfo()));
            EXPECT_EQ(actor->category, c.category);
            EXPECT_STREQ(actor->GetName(), "made");
            EXPECT_STREQ(actor->GetTypeKey(), key.c_str());  // kept as made
        }
    }
    // The Deity is built without its mesh file.
    EXPECT_STREQ(Make("deity")->GetMeshFile(), "");
    // The temporary actor lives to the end of the full expression, so its mesh name can still be
    // read by the comparison. A pointer kept for later would outlast the actor.
    EXPECT_STREQ(Make("object")->GetMeshFile(), "mesh.geo");
}

TEST_F(EngineKinds, KindsOfLightsAndRegions)
{
    struct Case {
        const char* key;
        uint32_t kind;
    };
    // In these rows the static keys have bit 1 set and the dynamic keys bit 2, with one more bit
    // for the sort of light: a static point is 4 + 1 = 5, a dynamic point 4 + 2 = 6, a dynamic
    // directional 128 + 2 = 130.
    const Case lights[] = {
        {"Static Light Point", 5},       {"Dynamic Light Point", 6},   {"Static Light Sun", 9},
        {"Static Light Ambient", 33},    {"Static Light Accent", 65},  {"Dynamic Light Directional", 130},
    };
    for (const Case& c : lights) {
        std::unique_ptr<Actor> light = Make(c.key);
        // The cast is unchecked and is right only for keys whose row makes a Light, which the
        // table test above confirms for these six.
        EXPECT_EQ(static_cast<Light*>(light.get())->GetKind(), c.kind) << c.key;
    }
    EXPECT_EQ(static_cast<Region*>(Make("BoxRegion").get())->shape, Region::kBox);
    EXPECT_EQ(static_cast<Region*>(Make("CylinderRegion").get())->shape, Region::kCylinder);
    EXPECT_EQ(Make("Pickup")->touchMask, Actor::kCategoryPlayer);  // players touch it
    // AsDeity works as a checked cast: an actor of another class gives null.
    EXPECT_EQ(AsDeity(Make("Widget").get()), nullptr);
    // Widgets are the screen layer's: without it there are none.
    GetWorldServices().screen = nullptr;
    // The service is cleared last because the AsDeity check above still makes a Widget through it.
    EXPECT_EQ(Make("Widget"), nullptr);
}

TEST_F(EngineKinds, UnknownKeysGiveNothing)
{
    // Near misses for the search: "A" sorts before the first row and "Zebra" after the last,
    // "Portal" falls between two rows, "Actors" is one letter too long, and "Widget:" lies between
    // "Widget" and "Widget: Screen proxy".
    for (const char* key : {"", "Widget:", "Portal", "Actors", "Zebra", "A"})
        EXPECT_EQ(Make(key), nullptr) << key;
    // A null key is accepted and treated like an unknown one.
    EXPECT_EQ(game.CreateEngineActor(nullptr, "made", nullptr, nullptr), nullptr);
    Level* level = game.CreateLevel("top");
    // With a level pushed, the portal key is tried again, so the lack of a level cannot be what
    // makes it fail.
    game.PushLevel(level, 0, 0);
    EXPECT_EQ(Make("portal"), nullptr);  // the portal manager has no implementation
    // The std::string on the right makes this a comparison of text and not of pointers.
    EXPECT_EQ(FindEngineActorKind("Water", EngineActorKind::Table(), EngineActorKind::kRowCount)->name,
              std::string("Water"));
}

// The table is searched by halves, ignoring case: a name that falls
// between two rows, or an empty table, finds none.
TEST(EngineActorKinds, TheTableIsSearchedIgnoringCase)
{
    // A null row means that no match is expected. "Vid" and "Spring" are beginnings of real names,
    // so they check that a partial match is not enough.
    const struct {
        const char* name;
        const char* row;
    } cases[] = {
        {"water", "Water"},       {"WIDGET: SCREEN PROXY", "Widget: Screen proxy"},
        {"actor", "Actor"},       {"Static Light Ambient", "Static Light Ambient"},
        {"Vid", nullptr},         {"Widget:", nullptr},
        {"Spring", nullptr},      {"", nullptr},
    };
    // The literal pins the table's size, so adding or removing a row means changing this number as
    // well as the case list in the table test.
    ASSERT_EQ(EngineActorKind::kRowCount, 25);
    for (const auto& c : cases) {
        const EngineActorKindRow* row = FindEngineActorKind(c.name, EngineActorKind::Table(), EngineActorKind::kRowCount);
        if (c.row == nullptr) {
            EXPECT_EQ(row, nullptr) << c.name;
            // Moves on before the name check, which would dereference the null row.
            continue;
        }
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_STREQ(row->name, c.row);
    }
    // The name is in the table, but the count passed in bounds the search, so zero rows find
    // nothing.
    EXPECT_EQ(FindEngineActorKind("Water", EngineActorKind::Table(), 0), nullptr);
}

TEST_F(EngineKinds, AScreenProxyBecomesItsLevelsProxy)
{
    Level level("screen");
    // Being created for a level does not add the actor to it; AddActor below does that.
    Actor* proxy = game.CreateEngineActor(&level, "proxy", "Widget: Screen proxy", "");
    level.AddActor(proxy, nullptr);
    // Adding the proxy is not enough: the level learns of it only when Initialise runs.
    EXPECT_EQ(level.screenProxy, nullptr);
    proxy->Initialise();
    EXPECT_EQ(level.screenProxy, proxy);
    // Once removed, the actor is the test's to delete. The check after it requires that the level
    // no longer points at the deleted proxy.
    level.RemoveActor(proxy);
    delete proxy;
    EXPECT_EQ(level.screenProxy, nullptr);
}

TEST_F(EngineKinds, TheDeitysKeys)
{
    // Pairs one property with a check of the settings it should change.
    struct Case {
        PropertyNode entry;
        std::function<void(const WorldSettings&)> check;
    };
    // Gravity entries are multiples of 9.8: 0.5 becomes 4.9 and 2 becomes 19.6. For fGY, -1 gives
    // -9.8, which is also the default, so it is the 0 entry that shows the key replacing the
    // default.
    const Case cases[] = {
        {PropertyNode::Float("fGY", -1.0f), [](const WorldSettings& w) { EXPECT_FLOAT_EQ(w.gravity.y, -9.8f); }},
        {PropertyNode::Float("fGY", 0.0f), [](const WorldSettings& w) { EXPECT_EQ(w.gravity.y, 0.0f); }},
        {PropertyNode::Float("fGX", 0.5f), [](const WorldSettings& w) { EXPECT_FLOAT_EQ(w.gravity.x, 4.9f); }},
        {PropertyNode::Float("fGZ", 2.0f), [](const WorldSettings& w) { EXPECT_FLOAT_EQ(w.gravity.z, 19.6f); }},
        {PropertyNode::Float("fWF", 0.25f), [](const WorldSettings& w) { EXPECT_EQ(w.surfaceFriction, 0.25f); }},
        {PropertyNode::Float("fWE", 0.75f), [](const WorldSettings& w) { EXPECT_EQ(w.surfaceElasticity, 0.75f); }},
        {PropertyNode::Int("iTyp", 3), [](const WorldSettings& w) { EXPECT_EQ(w.flags, 3u); }},
        {PropertyNode::Int("iSt", 9), [](const WorldSettings& w) { EXPECT_EQ(w.flags2, 9u); }},
        {PropertyNode::Text("sNa1", "first"), [](const WorldSettings& w) { EXPECT_STREQ(w.firstName.CStr(), "first"); }},
        {PropertyNode::Text("sNa2", "second"),
         [](const WorldSettings& w) { EXPECT_STREQ(w.secondName.CStr(), "second"); }},
        {PropertyNode::Int("iId1", 11), [](const WorldSettings& w) { EXPECT_EQ(w.firstId, 11); }},
        {PropertyNode::Int("iId2", 12), [](const WorldSettings& w) { EXPECT_EQ(w.secondId, 12); }},
        {PropertyNode::Text("sPGF", "perf.txt"),
         [](const WorldSettings& w) { EXPECT_STREQ(w.performanceFile.CStr(), "perf.txt"); }},
        {PropertyNode::Float("c_a", 1.5f), [](const WorldSettings& w) { EXPECT_EQ(w.c_a, 1.5f); }},
        {PropertyNode::Float("c_b", 2.5f), [](const WorldSettings& w) { EXPECT_EQ(w.c_b, 2.5f); }},
    };
    // Each key is read from both the text and the binary form, which must give the same settings.
    for (Form form : {Form::Text, Form::Binary}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormName(form)) + " " + c.entry.Key());
            // A new Deity for each case, so a value left by an earlier key cannot satisfy the
            // check.
            Deity deity("god", "Deity", "");
            EntryReader reader(form, c.entry);
            // True means the key was recognised and consumed.
            EXPECT_TRUE(deity.ReadProperty(reader.Reader()));
            c.check(deity.settings);
        }
    }
    Deity deity("god", "Deity", "");
    // An untouched Deity shows the defaults that hold when a file omits these keys.
    EXPECT_EQ(deity.settings.words[0], -1);
    EXPECT_EQ(deity.settings.gravity.y, -9.8f);
    EntryReader fog(Form::Text, PropertyNode::Float("f_ed", 80.0f));
    EXPECT_TRUE(deity.ReadProperty(fog.Reader()));
    // Fog keys go to the fog object rather than the settings. The cast holds only because the fog
    // behind this pointer is the test's FakeFog.
    EXPECT_EQ(reinterpret_cast<FakeFog*>(deity.fog)->values["f_ed"], 80.0f);
    EntryReader actorKey(Form::Text, PropertyNode::Vector("Pos", {1, 2, 3}));
    // Ordinary actor keys still work on a Deity: Pos sets its position.
    EXPECT_TRUE(deity.ReadProperty(actorKey.Reader()));
    EXPECT_EQ(deity.position.y, 2.0f);
    EntryReader unknown(Form::Text, PropertyNode::Int("Wibble", 1));
    // A key that nothing recognises is reported as false.
    EXPECT_FALSE(deity.ReadProperty(unknown.Reader()));
}

TEST_F(EngineKinds, ALevelTakesItsDeitysSettingsWhenLoaded)
{
    TestSupport::TempDir dir;
    // Names that start with "$/" resolve under this directory, so "$/levels/godly.atr" is the file
    // written below as "levels/godly.atr".
    game.SetDataPath(dir.Path().c_str());
    Tools::ActorTypeDescription levelType;
    levelType.name = "$/levels/godly.atr";
    // The load follows a chain: the level type lists an instance file, its one actor names the
    // deity type, and that type's code is the key that picks the Deity kind. Each file must exist
    // before LoadSync.
    levelType.instances = {"$/levels/godly.ati"};
    dir.Write("levels/godly.atr", Tools::ActorTypeText({levelType}));
    Tools::ActorTypeDescription deityType;
    deityType.name = "$/types/deity.atr";
    deityType.code = "Deity";
    dir.Write("types/deity.atr", Tools::ActorTypeText({deityType}));
    Tools::InstanceFileWriter writer;
    Tools::InstanceActor deity;
    deity.type = "$/types/deity.atr";
    // Covers each route a property can take: the actor's own name, the world settings, and f_t for
    // the fog.
    deity.properties = {PropertyNode::Text("Name", "god"), PropertyNode::Int("iTyp", 3),
                        PropertyNode::Float("fGY", -2.0f), PropertyNode::Text("sNa2", "heaven"),
                        PropertyNode::Float("f_t", 0.5f)};
    writer.Actor(deity);
    dir.Write("levels/godly.ati", writer.Binary());

    Level level("$/levels/godly.atr");
    level.LoadSync("$/levels/godly.atr");
    Actor* god = level.FindActorByName("god");
    // An assertion, as god is dereferenced below; it covers both a missing actor and one of the
    // wrong class.
    ASSERT_NE(AsDeity(god), nullptr);
    EXPECT_EQ(level.GetDeity(), god);
    EXPECT_TRUE(god->stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_EQ(level.worldSettings.flags, 3u);
    // The -2 in the file times 9.8.
    EXPECT_FLOAT_EQ(level.worldSettings.gravity.y, -19.6f);
    EXPECT_STREQ(level.worldSettings.secondName.CStr(), "heaven");
    const std::vector<std::string>& fog = services.simulation.fogLog;
    // The level must copy the Deity's fog as well as its settings. The log entry is matched as
    // exact text, so the six decimals matter.
    EXPECT_NE(std::find(fog.begin(), fog.end(), "copy f_t 0.500000"), fog.end());
    // Flag word 3: pad input, and a default camera and listener.
    EXPECT_EQ(level.GetCameraCount(), 1);
    EXPECT_EQ(level.GetListenerCount(), 1);

    // Without a Deity the level keeps flag word 1.
    Level plain("$/levels/plain.atr");
    Tools::ActorTypeDescription plainType;
    plainType.name = "$/levels/plain.atr";
    dir.Write("levels/plain.atr", Tools::ActorTypeText({plainType}));
    plain.LoadSync("$/levels/plain.atr");
    // Compared with the 3 above, only bit 2 is gone, and with it the default camera.
    EXPECT_EQ(plain.worldSettings.flags, 1u);
    EXPECT_EQ(plain.worldSettings.flags2, 0u);
    EXPECT_EQ(plain.GetCameraCount(), 0);
}

TEST_F(EngineKinds, TheCameraActor)
{
    Camera camera("eye", "Camera", "");
    CameraView* view = &camera.view;
    float nearPlane, farPlane, fov;
    view->GetClipPlanes(&nearPlane, &farPlane);
    view->GetFieldOfView(&fov);
    EXPECT_EQ(nearPlane, 0.1f);
    EXPECT_EQ(farPlane, 2000.0f);
    // 75 degrees in radians, about 1.309.
    EXPECT_FLOAT_EQ(fov, 75.0f * 0.017453292f);
    EXPECT_EQ(camera.category, Actor::kCategoryCamera);
    EXPECT_EQ(camera.timeClass, 1);
    EXPECT_TRUE(camera.stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_EQ(camera.GetFadeDistance(), 1.0f);
    camera.fadeOff = 1;
    EXPECT_EQ(camera.GetFadeDistance(), 0.0f);
    camera.fadeOff = 0;
    // The scale is static and shared by all cameras, so it is set back to 1 below for whatever
    // runs next. At zero the distance becomes very large rather than zero, unlike with fadeOff.
    Camera::SetFadeDistanceScale(0.0f);
    EXPECT_EQ(camera.GetFadeDistance(), 1e8f);
    Camera::SetFadeDistanceScale(1.0f);

    // The transform follows the orientation and position, without scale.
    camera.SetScale(3.0f, 3.0f, 3.0f);
    camera.SetPosition(Vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(camera.GetView(), view);
    Vec3 at;
    view->GetPosition(&at);
    EXPECT_EQ(at.z, 3.0f);
    // The actor was scaled by 3, so a 1 here shows that the scale was left out of the matrix.
    EXPECT_EQ(camera.worldMatrix.m[0][0], 1.0f);
    Matrix toWorld;
    camera.GetCameraToWorld(toWorld);
    // Row 3 holds the translation, so its second entry is the y position of 2.
    EXPECT_EQ(toWorld.m[3][1], 2.0f);

    // A shake offsets the point faced during one pass.
    auto facing = [&](const Vec3& target) {
        // Rewrites the shared "at" on each call, so callers must read the position again if they
        // need it afterwards.
        view->GetPosition(&at);
        Matrix axes;
        view->GetOrientation(&axes);
        // Row 2 of the orientation is the forward axis. It is compared with the unit vector from
        // the view to the target, allowing a summed difference below 1e-4. The target must not be
        // at the view's own position, which would leave no direction.
        Vec3 direction{axes.m[2][0], axes.m[2][1], axes.m[2][2]};
        Vec3 expected = target - at;
        expected.Normalize();
        return std::fabs(direction.x - expected.x) + std::fabs(direction.y - expected.y) +
                   std::fabs(direction.z - expected.z) <
               1e-4f;
    };
    // The shake must be added before FaceTowards to affect it. The camera is not yet turned, so
    // 0.5 in x moves the faced point from (0, 0, 10) to (0.5, 0, 10).
    camera.AddShake(0.5f, 0.0f);
    camera.FaceTowards(Vec3{0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(facing(Vec3{0.5f, 0.0f, 10.0f}));
    // Drops the shake, so that the same call now faces the true target.
    camera.ResetOffset();
    camera.FaceTowards(Vec3{0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(facing(Vec3{0.0f, 0.0f, 10.0f}));
    // Takes the position and then the point to face, and must update both the actor and its view.
    camera.Place(Vec3{0.0f, 5.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f});
    EXPECT_EQ(camera.position.y, 5.0f);
    view->GetPosition(&at);
    EXPECT_EQ(at.y, 5.0f);
    EXPECT_TRUE(facing(Vec3{0.0f, 0.0f, 1.0f}));

    // The shake is in the camera's frame: turned a quarter about Y, its x
    // offset lies along the world's z axis.
    camera.SetScale(1.0f, 1.0f, 1.0f);
    camera.SetRotationEuler(Vec3{0.0f, 1.5707963f, 0.0f});
    camera.AddShake(1.0f, 0.0f);
    EXPECT_NEAR(camera.lookOffset.x, 0.0f, 1e-3f);
    // Only the size is checked, so either direction along z passes.
    EXPECT_NEAR(std::fabs(camera.lookOffset.z), 1.0f, 1e-3f);
    // A shake changes where the camera looks, not where it stands.
    view->GetPosition(&at);
    EXPECT_EQ(at.y, 5.0f);
}

TEST_F(EngineKinds, TheDefaultCameraAndListenerLookAtTheScreenProxy)
{
    Level level("proxied");
    Actor* proxy = game.CreateEngineActor(&level, "proxy", "Widget: Screen proxy", "");
    proxy->SetScale(2.0f, 1.0f, 1.0f);
    proxy->SetPosition(Vec3{0.0f, 1.0f, 0.0f});
    // Initialising is what registers the proxy with the level, so it must come before
    // CreateDefaultCamera, which reads level.screenProxy.
    Level::AddAndInitialiseActor(&level, proxy, nullptr);
    ASSERT_EQ(level.screenProxy, proxy);
    Camera* camera = static_cast<Camera*>(level.CreateDefaultCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(level.GetCameraCount(), 1);
    float nearPlane, farPlane, fov;
    camera->view.GetClipPlanes(&nearPlane, &farPlane);
    camera->view.GetFieldOfView(&fov);
    // With a proxy the clip planes are 1 and 50 instead of the camera's own 0.1 and 2000.
    EXPECT_EQ(farPlane, 50.0f);
    EXPECT_EQ(nearPlane, 1.0f);
    // 0.05 is 1 / 20, one unit seen from 20 units away; doubling the half angle gives about 0.0999
    // radians.
    EXPECT_NEAR(fov, 2.0f * std::atan(0.05f), 1e-4f);
    int32_t left, top, right, bottom;
    camera->view.GetViewport(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 640);
    EXPECT_EQ(bottom, 480);
    EXPECT_NEAR(camera->position.z, 20.0f, 1e-4f);  // 20 units in front of the proxy
    float pitch, yaw;
    camera->view.GetForwardAngles(&pitch, &yaw);
    EXPECT_NEAR(pitch, 0.0f, 1e-4f) << "level with the proxy, looking back along z";
    // A half turn may come out as plus or minus pi, so the sign is dropped.
    EXPECT_NEAR(std::fabs(yaw), 3.14159265f, 1e-3f);
    EXPECT_EQ(camera->fadeFactor, 10000.0f);

    Actor* listener = level.CreateListener();
    ASSERT_NE(listener, nullptr);
    // The listener takes its height from the proxy at y = 1.
    EXPECT_EQ(listener->position.y, 1.0f);
    EXPECT_EQ(level.GetListener(0), listener);

    // Without a proxy the camera keeps its usual far plane, while the fade factor is the same in
    // both cases.
    Level bare("bare");
    Camera* plain = static_cast<Camera*>(bare.CreateDefaultCamera());
    plain->view.GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(farPlane, 2000.0f);
    EXPECT_EQ(plain->fadeFactor, 10000.0f);
}
