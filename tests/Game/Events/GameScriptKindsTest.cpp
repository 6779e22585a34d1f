// The game's script kinds: the event and cause names in their order with
// their ids, the order between the game's and the engine's factories, and
// the six game causes' keys and tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Causes/AlarmboxChangedCause.h"
#include "Game/Events/Causes/AlertChangeCause.h"
#include "Game/Events/Causes/ArrivedAtObjectCause.h"
#include "Game/Events/Causes/KavanGoesUnderwaterCause.h"
#include "Game/Events/Causes/StateChangedCause.h"
#include "Game/Events/Causes/TargetAcquiredCause.h"
#include "Game/Events/GameCauseFactory.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/AI/EnemyAIRemoveBodyPartEvent.h"
#include "Game/Events/Kinds/AI/SetAIMarkerEvent.h"
#include "Game/Events/Kinds/AI/SetAlertLevelEvent.h"
#include "Game/Events/Kinds/AI/ShootObjectEvent.h"
#include "Game/Events/Kinds/AI/SwarmBoreParticleEvent.h"
#include "Game/Events/Kinds/FrontEnd/DMGMEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEInGameEvent.h"
#include "Game/Events/Kinds/FrontEnd/FESMPEvent.h"
#include "Game/Events/Kinds/FrontEnd/FESaveWeaponStateEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEStartLoadedGameEvent.h"
#include "Game/Events/Kinds/FrontEnd/FETIEvent.h"
#include "Game/Events/Kinds/FrontEnd/FEVCCEvent.h"
#include "Game/Events/Kinds/FrontEnd/QuitSinglePlayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/ResetSinglePlayerHealthEvent.h"
#include "Game/Events/Kinds/FrontEnd/StartSinglePlayerEvent.h"
#include "Game/Events/Kinds/FrontEnd/XBOXDASHEvent.h"
#include "Game/Events/Kinds/Screen/DMTEvent.h"
#include "Game/Events/Kinds/Screen/EndCinemaEvent.h"
#include "Game/Events/Kinds/Screen/FlashPlayerViewEvent.h"
#include "Game/Events/Kinds/Screen/GameDisplayMessageEvent.h"
#include "Game/Events/Kinds/Screen/StartCinemaEvent.h"
#include "Game/Events/Kinds/Screen/SurpressDeathcamEvent.h"
#include "Game/Events/Kinds/Screen/WaterFogEvent.h"
#include "Game/Events/Kinds/Weapons/KavanSpawnParticleEvent.h"
#include "Game/Events/Kinds/Weapons/LightFlashEvent.h"
#include "Game/Events/Kinds/Weapons/WarclubHitBackEvent.h"
#include "Game/Events/Kinds/Weapons/WarclubHitFrontEvent.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Script/Event.h"
#include "tools/ActorTypeWriter.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// One expected factory row. Both the event and the cause tables are checked against arrays of
// these, by position as well as by name and id, so the order of the rows is part of what is
// tested.
struct NamedId {
    const char* name;
    int32_t id;
};

// The 58 event rows in table order. The ids are neither sorted nor unique: 88 belongs to both
// SetAIMarker and SetAlertLevel, 13 stands among ids of 81 and up, and 84 and 93 have no row.
// Other tests rely on this, so a new row must go where the factory has it, not where its id would
// sort.
const NamedId kEvents[] = {
    {"SetEnemyTurretType", 81}, {"Change State", 82}, {"SetPathFollowMode", 83}, {"OpenCloseDoor", 85},
    {"LockUnlockDoor", 86}, {"GotoObject", 87}, {"SetAIMarker", 88}, {"SetAlertLevel", 88}, {"ShootObject", 89},
    {"SetFollowTarget", 90}, {"MakeAISound", 91}, {"EnemyAIFireWeapon", 92}, {"EnemyAIDropWeapon", 94},
    {"EnemyAIPickUpWeapon", 95}, {"EnemyAIWantsCover", 96}, {"FlashPlayerView", 97}, {"LightFlash", 98},
    {"AlarmBoxSet", 99}, {"StackMngr", 100}, {"EnemyAIAlwaysRun", 101}, {"WarclubHitFront", 102}, {"Nuke", 124},
    {"Stick", 129}, {"WarclubHitBack", 103}, {"EnemyAIAlwaysDetectPlayer", 104}, {"Turret", 105},
    {"CreateStickyMesh", 106}, {"TechWeaponCollide", 119}, {"KavanSpawnParticle", 111}, {"FE:TI", 107},
    {"FE:VCC", 108}, {"FE:SMP", 109}, {"EnemyAIInvul", 110}, {"EnemyAIJabber", 112}, {"DM:T", 113},
    {"EnemyAIIgnoreTargets", 114}, {"StartCinema", 115}, {"EndCinema", 116}, {"DecrementAmmo", 117},
    {"WaterFog", 118}, {"EnemyAIRemoveBodyPart", 120}, {"EnemyAIAlwaysWalk", 121}, {"EnemyAIAIAvoid", 122},
    {"EnemyAISetLeash", 123}, {"LoadingScreen", 125}, {"DM:GM", 126}, {"XBOX:DASH", 127}, {"FE:InGame", 128},
    {"Display message", 13}, {"QuitSinglePlayer", 131}, {"StartSinglePlayer", 130},
    {"ResetSinglePlayerHealth", 132}, {"EnemyAISetLookAt", 133}, {"Teleport", 134}, {"SurpressDeathcam", 135},
    {"SwarmBoreParticle", 136}, {"FE:StartLoadedGame", 137}, {"FE:SaveWeaponState", 138},
};

// Unlike the events, the causes run in id order without gaps, 47 to 52, which is what lets the
// lookup by id give back each name exactly.
const NamedId kCauses[] = {{"AlertChange", 47},    {"ArrivedAtObject", 48}, {"AlarmboxChanged", 49},
                           {"StateChanged", 50},   {"TargetAcquired", 51},  {"KavanGoesUnderwater", 52}};

// Fixture for the tests that need a live game: those that go through the game's own CreateCause
// and CreateEvent, and those that build actors. The table tests use plain TEST, since the
// factories are asked through static calls.
class GameScriptKinds : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the headless backend is chosen
    // before CreateGame runs; swapping the two declarations below would create the game first. The
    // downcast is unchecked and relies on CreateGame making a KavanGame.
    GameScriptKinds() : backend(Platform::UseHeadless()), game(static_cast<KavanGame*>(CreateGame(nullptr))) {}
    // The fixture owns the game. It is destroyed after the test body has returned, so actors,
    // levels and causes held as locals in a test are gone before the game is.
    ~GameScriptKinds() override { delete game; }

    Platform::HeadlessBackend& backend;
    KavanGame* game;
};

// Walks the factory's table and the expected rows side by side, so a row that is moved fails just
// as a renamed or renumbered one does.
TEST(GameScriptKindsTables, TheEventNamesAndIdsInTheirOrder)
{
    // Fatal on purpose: the loop below indexes kEvents up to the factory's row count, and a longer
    // factory table would read past the end of the array.
    ASSERT_EQ(size_t(GameEventFactory::kRowCount), std::size(kEvents));
    for (int32_t i = 0; i < GameEventFactory::kRowCount; ++i) {
        EXPECT_STREQ(GameEventFactory::Table()[i].name, kEvents[i].name) << "row " << i + 1;
        EXPECT_EQ(GameEventFactory::Table()[i].kindId, kEvents[i].id) << kEvents[i].name;
        // Compares addresses, not contents: looking a name up must lead back to this very row. A
        // name entered twice could satisfy this for one of its rows at most.
        EXPECT_EQ(GameEventFactory::Find(kEvents[i].name), &GameEventFactory::Table()[i]);
    }
    // Lookup ignores case. Index 48 counts from zero, so "Display message" is the 49th row;
    // inserting a row before it means changing this number too.
    EXPECT_EQ(GameEventFactory::Find("display MESSAGE"), &GameEventFactory::Table()[48]);
    EXPECT_EQ(GameEventFactory::Find("Collided"), nullptr);
}

// Each instantiation has the same signature, so a table can hold one as a plain function pointer
// per kind. The cast also accepts classes derived from Kind, and a null event gives false.
template <class Kind>
bool IsA(Event* event)
{
    return dynamic_cast<Kind*>(event) != nullptr;
}

// Each name makes an event of its own class; the kinds that share their work
// (the cinema's start and end, the club's two sides, the single-player
// flow) still answer to their own class names.
TEST(GameScriptKindsTables, EachNameMakesItsOwnClass)
{
    // Pairs a script name with the class check its event must pass.
    struct Row {
        const char* name;
        bool (*is)(Event*);
    };
    const Row rows[] = {
        {"FE:TI", &IsA<FETIEvent>},
        {"FE:VCC", &IsA<FEVCCEvent>},
        {"FE:SMP", &IsA<FESMPEvent>},
        {"DM:T", &IsA<DMTEvent>},
        {"StartCinema", &IsA<StartCinemaEvent>},
        {"EndCinema", &IsA<EndCinemaEvent>},
        {"WarclubHitFront", &IsA<WarclubHitFrontEvent>},
        {"WarclubHitBack", &IsA<WarclubHitBackEvent>},
        {"DM:GM", &IsA<DMGMEvent>},
        {"XBOX:DASH", &IsA<XBOXDASHEvent>},
        {"FE:InGame", &IsA<FEInGameEvent>},
        {"QuitSinglePlayer", &IsA<QuitSinglePlayerEvent>},
        {"StartSinglePlayer", &IsA<StartSinglePlayerEvent>},
        {"ResetSinglePlayerHealth", &IsA<ResetSinglePlayerHealthEvent>},
        {"SurpressDeathcam", &IsA<SurpressDeathcamEvent>},
        {"FE:StartLoadedGame", &IsA<FEStartLoadedGameEvent>},
        {"FE:SaveWeaponState", &IsA<FESaveWeaponStateEvent>},
        {"Display message", &IsA<GameDisplayMessageEvent>},
        {"SetAIMarker", &IsA<SetAIMarkerEvent>},  // two kinds of one id
        {"SetAlertLevel", &IsA<SetAlertLevelEvent>},
    };
    // The factory hands over a new event that the caller must delete, hence the unique_ptr. A null
    // result ends the test here instead of reaching the class check.
    for (const Row& row : rows) {
        std::unique_ptr<Event> event(GameEventFactory::Create(row.name));
        ASSERT_NE(event, nullptr) << row.name;
        EXPECT_TRUE(row.is(event.get())) << row.name;
    }
    // Start and end share the CinemaEvent base, so the class check above is completed by asking
    // each which side it is: IsStart must be true for one and false for the other.
    std::unique_ptr<Event> start(GameEventFactory::Create("StartCinema"));
    std::unique_ptr<Event> end(GameEventFactory::Create("EndCinema"));
    EXPECT_TRUE(static_cast<CinemaEvent*>(start.get())->IsStart());
    EXPECT_FALSE(static_cast<CinemaEvent*>(end.get())->IsStart());
    // The single-player kinds share SinglePlayerEvent and are told apart by an action value; this
    // checks that the name "QuitSinglePlayer" sets the quit action.
    std::unique_ptr<Event> quit(GameEventFactory::Create("QuitSinglePlayer"));
    EXPECT_EQ(static_cast<SinglePlayerEvent*>(quit.get())->GetAction(), SinglePlayerEvent::kQuitSinglePlayer);
}

// Made by name and given no keys, the kinds hold the start values their
// keys are documented with (keys without one are not asked here).
TEST(GameScriptKindsTables, KindsMadeByNameStartAtTheirDocumentedValues)
{
    // Wraps the raw result at once so nothing leaks when an ASSERT leaves the test early. An
    // unknown name gives a null pointer, which IsA then turns into a failed ASSERT before the
    // static_cast below it is used.
    auto make = [](const char* name) { return std::unique_ptr<Event>(GameEventFactory::Create(name)); };
    auto shoot = make("ShootObject");
    ASSERT_TRUE(IsA<ShootObjectEvent>(shoot.get()));
    EXPECT_EQ(static_cast<ShootObjectEvent*>(shoot.get())->GetKindData().breakOut, 0);
    EXPECT_TRUE(static_cast<ShootObjectEvent*>(shoot.get())->GetKindData().objectName.IsEmpty());
    auto limb = make("EnemyAIRemoveBodyPart");
    ASSERT_TRUE(IsA<EnemyAIRemoveBodyPartEvent>(limb.get()));
    EXPECT_EQ(static_cast<EnemyAIRemoveBodyPartEvent*>(limb.get())->GetKindData().bodyPart, 0);
    auto bore = make("SwarmBoreParticle");
    ASSERT_TRUE(IsA<SwarmBoreParticleEvent>(bore.get()));
    EXPECT_EQ(static_cast<SwarmBoreParticleEvent*>(bore.get())->GetKindData().bodyPart, 0);
    // Tested against zero rather than for one: the field is an integer switch, and what counts is
    // that it starts switched on, unlike the other switches checked here.
    EXPECT_NE(static_cast<SwarmBoreParticleEvent*>(bore.get())->GetKindData().start, 0) << "\"Start\" is true";

    auto flash = make("FlashPlayerView");
    ASSERT_TRUE(IsA<FlashPlayerViewEvent>(flash.get()));
    // A reference into the event, so it is valid for as long as flash holds it.
    const FlashPlayerViewEvent::Data& view = static_cast<FlashPlayerViewEvent*>(flash.get())->GetKindData();
    EXPECT_EQ(view.time, 1.0f);
    // Exact comparison works for 0.1f because the start value is expected to be stored, not
    // computed; a value that went through arithmetic would need a tolerance.
    EXPECT_EQ(view.fadeIn, 0.1f);
    EXPECT_EQ(view.fadeOut, 0.1f);
    EXPECT_EQ(view.radius, 0.0f);
    auto popup = make("DM:T");
    ASSERT_TRUE(IsA<DMTEvent>(popup.get()));
    const DMTEvent::Data& text = static_cast<DMTEvent*>(popup.get())->GetKindData();
    EXPECT_EQ(text.time, 5.0f);
    EXPECT_EQ(text.scale, 1.0f);
    EXPECT_EQ(text.screenX, 0.0f);
    EXPECT_EQ(text.screenY, 0.0f);
    EXPECT_EQ(text.horizontal, 0);
    EXPECT_EQ(text.vertical, 0);
    EXPECT_EQ(text.grow, 0);
    auto message = make("Display message");
    ASSERT_TRUE(IsA<GameDisplayMessageEvent>(message.get()));
    EXPECT_EQ(static_cast<GameDisplayMessageEvent*>(message.get())->GetKindData().time, 5.0f);
    EXPECT_EQ(static_cast<GameDisplayMessageEvent*>(message.get())->GetKindData().scale, 1.0f);
    auto water = make("WaterFog");
    ASSERT_TRUE(IsA<WaterFogEvent>(water.get()));
    // The fog settings sit in an object of their own behind GetFog, so this kind is checked
    // through getters and not through GetKindData like its neighbours.
    const WaterFogEvent& fog = *static_cast<WaterFogEvent*>(water.get());
    EXPECT_EQ(fog.GetApplyBits(), 0);
    EXPECT_EQ(fog.GetFog().GetFlags(), 0u);
    EXPECT_EQ(fog.GetFog().GetDensity(), 1.0f);
    EXPECT_EQ(fog.GetFog().GetBegin(), 0.0f);
    EXPECT_EQ(fog.GetFog().GetEnd(), 100.0f);
    EXPECT_EQ(fog.GetFog().GetPackedColor(), 0xFFFFFFFFu) << "white";
    auto command = make("DM:GM");
    ASSERT_TRUE(IsA<DMGMEvent>(command.get()));
    EXPECT_EQ(static_cast<DMGMEvent*>(command.get())->GetCommand(), 0);

    auto light = make("LightFlash");
    ASSERT_TRUE(IsA<LightFlashEvent>(light.get()));
    const LightFlashEvent::Data& lit = static_cast<LightFlashEvent*>(light.get())->GetKindData();
    EXPECT_EQ(lit.lightColor, 0);
    EXPECT_EQ(lit.specularColor, 0);
    EXPECT_EQ(lit.intensity, 0.0f);
    EXPECT_EQ(lit.time, 0.0f);
    EXPECT_EQ(lit.radius, 0.0f);
    EXPECT_EQ(lit.followsActor, 0);
    EXPECT_EQ(lit.blinkCount, 0);
    EXPECT_EQ(lit.blinkDuration, 0.0f);
    EXPECT_TRUE(lit.hotPointName.IsEmpty());
    auto spawn = make("KavanSpawnParticle");
    ASSERT_TRUE(IsA<KavanSpawnParticleEvent>(spawn.get()));
    const KavanSpawnParticleEvent::Data& effect = static_cast<KavanSpawnParticleEvent*>(spawn.get())->GetKindData();
    // Gathers the integer fields so that one loop can check them all for zero. A new integer field
    // of this kind that starts at zero belongs in this list.
    const int32_t switches[] = {effect.follow, effect.useOffset, effect.offsetRelative, effect.mimicSource,
                                effect.addSourceVelocity, effect.killSource, effect.flags, effect.suppressForPlayer,
                                effect.suppressForOthers, effect.spawnFromHeldWeapon, effect.useAlternate,
                                effect.playerIsParent, effect.incrementShotsFired, effect.attachMode};
    for (int32_t value : switches)
        EXPECT_EQ(value, 0);
    // The offset and rotation floats, held to exactly zero in the same way.
    const float placement[] = {effect.offsetX, effect.offsetY, effect.offsetZ,
                               effect.offsetPitch, effect.offsetYaw, effect.offsetRoll};
    for (float value : placement)
        EXPECT_EQ(value, 0.0f);
    // The four text fields are checked as one condition, so a failure here means that at least one
    // of them does not start empty.
    EXPECT_TRUE(effect.effect.IsEmpty() && effect.notifyName.IsEmpty() && effect.hotPoint.IsEmpty() &&
                effect.alternate.IsEmpty());
}

// A kind of the table not built yet (null once every one is).
const char* UnbuiltKind()
{
    // A row with a null create pointer has its name and id reserved but no class behind it. The
    // first such row in table order is returned.
    for (int32_t i = 0; i < GameEventFactory::kRowCount; ++i)
        if (!GameEventFactory::Table()[i].create)
            return GameEventFactory::Table()[i].name;
    return nullptr;
}

// The rows whose kinds are not built yet: their names answer null and the
// engine is asked; a kind built since must be taken off this list.
TEST(GameScriptKindsTables, EventRowsWaitingForTheirKinds)
{
    // The screen, front-end and AI control kinds are built.
    const std::vector<std::string> built = {
        "FlashPlayerView", "FE:TI", "FE:VCC", "FE:SMP", "DM:T", "StartCinema", "EndCinema", "WaterFog",
        "LoadingScreen", "DM:GM", "XBOX:DASH", "FE:InGame", "Display message", "QuitSinglePlayer",
        "StartSinglePlayer", "ResetSinglePlayerHealth", "SurpressDeathcam", "FE:StartLoadedGame",
        "FE:SaveWeaponState", "WarclubHitFront", "WarclubHitBack", "DecrementAmmo", "TechWeaponCollide", "Nuke",
        "Change State", "SetPathFollowMode", "GotoObject", "SetAIMarker", "SetAlertLevel", "ShootObject",
        "SetFollowTarget", "MakeAISound", "EnemyAIFireWeapon", "EnemyAIDropWeapon", "EnemyAIPickUpWeapon",
        "EnemyAIWantsCover", "EnemyAIAlwaysRun", "EnemyAIAlwaysDetectPlayer", "EnemyAIInvul", "EnemyAIJabber",
        "EnemyAIIgnoreTargets", "EnemyAIRemoveBodyPart", "EnemyAIAlwaysWalk", "EnemyAIAIAvoid", "EnemyAISetLeash",
        "EnemyAISetLookAt", "SwarmBoreParticle"};
    // What the factory itself says is unbuilt, collected in table order so that it can be compared
    // with the expected list element by element.
    std::vector<std::string> waiting;
    for (int32_t i = 0; i < GameEventFactory::kRowCount; ++i)
        if (!GameEventFactory::Table()[i].create)
            waiting.push_back(GameEventFactory::Table()[i].name);
    // The device kinds are built.
    const std::vector<std::string> devices = {"OpenCloseDoor", "LockUnlockDoor", "AlarmBoxSet",
                                              "SetEnemyTurretType", "Turret", "StackMngr", "Teleport"};
    // The weapons' effect, light and sticking kinds are built.
    const std::vector<std::string> weapons = {"KavanSpawnParticle", "LightFlash", "CreateStickyMesh", "Stick"};
    // Expected is kEvents less the three lists above. These name 47, 7 and 4 kinds, together all
    // 58 rows, so the expected list is empty and a row without a create pointer fails the test.
    // Filtering kEvents keeps the table order that the vector comparison depends on.
    std::vector<std::string> expected;
    for (const NamedId& row : kEvents)
        if (std::find(built.begin(), built.end(), row.name) == built.end() &&
            std::find(devices.begin(), devices.end(), row.name) == devices.end() &&
            std::find(weapons.begin(), weapons.end(), row.name) == weapons.end())
            expected.push_back(row.name);
    EXPECT_EQ(waiting, expected);
    // While the comparison above holds there is no unbuilt kind, UnbuiltKind returns null and this
    // block is skipped. It takes effect again once a row is added without its class.
    if (const char* unbuilt = UnbuiltKind()) {
        EXPECT_EQ(GameEventFactory::Create(unbuilt), nullptr) << unbuilt;
    }
    // A built kind as the counterpart: the event made must itself report the id of its row, not
    // merely exist.
    std::unique_ptr<Event> cinema(GameEventFactory::Create("StartCinema"));
    ASSERT_NE(cinema, nullptr);
    EXPECT_EQ(cinema->GetKindId(), 115);
}

// Besides comparing rows, this makes a cause from each name, so the id in the table and the id the
// created object reports must agree.
TEST(GameScriptKindsTables, TheCauseNamesAndIdsInTheirOrder)
{
    // Fatal for the same reason as in the event test: kCauses is indexed by the factory's count.
    ASSERT_EQ(size_t(GameCauseFactory::kRowCount), std::size(kCauses));
    for (int32_t i = 0; i < GameCauseFactory::kRowCount; ++i) {
        EXPECT_STREQ(GameCauseFactory::Table()[i].name, kCauses[i].name);
        EXPECT_EQ(GameCauseFactory::Table()[i].id, kCauses[i].id);
        std::unique_ptr<Cause> cause(GameCauseFactory::Create(kCauses[i].name));
        ASSERT_NE(cause, nullptr) << kCauses[i].name;
        EXPECT_EQ(cause->GetId(), kCauses[i].id);
    }
    // The game's factory knows just its own names. "Collided" is answered elsewhere, as the test
    // of the lookup order shows, and a null name gives null instead of being compared.
    EXPECT_EQ(GameCauseFactory::Create("Collided"), nullptr);
    EXPECT_EQ(GameCauseFactory::Create(nullptr), nullptr);
}

// The script log names the game's kinds by id: the first name of an id
// given to two kinds, nothing for an id no kind has.
TEST(GameScriptKindsTables, NamesByIdForTheScriptLog)
{
    for (const NamedId& cause : kCauses)
        EXPECT_STREQ(GameCauseFactory::NameOf(cause.id), cause.name);
    EXPECT_EQ(GameCauseFactory::NameOf(22), nullptr);
    // Id 88 stands in two rows. SetAIMarker is at index 6 and SetAlertLevel at 7, so a search from
    // the top answers SetAIMarker; swapping these rows would change the name given for both.
    EXPECT_STREQ(GameEventFactory::NameOf(88), "SetAIMarker");
    EXPECT_STREQ(GameEventFactory::NameOf(91), "MakeAISound");
    EXPECT_STREQ(GameEventFactory::NameOf(13), "Display message");
    // 84 and 93 are the gaps within the run of event ids, so a lookup that worked out a row from
    // the id instead of searching for it would show up here.
    EXPECT_EQ(GameEventFactory::NameOf(84), nullptr);
    EXPECT_EQ(GameEventFactory::NameOf(93), nullptr);
}

// The two lookups go in opposite directions. For causes a name the engine knows is settled there
// and the game's table is the fallback; for events the game's table comes first and can replace an
// engine kind of the same name.
TEST_F(GameScriptKinds, CausesAskTheEngineFirstAndEventsTheGameFirst)
{
    std::unique_ptr<Cause> collided(game->CreateCause("collided"));
    ASSERT_NE(collided, nullptr);
    EXPECT_EQ(collided->GetId(), 1);
    // A name from the game's table, in other letter case, must still arrive through the fallback
    // and give the game's own class.
    std::unique_ptr<Cause> alert(game->CreateCause("ALERTCHANGE"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetId(), 47);
    EXPECT_NE(dynamic_cast<AlertChangeCause*>(alert.get()), nullptr);
    EXPECT_EQ(game->CreateCause("Nothing"), nullptr);
    // The game's "Display message" hides the engine's.
    std::unique_ptr<Event> message(game->CreateEvent("DISPLAY message"));
    // The id alone would not show whose event this is, so the class is checked as well.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetKindId(), 13);
    EXPECT_NE(dynamic_cast<GameDisplayMessageEvent*>(message.get()), nullptr);
    if (const char* unbuilt = UnbuiltKind()) {
        EXPECT_EQ(game->CreateEvent(unbuilt), nullptr) << unbuilt << ": a game kind not built yet, unknown to the engine";
    }
    EXPECT_EQ(game->CreateEvent("Nothing"), nullptr);
}

// ---- The causes' tests, on test classes that carry the owners' records ----

class TestEnemy : public EnemyAI {
public:
    // Opens up the enemy's protected records. The setters write the fields directly, so a test can
    // set up any combination without running the behaviour that would normally lead to it.
    TestEnemy() : EnemyAI("enemy", "EnemyAI", nullptr) {}
    void Alert(int32_t previous, int32_t now)
    {
        m_previousAlertLevel = previous;
        m_alertLevel = now;
    }
    void Arrived(Actor* marker) { m_arrivedMarker.Set(marker); }
    void Target(Actor* target) { m_fightTarget.Set(target); }
};

// Its action state by id (-1: none).
class TestAlarm : public AlarmBox {
public:
    TestAlarm() : AlarmBox("alarm", "AlarmBox", nullptr) {}
    // The id is written before the row is entered, because the row is passed by address. One row
    // serves for every state, its id overwritten on each call, and as a member it lives as long as
    // the box that refers to it.
    void State(int32_t id)
    {
        m_row.id = id;
        EnterModeRow(id < 0 ? nullptr : &m_row);
    }
    ModeTableRow m_row{0, "State", nullptr, nullptr, nullptr, 0, 0, nullptr};
};

// Its behaviour by name ("": none).
class TestGameActor : public GameActor {
public:
    TestGameActor() : GameActor("walker", "Actor", nullptr) {}
    // The row keeps a bare pointer into m_name, and assigning a string may move its characters, so
    // the pointer is taken afresh after each assignment. An empty name leaves the actor without a
    // row, which stands for having no behaviour at all.
    void Behaviour(const char* name)
    {
        m_name = name;
        m_row.name = m_name.c_str();
        m_behaviour.row = m_name.empty() ? nullptr : &m_row;
    }
    // Owns the characters m_row.name points to; changing it other than through Behaviour would
    // leave that pointer stale.
    std::string m_name;
    BehaviourRow m_row{1, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr};
};

// Makes a cause and feeds it the keys through a real property reader, in text or binary form. If
// taken is given, it receives the sum of what ReadProperty returned, which is the number of keys
// accepted.
template <class Kind>
std::unique_ptr<Kind> Read(const std::vector<PropertyNode>& keys, Form form = Form::Text, int* taken = nullptr)
{
    auto cause = std::make_unique<Kind>();
    // The loop below reads an entry before it asks for the next, so it needs at least one key.
    // With no keys the cause is returned with its start values, and taken is left untouched.
    if (keys.empty())
        return cause;
    EntryReader entry(form, keys);
    int count = 0;
    // The reader already stands on the first key, hence do-while: calling Next first would skip
    // it.
    do
        count += cause->ReadProperty(entry.Reader());
    while (entry.Reader().Next());
    if (taken)
        *taken = count;
    return cause;
}

TEST_F(GameScriptKinds, AlertChangeMatchesTheLevelsBeforeAndAfterWithFourForAny)
{
    struct Case {
        int32_t oldKey, newKey, previous, now;
        bool holds;
    };
    // Key 4 matches any level, on either side. For {4, 2, 2, 3} the old level passes but the new
    // key 2 is not 3, so it fails; {1, 2, 0, 2} fails on the old level alone. The last row shows
    // that 0 is an ordinary level and not a second wildcard.
    const Case cases[] = {{4, 2, 0, 2, true},  {4, 2, 3, 2, true},  {4, 2, 2, 3, false}, {1, 2, 1, 2, true},
                          {1, 2, 0, 2, false}, {4, 4, 3, 1, true},  {0, 0, 0, 0, true}};
    TestEnemy enemy;
    // Runs every case in both forms, as the cause must read the same values from either. The one
    // enemy is reused, since Alert overwrites both levels each time.
    for (Form form : {Form::Text, Form::Binary}) {
        for (const Case& c : cases) {
            auto cause = Read<AlertChangeCause>({PropertyNode::Int("OldAlert", c.oldKey),
                                                 PropertyNode::Int("NewAlert", c.newKey)}, form);
            enemy.Alert(c.previous, c.now);
            EXPECT_EQ(cause->Test(&enemy, &enemy, nullptr), c.holds)
                << c.oldKey << " " << c.newKey << " / " << c.previous << " " << c.now;
        }
    }
    // Without keys both levels are 0, so the cause waits for a change from 0 to 0 and not for any
    // change; a script that wants any must write 4.
    auto unset = Read<AlertChangeCause>({});
    EXPECT_EQ(unset->GetKindData().oldAlert, 0) << "keys without a default start at zero";
    EXPECT_EQ(unset->GetKindData().newAlert, 0);
    Actor plain("plain", "Actor", nullptr);
    EXPECT_FALSE(unset->Test(nullptr, &plain, nullptr)) << "not an EnemyAI";
    EXPECT_FALSE(unset->Test(nullptr, nullptr, nullptr));
}

TEST_F(GameScriptKinds, ArrivedAtObjectNeedsTheNamedLevelActorToBeTheArrivalObject)
{
    Level level("ai");
    auto* enemy = new TestEnemy;
    auto* marker = new Actor("post", "Actor", nullptr);
    auto* other = new Actor("tree", "Actor", nullptr);
    for (Actor* actor : std::initializer_list<Actor*>{enemy, marker, other})
        Level::AddAndInitialiseActor(&level, actor, nullptr);
    // The key holds a name, not an actor, so the named actor has to be in the level for the match
    // to succeed. That is why all three are added to it first.
    auto cause = Read<ArrivedAtObjectCause>({PropertyNode::Text("ObjectName", "post")});
    EXPECT_FALSE(cause->Test(enemy, enemy, nullptr)) << "arrived nowhere";
    // Arriving somewhere is not enough: the enemy now has an arrival object, but it is the tree
    // and not the named post.
    enemy->Arrived(other);
    EXPECT_FALSE(cause->Test(enemy, enemy, nullptr));
    enemy->Arrived(marker);
    EXPECT_TRUE(cause->Test(enemy, enemy, nullptr));
    // The enemy still stands at the post here, so the failure comes from the name that matches no
    // actor in the level.
    auto missing = Read<ArrivedAtObjectCause>({PropertyNode::Text("ObjectName", "nowhere")});
    EXPECT_FALSE(missing->Test(enemy, enemy, nullptr));
}

TEST_F(GameScriptKinds, AlarmboxChangedByStatusAndTheBoxsState)
{
    struct Case {
        int32_t status, state;
        bool holds;
    };
    // Status 0 holds whatever the state, even with none. Status 1 holds in state 4 and in no other
    // tried here, so -1 (no state) fails. Status 2 is its opposite: it fails in state 4 and holds
    // in 3 and with none. The values 3 and -1 are outside that range and fail.
    const Case cases[] = {{0, -1, true}, {0, 4, true},  {1, 4, true},  {1, 3, false}, {1, -1, false},
                          {2, 4, false}, {2, 3, true},  {2, -1, true}, {3, 4, false}, {-1, 4, false}};
    TestAlarm box;
    for (const Case& c : cases) {
        auto cause = Read<AlarmboxChangedCause>({PropertyNode::Int("ABStatus", c.status)});
        box.State(c.state);
        EXPECT_EQ(cause->Test(&box, &box, nullptr), c.holds) << c.status << " in state " << c.state;
    }
    TestEnemy enemy;
    EXPECT_FALSE(Read<AlarmboxChangedCause>({})->Test(&enemy, &enemy, nullptr)) << "not an alarm box";
}

TEST_F(GameScriptKinds, StateChangedMatchesTheBehaviourLeftAndTheOneNow)
{
    struct Case {
        const char* oldKey;
        const char* newKey;
        const char* left;  // null: no argument
        const char* now;
        bool holds;
    };
    // An empty key means no condition on that side. Old is compared with the argument, the
    // behaviour just left, and New with the actor's present one, both ignoring case. A null
    // argument fails when Old is set, as there is nothing to compare; with neither key set the
    // cause holds even for an actor without a behaviour.
    const Case cases[] = {
        {"", "Patrol", "Idle", "Patrol", true},   {"", "Patrol", "Wander", "PATROL", true},
        {"", "Patrol", "Idle", "Wander", false},  {"Idle", "", "idle", "Anything", true},
        {"Idle", "", "Wander", "Patrol", false},  {"Idle", "", nullptr, "Patrol", false},
        {"", "", nullptr, "", true},
    };
    TestGameActor actor;
    for (const Case& c : cases) {
        // Empty strings are left out and not written as keys, so those rows test a key that is
        // absent from the script.
        std::vector<PropertyNode> keys;
        if (*c.oldKey)
            keys.push_back(PropertyNode::Text("Old", c.oldKey));
        if (*c.newKey)
            keys.push_back(PropertyNode::Text("New", c.newKey));
        auto cause = Read<StateChangedCause>(keys);
        actor.Behaviour(c.now);
        EXPECT_EQ(cause->Test(&actor, &actor, c.left), c.holds) << c.oldKey << "/" << c.newKey;
    }
    // No key is set, so nothing could be filtered out: it fails because a plain Actor has no
    // behaviour record to look at.
    Actor plain("plain", "Actor", nullptr);
    EXPECT_FALSE(Read<StateChangedCause>({})->Test(&plain, &plain, "x"));
}

TEST_F(GameScriptKinds, TargetAcquiredFiltersTheTargetByCategoryTypeAndName)
{
    game->SetDataPath("/data");
    // The type is written as text and loaded from memory, so the test needs no file on disk. Only
    // its name matters for the filter.
    Tools::ActorTypeDescription raptor;
    raptor.name = "$/actors/raptor.atr";
    raptor.code = "Actor";
    std::string text = Tools::ActorTypeText({raptor});
    ActorType* type = game->GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);
    TestEnemy enemy;
    Actor target("Rex", "Actor", nullptr);
    // 0x28 is the bits 0x20 and 0x8 together, so that a Types key with either bit can match while
    // 0x1 shares none.
    target.category = 0x28;
    target.SetType(type);
    // Without keys any target will do, but there must be one.
    auto all = Read<TargetAcquiredCause>({});
    EXPECT_FALSE(all->Test(&enemy, &enemy, nullptr)) << "no target";
    enemy.Target(&target);
    EXPECT_TRUE(all->Test(&enemy, &enemy, nullptr));
    struct Case {
        std::vector<PropertyNode> keys;
        bool holds;
    };
    // Types is a mask that needs a shared bit: 0x28 & 0x20 is not zero, 0x28 & 0x1 is. S is the
    // name of the target's type and N its own name, both compared without regard to case and as a
    // whole, so "Rexy" does not match "Rex". The last row sets all three filters at once.
    const std::vector<Case> cases = {
        {{PropertyNode::Int("Types", 0x20)}, true},
        {{PropertyNode::Int("Types", 0x1)}, false},
        {{PropertyNode::Text("S", "$/actors/RAPTOR.atr")}, true},
        {{PropertyNode::Text("S", "$/actors/compy.atr")}, false},
        {{PropertyNode::Text("N", "rex")}, true},
        {{PropertyNode::Text("N", "Rexy")}, false},
        {{PropertyNode::Int("Types", 0x8), PropertyNode::Text("S", "$/actors/raptor.atr"), PropertyNode::Text("N", "REX")},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read<TargetAcquiredCause>(c.keys)->Test(&enemy, &enemy, nullptr), c.holds) << c.keys[0].Key();
    // The links are dropped before the locals go: target is destroyed before enemy, which would
    // otherwise still refer to it, and the type came from the game's cache.
    enemy.Target(nullptr);
    target.SetType(nullptr);
}

TEST_F(GameScriptKinds, KavanGoesUnderwaterSwallowsEveryKeyAndAlwaysHolds)
{
    for (Form form : {Form::Text, Form::Binary}) {
        int taken = 0;
        // cR and cM are keys the common cause would read, the third is one made up for the test.
        // All three are counted as accepted, yet the checks below find the re-trigger time still 0
        // and no mode filter.
        auto cause = Read<KavanGoesUnderwaterCause>({PropertyNode::Float("cR", 5.0f), PropertyNode::Text("cM", "Swim"),
                                                     PropertyNode::Int("Anything", 1)},
                                                    form, &taken);
        EXPECT_EQ(taken, 3) << "no key reported as rejected";
        EXPECT_EQ(cause->GetRetriggerTime(), 0.0f) << "the re-trigger key has no effect";
        EXPECT_FALSE(cause->HasModeFilter());
        EXPECT_TRUE(cause->Test(nullptr, nullptr, nullptr));
    }
}

TEST_F(GameScriptKinds, TheCommonCauseKeysStillReachTheBase)
{
    // The counterpart of the test above: here cR does take effect, as 2 seconds in the base, while
    // NewAlert is kept by the kind itself.
    auto cause = Read<AlertChangeCause>({PropertyNode::Float("cR", 2.0f), PropertyNode::Int("NewAlert", 3)});
    EXPECT_EQ(cause->GetRetriggerTime(), 2.0f);
    EXPECT_EQ(cause->GetKindData().newAlert, 3);
}

// Every game event kind hands the keys it does not read to the base event,
// in text and in binary: a kind that swallowed them would lose its target
// selector, repeats, delay and the rest.
TEST_F(GameScriptKinds, EveryEventKindHandsTheCommonKeysToTheBase)
{
    // Thirteen keys, one for each base field checked below. A kind that reads a key of the same
    // name itself must still report it as taken, or the count falls short of 13.
    const std::vector<PropertyNode> keys = {
        PropertyNode::Int("eS", 21),          PropertyNode::Text("eA", "crate"),   PropertyNode::Int("eR", 3),
        PropertyNode::Int("eL", 2),           PropertyNode::Int("eE", 5),          PropertyNode::Int("eF", 4),
        PropertyNode::Float("eD", 0.5f),      PropertyNode::Float("eX", 0.25f),    PropertyNode::Float("eP", -0.5f),
        PropertyNode::Int("TargetId", 7),     PropertyNode::Text("HotP", "hand"),  PropertyNode::Text("Mode", "Walk"),
        PropertyNode::Int("HPX", 3)};
    int kinds = 0;
    for (const NamedId& kind : kEvents) {
        // A new event is made for each form, so values left from the text reading cannot make the
        // binary one pass.
        for (Form form : {Form::Text, Form::Binary}) {
            std::unique_ptr<Event> event(GameEventFactory::Create(kind.name));
            if (!event)
                continue;  // a kind not built yet: the engine's factory is asked
            ++kinds;
            EntryReader entry(form, keys);
            int taken = 0;
            // The result is reduced to 0 or 1 before adding, so each key counts once whatever
            // nonzero value ReadProperty returns.
            do
                taken += event->ReadProperty(entry.Reader()) != 0;
            while (entry.Reader().Next());
            const Event::Data& data = event->GetData();
            const std::string where = std::string(kind.name) + (form == Form::Text ? " (text)" : " (binary)");
            EXPECT_EQ(taken, int(keys.size())) << where;
            EXPECT_EQ(data.targetSelector, 21) << where;
            EXPECT_STREQ(data.actorName.CStr(), "crate") << where;
            EXPECT_EQ(data.repeatCount, 2) << where << ": three firings are kept as two repeats";
            EXPECT_EQ(data.loopFilter, 2) << where;
            EXPECT_EQ(data.effectorSelector, 5) << where;
            EXPECT_EQ(data.platformFlags, 4) << where;
            EXPECT_EQ(data.delay, 0.5f) << where;
            EXPECT_EQ(data.spread, 0.25f) << where;
            EXPECT_EQ(data.percent, -0.5f) << where;
            EXPECT_EQ(data.targetId, 7) << where;
            EXPECT_STREQ(data.hotPointName.CStr(), "hand") << where;
            // "SetPathFollowMode" reads "Mode" itself: the state it sets.
            if (std::string(kind.name) != "SetPathFollowMode") {
                EXPECT_STREQ(data.modeFilter.CStr(), "Walk") << where;
            }
            EXPECT_EQ(data.hotPointIndex, 3) << where;
        }
    }
    // Guards against passing by skipping everything through the continue above. Each built kind
    // counts twice, once per form, so all 58 rows give 116 and at least 51 built kinds are needed
    // to exceed 100.
    EXPECT_GT(kinds, 2 * 50) << "the built kinds were read";
}

} // namespace
