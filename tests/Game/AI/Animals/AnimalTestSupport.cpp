/*
 * Builds two props for the animal tests: a type file with one mode per state, returned under the
 * "$/" name that FromType loads, and a box volume that counts as water when it is given a density
 * above 0.
 */
#include "AnimalTestSupport.h"

#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "tools/ActorTypeWriter.h"

namespace AnimalTest {

std::string WriteType(GameTest::World& world, const std::string& code, const std::vector<std::string>& states,
                      const std::vector<Tools::PropertyNode>& variables)
{
    static int32_t made = 0;
    Tools::ActorTypeDescription type;
    // The counter runs on through the whole test program, so no two calls share a file name: the
    // first gives types/animal1.atr.
    const std::string relative = "types/animal" + std::to_string(++made) + ".atr";
    type.name = "$/" + relative;
    type.code = code;
    type.hasVariables = !variables.empty();
    type.variables = variables;
    for (const std::string& state : states) {
        Tools::TypeMode mode;
        mode.name = state;
        mode.animations.push_back(Tools::TypeAnimation{"$/Data/Animations/" + state + ".anm", "", 1.0f, 1, 1.0f});
        type.modes.push_back(mode);
    }
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    return type.name;
}

Actor* Volume(GameTest::World& world, const Vec3& at, const Vec3& size, float density)
{
    auto* volume = new Actor("volume", "Volume", "");
    volume->category = Actor::kCategoryVolume;
    volume->SetPosition(at);
    if (density > 0.0f)
        volume->GetFluidState()->density = density;
    Level::AddAndInitialiseActor(&world.level, volume, nullptr);
    volume->collisionShapes = new CollisionShapeList();
    volume->collisionShapes->AddBox(size);
    // The radius comes from the shapes, so the box must be added first.
    volume->UpdateBoundingRadius();
    volume->TurnOn();
    return volume;
}

} // namespace AnimalTest
