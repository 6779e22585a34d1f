#pragma once
// "PostGF": the registry entry "Pobb", which nothing makes: installing does
// nothing; removing, enabling and disabling act on it when one exists.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class PostGFEvent : public PostEffectEvent {
public:
    struct Data {
        float amount = 1.0f; // "al": kept; no effect
        int32_t width = 64; // "wd": kept; no effect
        int32_t height = 64; // "ht": kept; no effect
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "Pobb"; }

private:
    Data m_kind;
};
