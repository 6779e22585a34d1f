#pragma once
// "FE:TI": a key of the front end's typing screen pressed. The target widget's
// name is the key: "<del>" takes the last letter off the "TextInput"
// widget's text, other names starting with '<' ("<end>") do nothing, and any
// other name adds the key's own text while the entry holds fewer than eight
// letters.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FETIEvent : public Event {
public:
    static constexpr int32_t kMaxLetters = 8;
    static constexpr const char* kInputName = "TextInput";

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
