/*
 * Tests run-time type checks built on static ClassInfo records, where each record points to its
 * parent's. An object reports its record through the virtual GetClassInfo, so a Root pointer is
 * enough to find its kind. One test compares records directly with IsKindOf, and the other casts
 * real objects with KindCast.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Identity/ClassInfo.h"

namespace {

// A small hierarchy in the shape of the actor classes: a root, a branch, a
// class that shares its parent's record, and a sibling.
class Root {
public:
    static const ClassInfo s_classInfo;
    virtual ~Root() = default;
    virtual const ClassInfo* GetClassInfo() const { return &s_classInfo; }
};

class Enemy : public Root {
public:
    static const ClassInfo s_classInfo;
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
};

// With no record or override of its own, this class inherits both, so its objects report Enemy's
// record and cannot be told from a plain Enemy by it.
class FlyingEnemy : public Enemy {
public:
    // Shares Enemy's record.
};

class Human : public Enemy {
public:
    static const ClassInfo s_classInfo;
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
};

class Turret : public Root {
public:
    static const ClassInfo s_classInfo;
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
};

// The null parent ends every chain, for example Human to Enemy to Root. Only addresses are stored,
// so no record needs another to be initialized first.
const ClassInfo Root::s_classInfo{nullptr};
const ClassInfo Enemy::s_classInfo{&Root::s_classInfo};
const ClassInfo Human::s_classInfo{&Enemy::s_classInfo};
const ClassInfo Turret::s_classInfo{&Root::s_classInfo};

// Taking a Root pointer hides the object's static type from the cast and gives a bare nullptr
// argument a type.
Enemy* AsEnemy(Root* object)
{
    return KindCast<Enemy>(object);
}

Human* AsHuman(Root* object)
{
    return KindCast<Human>(object);
}

TEST(ClassInfo, KindOfChains)
{
    // The relation runs one way: Human counts as an Enemy, but Enemy does not count as a Human.
    struct Case {
        const ClassInfo* target;
        const ClassInfo* record;
        bool kindOf;
    } cases[] = {
        {&Root::s_classInfo, &Root::s_classInfo, true},
        {&Root::s_classInfo, &Human::s_classInfo, true},
        {&Root::s_classInfo, &Turret::s_classInfo, true},
        {&Enemy::s_classInfo, &Human::s_classInfo, true},
        {&Human::s_classInfo, &Enemy::s_classInfo, false},
        {&Human::s_classInfo, &Root::s_classInfo, false},
        {&Enemy::s_classInfo, &Turret::s_classInfo, false},
        {&Root::s_classInfo, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKindOf(c.target, c.record), c.kindOf);
}

TEST(ClassInfo, CastHelpers)
{
    Root root;
    Enemy enemy;
    FlyingEnemy flying;
    Human human;
    Turret turret;
    EXPECT_EQ(AsEnemy(nullptr), nullptr);
    EXPECT_EQ(AsHuman(nullptr), nullptr);
    EXPECT_EQ(AsEnemy(&root), nullptr);
    EXPECT_EQ(AsEnemy(&enemy), &enemy);
    EXPECT_EQ(AsEnemy(&flying), &flying);
    EXPECT_EQ(AsEnemy(&human), &human);
    // Turret's chain goes straight to Root without passing Enemy, so the cast yields null.
    EXPECT_EQ(AsEnemy(&turret), nullptr);
    EXPECT_EQ(AsHuman(&enemy), nullptr);
    EXPECT_EQ(AsHuman(&human), &human);
    // A class sharing its parent's record is the parent to these tests.
    EXPECT_EQ(flying.GetClassInfo(), &Enemy::s_classInfo);
}

} // namespace
