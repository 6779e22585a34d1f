#pragma once
// "FE:VCC": the code typed into the front end's "TextInput" widget checked
// against the nine cheat texts (items 20 to 28 of "Cheats.txm", any letter
// case); each that matches switches on its cheat (items 15 to 23 of
// "Cheats.hst"), which the levels hear.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FEVCCEvent : public Event {
public:
    static constexpr const char* kCheatTexts = "$\\Data\\Text\\Cheats.txm";
    static constexpr const char* kCheatHistory = "Cheats.hst";
    static constexpr int32_t kFirstText = 20;
    static constexpr int32_t kFirstItem = 15;
    static constexpr int32_t kCheats = 9;

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
