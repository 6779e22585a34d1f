#pragma once
// Cause 32 "PerfFin": a performance ended; the finished performance is published while the cause is raised
// (FirePerformanceFinished).
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class PerfFinCause : public Cause {
public:
    struct Data {
        String name; // "Name": resolved performance file
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }
    // The file name of the performance being reported, or null.
    static const char* GetPublished() { return s_published; }

private:
    Data m_kind;
    friend void FirePerformanceFinished(Actor* actor, const char* performanceFile);
    static const char* s_published;
};

// Publishes the finished performance's file name, raises cause 32 on the
// actor with no instigator and no argument, and withdraws the publication.
void FirePerformanceFinished(Actor* actor, const char* performanceFile);
