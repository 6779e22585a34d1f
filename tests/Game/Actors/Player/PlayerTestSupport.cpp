/*
 * Puts a player into a level over static collision geometry and runs it frame by frame under a
 * scripted pad. The constructor builds the game, resets the program-wide PlayerGame flags and the
 * pad state, and loads the geometry from a file image in memory. History files go in before the
 * player that reads them is started. Pad only stores input; Step turns it into a pad record and
 * then updates the level.
 */
#include "PlayerTestSupport.h"

#include "App/Input/PadState.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/Iff.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "../../Shell/GameFolderTestSupport.h"

namespace PlayerTest {

Tools::StaticGeometryWriter Floor()
{
    Tools::StaticGeometryWriter w;
    MovementTest::AddFloor(w, 0.0f, 50.0f);
    return w;
}

HistoryValues ControlSetup(int32_t layout, int32_t flightLayout, int32_t springLook, int32_t invertLook,
    int32_t padOption, int32_t horizontal, int32_t vertical)
{
    HistoryValues values(51, 0);
    values[40] = layout;
    values[41] = flightLayout;
    values[42] = springLook;
    values[43] = invertLook;
    values[44] = padOption;
    values[45] = horizontal;
    values[46] = vertical;
    return values;
}

PlayerWorld::PlayerWorld(const Tools::StaticGeometryWriter& geometry)
{
    game = static_cast<KavanGame*>(CreateGame(nullptr));
    game->SetDataPath(dir.Path().c_str());
    game->frameTime = 1.0f / 60.0f;
    PlayerGame::SetCinemaRunning(false);
    PlayerGame::SetCinemaEnded(false);
    PlayerGame::SetFlightGame(false);
    PlayerGame::SetPauseAllowed(true);
    ResetPadState();
    level = new Level("player");
    // The file image is a member, so its bytes stay in place until the destructor's body has
    // deleted m_geometry.
    m_bytes = geometry.BuildFile();
    Iff file;
    file.openMemory("level.geo", m_bytes.data(), m_bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    m_geometry = StaticGeometry::LoadNew(file);
    root = new Actor("[Level]", "", "");
    root->collisionShapes = new CollisionShapeList();
    auto* primitive = new CollisionStaticGeometry(m_geometry);
    primitive->ComputeBoundingRadius();
    root->collisionShapes->Add(primitive);
    // Category 2 is the bit that Start puts in the player's collideMask; change one and the other
    // must follow.
    root->category = 2;
    root->collideMask = 1 | 8;
    root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
    root->GetPhysicsBody()->SetMass(1e30f);
    level->AddActor(root, nullptr);
    level->rootActor = root;
    level->InitialiseAllActors();
}

PlayerWorld::~PlayerWorld()
{
    // Popups the player's messages left hold the level's heap.
    FreeTextPopupLists();
    // The level goes before the geometry, because its root actor's collision primitive was built
    // on m_geometry.
    delete level;
    delete m_geometry;
    delete game;
    ResetPadState();
    // The weapon types a test's files filled are program-wide: the next
    // world's players would build inventory entries from them.
    WeaponTypeRecord::ResetAll();
}

void PlayerWorld::StartGame(const std::map<std::string, HistoryValues>& files)
{
    GameFolderTest::StartGame(*game, dir, files);
}

void PlayerWorld::SetHistory(const std::map<std::string, HistoryValues>& files)
{
    GameFolderTest::SetHistory(*game, dir, files);
}

int32_t PlayerWorld::HistoryValue(const char* file, int32_t value) const
{
    HistoryFile* history = PlayerGame::FindHistory(file);
    // A stored -1 reads the same as a file that is not loaded.
    return history ? PlayerGame::HistoryValue(history, value) : -1;
}

void PlayerWorld::Start(Player* player, const Vec3& at, const std::function<void(PlayerProperties&)>& setUp)
{
    PlayerProperties& properties = player->Properties();
    properties.eyeHeight = 1.6f;
    properties.crouchEyeHeight = 0.9f;
    properties.raptorEyeHeight = 2.5f;
    properties.swimSpeed = 10.0f;
    // The caller's function runs after the defaults, so it can override them, and before
    // Initialise and Setup, so they see its values.
    if (setUp)
        setUp(properties);
    player->collideMask = 2;
    level->AddActor(player, nullptr);
    player->SetPosition(at);
    player->Initialise();
    player->Setup();
}

void PlayerWorld::Pad(uint32_t held, float lookX, float lookY)
{
    m_held = held;
    m_look[0] = lookX;
    m_look[1] = lookY;
}

void PlayerWorld::Step(float dt)
{
    PadState pad {};
    pad.connected = 1;
    pad.held = m_held;
    pad.notHeld = m_held ^ kPadAllButtons;
    // Pressed and released are edges against the last stepped frame. With 0x4 held for two steps
    // after 0, pressed is 0x4 in the first and 0 in the second, so a second press needs a step
    // with the button up.
    pad.pressed = m_held & ~m_previousHeld;
    pad.released = m_previousHeld & ~m_held;
    pad.lookHorizontal = m_look[0];
    pad.lookVertical = m_look[1];
    SetPadRecord(0, pad);
    // Stored only after both edges are taken; any earlier and they would come out as 0.
    m_previousHeld = m_held;
    game->frameTime = dt;
    level->Update(dt);
}

} // namespace PlayerTest
