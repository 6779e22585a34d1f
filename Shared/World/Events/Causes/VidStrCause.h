#pragma once
// Cause 46 "VidStr": a video ended or was stopped; "VN", when given, must name the movie the video player
// holds (compared without its extension).
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class VidStrCause : public Cause {
public:
    struct Data {
        String videoName; // "VN": resolved video file
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
