#pragma once
// The player's body after death (key "DeadPlayer"). Declared here with its
// class record and the body-part removal that the AI event
// "EnemyAIRemoveBodyPart" calls on it; the player's death issue fills it in.
#include <cstdint>

#include "Game/Actors/Base/GamePlainActor.h"

class DeadPlayer : public GamePlainActor {
public:
    static const ClassInfo s_classInfo;

    DeadPlayer(const char* name, const char* typeKey, const char* meshFile);
    ~DeadPlayer() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Takes the body part off (the part numbers of the soldiers' table).
    virtual void RemoveBodyPart(int32_t part);
};
