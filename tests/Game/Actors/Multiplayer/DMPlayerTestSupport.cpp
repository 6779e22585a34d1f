/*
 * Sets up a small multiplayer match for tests: type files go into the match's temporary directory
 * first, and actors are then spawned from them by name. The constructor writes the weapon models,
 * Spawn writes one type file and makes one player from it, and Run and Hold add the mode and the
 * held weapon. These steps share the match's directory and level.
 */
#include "DMPlayerTestSupport.h"

#include <gtest/gtest.h>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/ActorTypeWriter.h"

namespace DMPlayerTest {

namespace {

// The description carries a full path on "y:" while the file is written under the same folders
// relative to the match's directory. Without shootPoint the model has no hot points at all.
void WriteModel(TestSupport::TempDir& dir, const std::string& folder, bool shootPoint)
{
    Tools::ActorTypeDescription model;
    model.name = "y:\\Data\\Actors\\EnemyWeapons\\" + folder + "\\" + folder + ".atr";
    model.code = "EnemyWeapon";
    if (shootPoint)
        model.hotPoints = {{"ShootPoint", 0, {0.0f, 0.0f, -1.0f}}};
    dir.Write("Data/Actors/EnemyWeapons/" + folder + "/" + folder + ".atr", Tools::ActorTypeText({model}));
}

} // namespace

Arena::Arena()
{
    WriteModel(match.dir, "Warclub", false);
    WriteModel(match.dir, "SpikedMine", false);
    WriteModel(match.dir, "AllyShotgun", true);
}

DMPlayer* Arena::Spawn(const char* name, const Vec3& at, int32_t viewPosition,
                       const std::vector<Tools::PropertyNode>& variables)
{
    Tools::ActorTypeDescription figure;
    // The counter gives each player its own type file, Player0.atr and then Player1.atr, so the
    // variables of one spawn do not overwrite those of another.
    const std::string relative = "Data/Arena/Player" + std::to_string(typeCount++) + ".atr";
    figure.name = "$/" + relative;
    figure.code = "DMPlayer";
    figure.hotPoints = {{"WeaponPoint", 0, {0.3f, 1.0f, 0.0f}},
                        {"HolsterPoint", 0, {0.0f, 1.2f, 0.3f}},
                        {"RightFingerTip", 0, {0.4f, 1.0f, 0.0f}}};
    if (!variables.empty()) {
        figure.hasVariables = true;
        figure.variables = variables;
    }
    match.dir.Write(relative, Tools::ActorTypeText({figure}));
    DMPlayer* player = AsDMPlayer(match.level->SpawnActor(nullptr, name, figure.name.c_str(), at, nullptr));
    // A failed spawn returns before the player is used; the tests assert on the pointer.
    if (!player)
        return nullptr;
    player->SetPlayerName(name);
    player->SetScoreRecord(new ScoreRecord);
    if (PlayerViewCamera* camera = player->GetViewCamera()) {
        camera->SetViewPosition(viewPosition);
        // Each row holds left, top, right and bottom on a 640 by 480 screen: row 0 is full, 1 and
        // 2 are the upper and lower halves, 3 to 6 the quarters.
        const int32_t views[7][4] = {{0, 0, 640, 480},   {0, 0, 640, 240},     {0, 240, 640, 480}, {0, 0, 320, 240},
                                     {320, 0, 640, 240}, {0, 240, 320, 480}, {320, 240, 640, 480}};
        // A position outside 0 to 6 gets the full-screen row, though the camera was given the
        // number itself.
        const int32_t* v = views[viewPosition >= 0 && viewPosition <= 6 ? viewPosition : 0];
        camera->GetView()->SetViewport(v[0], v[1], v[2], v[3]);
    }
    return player;
}

void Arena::Run(uint32_t options, bool running)
{
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->options = options;
    mode->timerActive = running ? 1 : 0;
}

Weapon* Arena::Hold(DMPlayer* player, int32_t type, const char* code)
{
    // Made once, at the first held weapon; later calls reuse the same records.
    if (!records)
        records.emplace();
    WeaponTest::WriteWeaponFile(match.dir, type, code);
    WeaponInventory& inventory = player->GetInventory();
    // The old actor goes before its entry does; the one new entry then sits at index 0, which must
    // be current before the actor is created.
    inventory.RemoveWeaponActor();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, type, 10);
    inventory.m_current = 0;
    return inventory.CreateWeaponActor(match.level);
}

int32_t Arena::HotPoint(DMPlayer* player, const char* name)
{
    return player->GetType() ? player->GetType()->FindHotPoint(name) : -1;
}

void Arena::WriteHeldModel(const char* typeFile, const char* dataPath)
{
    Tools::ActorTypeDescription model;
    model.name = typeFile;
    model.code = "EnemyWeapon";
    model.hotPoints = {{"ShootPoint", 0, {0.0f, 0.0f, -1.0f}}};
    match.dir.Write(dataPath, Tools::ActorTypeText({model}));
}

void Arena::ExpectLastEffectAhead(Actor* model) const
{
    // A failed ASSERT leaves only this function, which keeps back() from running on an empty list;
    // the calling test goes on.
    ASSERT_FALSE(effects.effects.places.empty());
    Vec3 muzzle;
    model->LocalToWorldPoint(muzzle, Vec3 {0.0f, 0.0f, -1.0f});
    const Vec3 placed = effects.effects.places.back();
    EXPECT_NEAR(placed.x, muzzle.x, 1e-4f);
    EXPECT_NEAR(placed.y, muzzle.y, 1e-4f);
    EXPECT_NEAR(placed.z, muzzle.z, 1e-4f);
}

} // namespace DMPlayerTest
