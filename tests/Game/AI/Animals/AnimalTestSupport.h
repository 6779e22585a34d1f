#pragma once
// Animals for the tests: made by their factory key from a type file whose
// modes animate the given states, placed and set up as the creature tests'
// are; and small queries.
#include <string>
#include <vector>

#include "Game/AI/Animals/AnimalAI.h"
#include "../Enemy/EnemyAITestSupport.h"

namespace AnimalTest {

// A type file of the class key (its modes animating the states, its
// variables given), written under the world's directory; its name.
std::string WriteType(GameTest::World& world, const std::string& code, const std::vector<std::string>& states,
                      const std::vector<Tools::PropertyNode>& variables = {});

// An actor of that type created through the factory, with health, added,
// switched on and given its model.
template <class T>
T* FromType(GameTest::World& world, const std::string& typeName, const Vec3& at, float health = 100.0f)
{
    Actor* actor = Level::CreateActorFromTypeFile(&world.level, "animal", typeName.c_str());
    T* animal = KindCast<T>(actor);
    if (!animal)
        return nullptr;
    GameTest::World::GiveHealth(animal, health);
    world.Add(animal, at);
    animal->on = 1;
    animal->SetVisualAndBounds(nullptr);
    return animal;
}

// A box volume (category 0x80) of the size at the point, with a fluid
// record of the density when it is above 0.
Actor* Volume(GameTest::World& world, const Vec3& at, const Vec3& size, float density = 0.0f);

} // namespace AnimalTest
