#pragma once
// Soldiers for the soldier tests: plain ones (AITest::Creature) and ones
// made from a type file whose modes animate the given states, in the
// creature tests' level over a floor; gore switched per test.
#include <functional>
#include <string>
#include <vector>

#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "tools/ActorTypeWriter.h"
#include "../Enemy/EnemyAITestSupport.h"

namespace HumanTest {

// A soldier whose type animates the states (code "HumanAI").
inline HumanAI* Animated(GameTest::World& world, const Vec3& at, const std::vector<std::string>& states,
                         const std::function<void(HumanAI&)>& keys = {}, float health = 100.0f)
{
    Tools::ActorTypeDescription type;
    static int32_t made = 0;
    const std::string relative = "types/soldier" + std::to_string(++made) + ".atr";
    type.name = "$/" + relative;
    type.code = "HumanAI";
    for (const std::string& state : states) {
        Tools::TypeMode mode;
        mode.name = state;
        mode.animations.push_back(Tools::TypeAnimation{"$/Data/Animations/" + state + ".anm", "", 1.0f, 1, 1.0f});
        type.modes.push_back(mode);
    }
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    auto* soldier = static_cast<HumanAI*>(Level::CreateActorFromTypeFile(&world.level, "soldier", type.name.c_str()));
    GameTest::World::GiveHealth(soldier, health);
    if (keys)
        keys(*soldier);
    world.Add(soldier, at);
    soldier->on = 1;
    soldier->SetVisualAndBounds(nullptr);
    return soldier;
}

// A cover marker (type 6) at the point facing the yaw.
inline AIMarker* CoverMarker(GameTest::World& world, const Vec3& at, float yaw = 0.0f, int32_t stepOut = 3,
                             int32_t coverType = AIMarker::kSquatCover)
{
    auto* marker = world.Add(new AIMarker("cover", "AIMarker", ""), at);
    marker->markerType = AIMarker::kCover;
    marker->stepOutDir = stepOut;
    marker->coverType = coverType;
    marker->coverMinRange = 0.0f;
    marker->SetRotationEuler(Vec3{0.0f, yaw, 0.0f});
    marker->on = 1;
    return marker;
}

// Gore on for the life of the scope.
struct Gore {
    explicit Gore(bool on) { HumanAI::s_goreOverride = on ? 1 : 0; }
    ~Gore() { HumanAI::s_goreOverride = -1; }
};

} // namespace HumanTest
