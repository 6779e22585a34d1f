#pragma once
// A herd animal (type key "GroupAnimalAI"). Animals with the same
// "GAGroupName" form a herd: a hurt member makes the herd take the damage's
// source as their common enemy and call out to each other; while fewer than
// "GAMinNumbers" members are engaged against that enemy each keeps its
// distance and flees, and once enough are engaged they hunt it together.
// Every instance is in one program-wide list, newest first.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/AI/Animals/AnimalAI.h"

class GroupAnimalAI : public AnimalAI {
public:
    enum GroupState : int32_t { kCallOut = 69 };
    static constexpr int32_t kGroupLastStateId = 69;
    static constexpr float kDefaultFleeRange = 20.0f;
    static constexpr int32_t kCallLoudness = 100;

    static const ClassInfo s_classInfo;

    GroupAnimalAI();
    GroupAnimalAI(const char* name, const char* typeKey, const char* meshFile);
    ~GroupAnimalAI() override;

    const ClassInfo* GetClassInfo() const override;
    // "CallOut" ends in "Idle"; "Eat" loops.
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    // The animal's, then "InitialState", else Meander.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t SetTarget(Actor* actor) override;
    void SetAttacker(Actor* actor) override;
    int32_t ReviewCombat() override;
    int32_t GetLastStateId() override;

    virtual void JoinGroupCall(Actor* caller);
    virtual void Engage(Actor* enemy);
    virtual void EnterCallOut();
    virtual void UpdateCallOut(float dt);
    virtual void ExitCallOut();

    // Whether the other belongs to this herd (names equal byte for byte).
    bool SameHerd(const GroupAnimalAI* other) const;
    // Live members of the level and herd, this one included, engaged
    // against the same enemy as this one.
    int32_t CountEngaged() const;
    Actor* GetGroupTarget() const { return m_groupTarget.Get(); }

    static GroupAnimalAI* GetFirst() { return s_first; }
    GroupAnimalAI* GetNext() const { return m_nextGroupAnimal; }
    static const PropertyTableRow* Table();

    GroupAnimalAI* m_nextGroupAnimal = nullptr;
    int32_t m_minNumbers = 0;    // "GAMinNumbers"
    int32_t m_groupAttack = 1;   // "GAGroupAttack"
    int32_t m_engaged = 0;
    String m_groupName;          // "GAGroupName"
    ActorRef m_groupTarget;

private:
    static GroupAnimalAI* s_first;
};

inline GroupAnimalAI* AsGroupAnimalAI(Actor* actor)
{
    return KindCast<GroupAnimalAI>(actor);
}
