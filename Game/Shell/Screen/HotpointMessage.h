#pragma once
// The notice of the "Hotpoint" script event: a widget low in the middle of
// the screen that fades in over about half a second and destroys itself when
// its timer runs out.
#include "Game/Shell/Screen/Widget.h"

class HotpointMessage : public Widget {
public:
    HotpointMessage(const char* message, float lifetime);
    ~HotpointMessage() override;

    void Update(float dt) override;
    void OnTimerExpired() override;
};
