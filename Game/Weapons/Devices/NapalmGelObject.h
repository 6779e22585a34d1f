#pragma once
// A burning napalm blob the flamethrower's data leave behind: it waits in
// "Idle", goes after NGTmOut seconds there, and bursts into NGFireName
// when anything damages it (even by 0).
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"

class NapalmGelObject : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    NapalmGelObject(const char* name, const char* typeKey, const char* meshFile);
    ~NapalmGelObject() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;

    float m_timeout = 0.0f;  // "NGTmOut"
    String m_fireName;       // "NGFireName"
};

inline NapalmGelObject* AsNapalmGelObject(Actor* actor)
{
    return KindCast<NapalmGelObject>(actor);
}
