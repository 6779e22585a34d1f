#pragma once
// The notice that "Hotpoint" shows: a widget that fades in over about half
// a second and destroys itself when its timer runs out.
#include "Shared/World/Core/EngineActors/Widget.h"

class HotpointMessage : public Widget {
public:
    static const ClassInfo s_classInfo;

    HotpointMessage(const char* message, float lifetime);
    ~HotpointMessage() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void OnTimerExpired() override;
};
