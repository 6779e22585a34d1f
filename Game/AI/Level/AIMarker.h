#pragma once
// An invisible level actor that guides the AIs: retreat and goto markers,
// facing markers, stand, assault and cover points. A cover marker knows its
// kind of cover, the side a soldier steps out to and the ranges at which it
// works, and one occupant, so that two soldiers never share it. Every marker
// is in one program-wide list, newest first, from construction to
// destruction, and in an array of the same markers oldest first, which the
// searches scan (a list walk waits on each link's load; an array's loads
// overlap); searches skip markers of other levels. Markers are never
// drawn and never ticked.
#include <cstdint>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class AIMarker : public Actor {
public:
    // MARKER_TYPE values.
    static constexpr int32_t kRetreat = 0;
    static constexpr int32_t kStand = 1;
    static constexpr int32_t kGoto = 2;
    static constexpr int32_t kFacing = 3;
    static constexpr int32_t kAssaultType3 = 4;
    static constexpr int32_t kAssault = 5;
    static constexpr int32_t kCover = 6;
    // CoverStatus answers.
    static constexpr int32_t kGoodCover = 0;
    static constexpr int32_t kUnusableCover = 1;
    static constexpr int32_t kMarginalCover = 2;
    // COVER_TYPE values.
    static constexpr int32_t kSquatCover = 0;
    static constexpr int32_t kAlwaysGoodCover = 1;

    static const ClassInfo s_classInfo;

    AIMarker();
    AIMarker(const char* name, const char* typeKey, const char* meshFile);
    ~AIMarker() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Draw() override {}
    bool ReadProperty(PropertyReader& reader) override;
    // Not ticked: a marker only stands there.
    void Initialise() override;

    // 0 good cover from the target, 2 marginal, 1 unusable.
    int32_t CoverStatus(Actor* target);
    // Where the soldier stands to use the marker: behind a squat marker by
    // its collision radius; for other cover COVER_RADIUS away from its
    // target (the marker's own position when it has none).
    Vec3 GetCoverPoint(Actor* soldier);
    // The target's heading relative to the marker's facing, in [-pi, pi).
    float RelativeHeadingTo(const Vec3& point) const;
    // Whether that heading is negative.
    bool IsOnNegativeSide(const Vec3& point) const { return RelativeHeadingTo(point) < 0.0f; }

    Actor* GetOccupant() const { return occupant.Get(); }
    void SetOccupant(Actor* actor) { occupant.Set(actor); }

    static AIMarker* GetFirst() { return s_first; }
    AIMarker* GetNext() const { return m_nextMarker; }
    // The same markers as the list, oldest first.
    static const std::vector<AIMarker*>& GetAll() { return All(); }

    // ---- Members, in order ----
    AIMarker* m_nextMarker = nullptr;  // the program-wide list
    int32_t markerType = 0;       // "MARKER_TYPE"
    ActorRef occupant;            // the soldier using it
    int32_t stepOutDir = 0;       // "STEPOUT_DIR"
    int32_t coverType = 0;        // "COVER_TYPE"
    float coverRadius = 0.0f;     // "COVER_RADIUS"
    float coverMinRange = 8.0f;   // "COVER_MINRANGE"
    float coverMaxRange = 9999.0f;  // "COVER_MAXRANGE"

private:
    void LinkIntoList();

    static AIMarker* s_first;
    // Never destroyed: a marker may outlive the program's statics.
    static std::vector<AIMarker*>& All();
    static const PropertyTableRow s_properties[];
};

inline AIMarker* AsAIMarker(Actor* actor)
{
    return KindCast<AIMarker>(actor);
}
