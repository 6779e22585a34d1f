#pragma once
// A level exit: an upright cylinder (LevelExitRadius wide, LevelExitHeight
// high above the exit's position) that sends a player standing in it to
// the level LevelExitDestinationLevelName; an empty name disables it. The
// player's update walks the exits of its level in list order. Every exit
// is in one program-wide list, newest first, from construction to
// destruction.
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"

class LevelExitObject : public DeviceAI {
public:
    LevelExitObject(const char* name, const char* typeKey, const char* meshFile);
    ~LevelExitObject() override;

    bool ReadProperty(PropertyReader& reader) override;

    // Whether a player at the point leaves through this exit: a
    // destination, the height within the cylinder's (both ends counted) and
    // the horizontal distance below the radius.
    bool Takes(const Vec3& point) const;
    // The first exit of the player's level that takes it: every level is
    // marked for unloading and the destination requested. False when none.
    static bool CheckExits(Actor* player);

    static LevelExitObject* GetFirst() { return s_first; }
    LevelExitObject* GetNext() const { return m_nextExit; }

    // ---- Members, in order ----
    LevelExitObject* m_nextExit = nullptr;
    float levelExitRadius = 0.0f;     // "LevelExitRadius"
    float levelExitHeight = 0.0f;     // "LevelExitHeight"
    String destination;               // "LevelExitDestinationLevelName"

private:
    static LevelExitObject* s_first;
    static const PropertyTableRow s_properties[];
};
