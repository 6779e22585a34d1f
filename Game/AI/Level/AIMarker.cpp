/*
 * Keeps the shared registry of AI markers and works out, for cover markers, whether a spot
 * protects from a target and where a soldier should stand. Construction puts a marker at the head
 * of an intrusive list and at the back of an array, and destruction takes it out of both, so the
 * two must change together. Property reading fills the cover fields that CoverStatus weighs
 * against the target's distance and relative heading, and that GetCoverPoint turns into a
 * position. Distances and headings are measured in the XZ plane, so height plays no part in them.
 */
#include "Game/AI/Level/AIMarker.h"

#include <algorithm>
#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

const ClassInfo AIMarker::s_classInfo = {&Actor::s_classInfo};

AIMarker* AIMarker::s_first = nullptr;

// Built on the first call, so a marker constructed during static initialisation already finds it.
std::vector<AIMarker*>& AIMarker::All()
{
    static auto* all = new std::vector<AIMarker*>;
    return *all;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(AIMarker, member))
// Each row ties a key to a value type and a byte offset within AIMarker; ReadProperty hands
// whatever the table does not take to Actor.
const PropertyTableRow AIMarker::s_properties[] = {
    {"MARKER_TYPE", PropertyReader::kInt, FIELD(markerType), nullptr},
    {"STEPOUT_DIR", PropertyReader::kInt, FIELD(stepOutDir), nullptr},
    {"COVER_TYPE", PropertyReader::kInt, FIELD(coverType), nullptr},
    {"COVER_RADIUS", PropertyReader::kFloat, FIELD(coverRadius), nullptr},
    {"COVER_MINRANGE", PropertyReader::kFloat, FIELD(coverMinRange), nullptr},
    {"COVER_MAXRANGE", PropertyReader::kFloat, FIELD(coverMaxRange), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

namespace {

// The arcs of a squat cover marker by STEPOUT_DIR: good between goodLow and
// goodHigh (then the range decides), marginal between marginalLow and
// marginalHigh whatever the range; bounds inclusive, except that the
// marginal arcs stop short of 0.
constexpr float kQuarter = 0.7853982f;
constexpr float kTwentyDegrees = 0.34906587f;
constexpr float kSixtyDegrees = 1.0471976f;

} // namespace

AIMarker::AIMarker()
{
    LinkIntoList();
}

AIMarker::AIMarker(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile)
{
    LinkIntoList();
}

AIMarker::~AIMarker()
{
    // Walking the links rather than the nodes lets the head be unlinked like any other entry.
    for (AIMarker** link = &s_first; *link; link = &(*link)->m_nextMarker) {
        if (*link == this) {
            *link = m_nextMarker;
            break;
        }
    }
    std::vector<AIMarker*>& all = All();
    // std::remove keeps the order of the rest, so the array stays oldest first.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    occupant.Clear();
}

void AIMarker::LinkIntoList()
{
    m_nextMarker = s_first;
    s_first = this;
    All().push_back(this);
}

bool AIMarker::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

void AIMarker::Initialise()
{
    Actor::Initialise();
    stateFlags |= kStateNotTicked;
}

float AIMarker::RelativeHeadingTo(const Vec3& point) const
{
    // The marker faces its local -Z, as every actor does. The direction is
    // turned into the marker's frame first, so that a target straight ahead
    // reads 0 exactly rather than a rounding either side of it.
    const float yaw = orientation.PeekEulerAngles().y;
    const float dx = point.x - position.x;
    const float dz = point.z - position.z;
    const float c = Cos(yaw);
    const float s = Sin(yaw);
    // At yaw 0 this is atan2(-dx, -dz): dx 0, dz -5 reads 0, and dx 1, dz -1 reads -pi/4, so
    // targets to the marker's +X side are negative.
    return ATan2(dz * s - dx * c, -(dx * s + dz * c));
}

int32_t AIMarker::CoverStatus(Actor* target)
{
    if (!on || !target)
        return kUnusableCover;
    if (coverType == kAlwaysGoodCover)
        return kGoodCover;
    if (coverType != kSquatCover)
        return kUnusableCover;
    const float dx = target->position.x - position.x;
    const float dz = target->position.z - position.z;
    const float d = dx * dx + dz * dz;
    // Compared squared to save a root: with the default minimum of 8, a target 7 away gives 49 <
    // 64 and is rejected. Testing this before the arcs means even a marginal heading fails when
    // too close.
    if (d < coverMinRange * coverMinRange)
        return kUnusableCover;
    const float a = RelativeHeadingTo(target->position);
    bool good = false;
    switch (stepOutDir) {
    // A heading of 0.5 is good here, -0.2 marginal and -0.4 unusable; case 1 mirrors this.
    case 0:
        if (a >= -kTwentyDegrees && a < 0.0f)
            return kMarginalCover;
        good = a >= 0.0f && a <= kQuarter;
        break;
    case 1:
        if (a > 0.0f && a <= kTwentyDegrees)
            return kMarginalCover;
        good = a >= -kQuarter && a <= 0.0f;
        break;
    case 2:
        good = a >= -kQuarter && a <= kQuarter;
        break;
    default:
        good = a >= -kSixtyDegrees && a <= kSixtyDegrees;
        break;
    }
    if (!good)
        return kUnusableCover;
    // Too far only demotes good cover to marginal, whereas too near rules it out.
    return d > coverMaxRange * coverMaxRange ? kMarginalCover : kGoodCover;
}

Vec3 AIMarker::GetCoverPoint(Actor* soldier)
{
    const float yaw = orientation.PeekEulerAngles().y;
    if (coverType == kSquatCover) {
        float r = 0.0f;
        if (soldier && soldier->collisionShapes)
            if (CollisionPrimitive* shape = soldier->collisionShapes->Get(0))
                r = shape->m_boundingRadius;
        // Facing is local -Z, so behind is +Z: at yaw 0 with radius 0.5 the point is z + 0.5.
        // Without a soldier or shape the radius is 0.
        return Vec3{position.x + Sin(yaw) * r, position.y, position.z + Cos(yaw) * r};
    }
    // A soldier's own target: the game actor's target reference is the
    // scratch one that target selection points at each candidate it checks.
    Actor* target = nullptr;
    if (EnemyAI* ai = AsEnemyAI(soldier))
        target = ai->GetTarget();
    else if (GameActor* gameActor = AsGameActor(soldier))
        target = gameActor->GetTarget();
    if (!target)
        return position;
    float dx = target->position.x - position.x;
    float dz = target->position.z - position.z;
    const float length = Sqrt(dx * dx + dz * dz);
    // A target straight above or below gives no direction, and normalising would divide by zero.
    if (length <= 0.0f)
        return position;
    dx /= length;
    dz /= length;
    // For a target offset of (3, 4) and a radius of 2, the length is 5 and the point shifts by
    // (-1.2, -1.6).
    return Vec3{position.x - dx * coverRadius, position.y, position.z - dz * coverRadius};
}
