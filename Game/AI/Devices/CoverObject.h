#pragma once
// An invisible cover point of the device family. Nothing reads it: the
// soldiers take cover at AI markers. Every cover object is in one
// program-wide list, newest first, from construction to destruction.
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/DeviceAI.h"

class CoverObject : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    CoverObject(const char* name, const char* typeKey, const char* meshFile);
    ~CoverObject() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Draw() override {}
    bool ReadProperty(PropertyReader& reader) override;

    static CoverObject* GetFirst() { return s_first; }
    CoverObject* GetNext() const { return m_nextCover; }

    // ---- Members, in order ----
    CoverObject* m_nextCover = nullptr;
    int32_t stepOutDir = 0;     // "STEPOUT_DIR"
    int32_t coverType = 0;      // "COVER_TYPE"
    float coverRadius = 0.0f;   // "COVER_RADIUS"

private:
    static CoverObject* s_first;
    static const PropertyTableRow s_properties[];
};
