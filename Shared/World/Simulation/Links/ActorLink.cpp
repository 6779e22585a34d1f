/*
 * Keeps a child actor in place relative to its anchor. CreateActorLink records the child's offset
 * and rotation against the anchor at the moment of linking, and Update replays them each time
 * through the solver for the link's type. Positions are reached by collision sweeps, so a child
 * can end short of its target. The chain solvers find their three actors and two links with
 * FindChain, move the end first, then look everything up again before the middle follows, because
 * a move may destroy actors.
 */
#include "Shared/World/Simulation/Links/ActorLink.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Math/WorldMath.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Paths/IsInRange.h"

namespace {

constexpr float kHalfTurn = 3.14159265f;

// This is the inverse only when q has unit length.
Quaternion Conjugate(const Quaternion& q)
{
    return Quaternion{-q.x, -q.y, -q.z, q.w};
}

Quaternion Product(const Quaternion& a, const Quaternion& b)
{
    Quaternion out;
    QuatMultiply(out, a, b);
    return out;
}

// The rotation of a matrix whose rows may carry a scale.
Quaternion RotationOf(const Matrix& matrix)
{
    // Normalising each row takes the scale out; the trace and the differences below describe a
    // rotation only for unit rows.
    float m[3][3];
    for (int i = 0; i < 3; ++i) {
        Vec3 row{matrix.m[i][0], matrix.m[i][1], matrix.m[i][2]};
        row.Normalize();
        m[i][0] = row.x;
        m[i][1] = row.y;
        m[i][2] = row.z;
    }
    Quaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    // Each case solves first for a component well away from zero, since s is four times that
    // component and divides the others. The identity has trace 3, so s = 4 and w = 1. A half turn
    // about x has the diagonal (1, -1, -1) and trace -1, so it takes the second case: s = 4, x =
    // 1, w = 0.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.x = 0.25f * s;
        q.w = (m[1][2] - m[2][1]) / s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.y = 0.25f * s;
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.z = 0.25f * s;
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
    }
    QuatNormalize(q);
    return q;
}

Quaternion OrientationOf(Actor* actor)
{
    Quaternion q;
    actor->GetRotationQuat(q);
    return q;
}

Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

Vec3 HotPointPosition(Actor* actor, int32_t hotPoint)
{
    Matrix m;
    actor->GetHotPointMatrix(hotPoint, m);
    return Translation(m);
}

// The hot point's bone when the actor's type has that hot point; -1 else.
int32_t HotPointBone(Actor* actor, int32_t hotPoint, bool* typeHasHotPoints)
{
    // The two answers are separate: a type can have hot points and still lack this one, which
    // gives true with a bone of -1.
    ActorType* type = actor->GetType();
    *typeHasHotPoints = type && type->HasHotPoints();
    HotPoint* record = type ? type->GetHotPoint(hotPoint) : nullptr;
    return record ? record->bone : -1;
}

// The local position of the actor's hot point (in its own frame).
Vec3 LocalHotPointOffset(Actor* actor, int32_t hotPoint)
{
    ActorType* type = actor->GetType();
    HotPoint* record = type ? type->GetHotPoint(hotPoint) : nullptr;
    // A missing hot point counts as the actor's own origin.
    return record ? record->position : Vec3{0.0f, 0.0f, 0.0f};
}

// The positional link that `holder` holds with `child` as its child.
ActorLink* HeldLink(Actor* holder, Actor* child)
{
    if (!holder || !holder->actorLinks)
        return nullptr;
    const PtrVector<ActorLink>& links = holder->actorLinks->links;
    for (size_t i = 0; i < links.Count(); ++i)
        if (links[i]->GetChild() == child)
            return links[i];
    return nullptr;
}

// A carried child answers what it meets as a pushed body (response mode 1),
// whatever the other's collide mask says.
void SweepBy(Actor* actor, const Vec3& motion)
{
    // The contact is dropped, so callers do not learn whether the child reached its target or was
    // stopped on the way.
    ContactRecord contact;
    SweepState state(1);
    actor->SweepTest(motion, &contact, &state, nullptr);
}

Vec3 Flat(Vec3 v)
{
    v.y = 0.0f;
    return v;
}

} // namespace

void ActorLink::Unlink()
{
    child.Clear();
    anchor.Clear();
}

Vec3 ActorLink::GetAnchorPoint() const
{
    Actor* a = anchor.Get();
    if (!a)
        return Vec3{0.0f, 0.0f, 0.0f};
    // Without a hot point the anchor side reads attachOffset in the anchor's frame, while
    // GetChildPoint reads the same field in the child's frame.
    if (anchorHotPoint != -1)
        return HotPointPosition(a, anchorHotPoint);
    Vec3 out;
    a->LocalToWorldPoint(out, attachOffset);
    return out;
}

Vec3 ActorLink::GetChildPoint() const
{
    Actor* c = child.Get();
    if (!c)
        return Vec3{0.0f, 0.0f, 0.0f};
    if (childHotPoint != -1)
        return HotPointPosition(c, childHotPoint);
    Vec3 out;
    c->LocalToWorldPoint(out, attachOffset);
    return out;
}

void ActorLink::Update()
{
    Actor* a = anchor.Get();
    Actor* c = child.Get();
    if (!a || !c)
        return;
    switch (type) {
    case kAttach:
        SolveAttach();
        break;
    case kDrag: {
        // The stored offset turns with the anchor, but the child keeps its own rotation.
        Vec3 target;
        a->LocalToWorldPoint(target, childOffset);
        SweepBy(c, target - c->position);
        break;
    }
    case kChain:
        SolveChain();
        break;
    case kVerticalChain:
        SolveVerticalChain();
        break;
    default:
        break;
    }
    // The solvers move actors, which may run scripts that destroy them.
    if ((a = anchor.Get()) == nullptr || (c = child.Get()) == nullptr)
        return;
    // Types without a solver reach this too, so their stored places stay current as long as both
    // actors exist.
    childPosition = c->position;
    anchorPosition = a->position;
    a->GetRotationEuler(anchorAngles);
}

void ActorLink::SolveAttach()
{
    Actor* a = anchor.Get();
    Actor* c = child.Get();
    Vec3 target;
    // With no hot point on either side, the child returns to the offset and relative rotation it
    // had when linked.
    if (anchorHotPoint == -1 && childHotPoint == -1) {
        a->LocalToWorldPoint(target, childOffset);
        c->SetRotationQuat(Product(OrientationOf(a), relativeRotation));
    } else if (anchorHotPoint != -1) {
        Matrix m;
        a->GetHotPointMatrix(anchorHotPoint, m);
        bool typeHasHotPoints;
        int32_t bone = HotPointBone(a, anchorHotPoint, &typeHasHotPoints);
        // A bone of 0 or -1 takes the anchor's whole orientation and leaves relativeRotation out;
        // a higher bone carries the child along with its own turn.
        Quaternion turn = bone <= 0 ? OrientationOf(a) : Product(RotationOf(m), relativeRotation);
        target = Translation(m);
        if (childHotPoint != -1) {
            if (typeHasHotPoints)
                c->SetRotationQuat(turn);
            // Read after the child has turned, because the hot point's offset turns with it. With
            // the anchor's point at (10, 0, 0) and an offset of (0, 2, 0), the child's origin goes
            // to (10, -2, 0) and the two hot points meet.
            Vec3 offset;
            c->LocalToWorldDirection(offset, LocalHotPointOffset(c, childHotPoint));
            target -= offset;
        } else if (typeHasHotPoints) {
            c->RequestRotateToQuat(turn);
            if (c->spinInertia)
                c->spinInertia->Stop();
        }
    } else {
        Vec3 offset;
        c->LocalToWorldDirection(offset, LocalHotPointOffset(c, childHotPoint));
        target = a->position - offset;
        Vec3 angles;
        a->GetRotationEuler(angles);
        c->RequestRotateToEuler(angles);
    }
    // The child is fetched again because turning it may already have ended it.
    if ((c = child.Get()) != nullptr)
        SweepBy(c, target - c->position);
}

bool ActorLink::FindChain(Chain& chain) const
{
    // This link supplies the middle (its anchor) and the end (its child); the root is whoever
    // holds the middle. The pointers are plain ones, good only until the next move of any of these
    // actors.
    chain.middle = anchor.Get();
    chain.end = child.Get();
    chain.root = chain.middle ? chain.middle->GetLinkListOwner() : nullptr;
    // Tested before the searches, since HeldLink compares with whatever child it is given and a
    // null one would match a link whose child is gone.
    if (!chain.root || !chain.end)
        return false;
    chain.joint = HeldLink(chain.root, chain.middle);
    chain.lower = HeldLink(chain.middle, chain.end);
    return chain.joint && chain.joint->type == kChainJoint && chain.lower;
}

void ActorLink::TurnAndPlaceMiddle(const Chain& chain, const Vec3& rootPoint)
{
    // The middle pitches about its own x axis only. Its rest direction toward the end is local -z:
    // for (0, 0, -1) ATan2 gives half a turn and the angle is 0, while an end along +z asks for a
    // half turn.
    Vec3 toEnd;
    chain.middle->WorldToLocalDirection(toEnd, chain.lower->GetChildPoint() - rootPoint);
    float angle = WrapAnglePi(kHalfTurn - ATan2(toEnd.y, toEnd.z));
    chain.middle->RotateWithCollision(nullptr, Vec3{angle, 0.0f, 0.0f}, nullptr, 1);
    // Read after the turn, which has moved the joint; the sweep then carries the middle back so
    // that its joint lies on the root point.
    Vec3 joint = HotPointPosition(chain.middle, chain.joint->childHotPoint);
    chain.middle->SweepTestSimple(rootPoint - joint, nullptr, 1);
}

void ActorLink::SolveChain()
{
    Chain chain;
    if (!FindChain(chain))
        return;
    Actor* end = chain.end;
    Vec3 rootPoint = chain.joint->GetAnchorPoint();
    Vec3 endPoint = chain.lower->GetChildPoint();
    // Zero means not measured yet. The length is taken once, from the middle's two hot points, and
    // kept. Only the horizontal part in the end's frame counts, because the end turns about its
    // own up axis.
    if (chainLength == 0.0f) {
        Vec3 segment = HotPointPosition(chain.middle, chain.lower->anchorHotPoint) -
                       HotPointPosition(chain.middle, chain.joint->childHotPoint);
        Vec3 local = end->WorldDirectionToLocalScaled(segment);
        chainLength = std::sqrt(local.x * local.x + local.z * local.z);
    }
    float lengthSquared = chainLength * chainLength;
    // True for a length of at most 0.1, or when the horizontal distance between end and root is
    // within about 1% of the length (0.99² = 0.9801, 1.01² = 1.0201).
    bool near = lengthSquared <= 0.01f;
    if (!near) {
        Vec3 between = end->WorldDirectionToLocalScaled(end->position - chain.root->position);
        near = IsInRange((between.x * between.x + between.z * between.z) / lengthSquared, 0.9801f, 1.0201f);
    }
    Vec3 q, r;
    end->WorldToLocalPointUnscaled(q, endPoint);
    end->WorldToLocalPointUnscaled(r, rootPoint);
    q = Flat(q);
    r = Flat(r);
    float d = q.Length();
    float c = r.Length();
    // c divides below, and a root point on the end's axis gives no direction to turn toward. A
    // length still zero is measured again on the next call.
    if (chainLength == 0.0f || c == 0.0f)
        return;
    Vec3 v = r * (-1.0f / c);
    Vec3 w{-v.z, 0.0f, v.x};
    // An end point on the end's own origin gives both candidates there (a
    // and b are 0 whatever the angle): the end has nothing to turn, but the
    // middle still follows.
    float cosine = d > 0.0f ? Clamp((d * d + c * c - lengthSquared) / (2.0f * c * d), -1.0f, 1.0f) : 1.0f;
    // The attach point circles the end's origin at radius d and must lie chainLength from the
    // root, which is c away. With d = 3, c = 5 and length 4 the cosine is 18 / 30 = 0.6, so a =
    // 1.8 toward the root and b = 2.4 to either side. The clamp turns an unreachable length into
    // pointing straight at the root or straight away from it.
    float a = d * cosine;
    float b = d * std::sqrt(1.0f - cosine * cosine);
    Vec3 x1 = v * -a + w * b;
    Vec3 x2 = v * -a - w * b;
    Vec3 aim;
    if (near) {
        Vec3 outward = VectorRemoveComponent(end->position - chain.root->position, end->GetUpAxis());
        outward.Normalize();
        end->WorldToLocalPointUnscaled(aim, rootPoint + outward * chainLength);
    } else {
        // Of the two mirrored solutions the one nearer the present attach point wins, so the end
        // does not flip across the line to the root.
        aim = (x2 - q).LengthSquared() < (x1 - q).LengthSquared() ? x2 : x1;
    }
    // The yaw that brings the attach point from its present bearing to the aim's.
    float angle = AngleDifference(ATan2(aim.x, aim.z), ATan2(q.x, q.z));
    end->RotateWithCollision(nullptr, Vec3{0.0f, angle, 0.0f}, nullptr, 1);
    // The turn may have destroyed an actor or broken a link, so the chain is looked up afresh
    // before the middle is touched.
    if (!FindChain(chain))
        return;
    TurnAndPlaceMiddle(chain, rootPoint);
}

void ActorLink::SolveVerticalChain()
{
    Chain chain;
    if (!FindChain(chain))
        return;
    Actor* end = chain.end;
    Vec3 rootPoint = chain.joint->GetAnchorPoint();
    // Unlike in SolveChain the full length counts, since the end slides along its up axis and the
    // middle may slope.
    if (chainLength == 0.0f) {
        Vec3 segment = HotPointPosition(chain.middle, chain.lower->anchorHotPoint) -
                       HotPointPosition(chain.middle, chain.joint->childHotPoint);
        chainLength = end->WorldDirectionToLocalScaled(segment).Length();
    }
    Vec3 u, t;
    end->WorldToLocalPointUnscaled(u, rootPoint);
    end->WorldToLocalPointUnscaled(t, chain.lower->GetChildPoint());
    float h = Flat(u - t).Length();
    // The square of the vertical leg. It is negative when the root is further away sideways than
    // the middle is long, and then nothing moves.
    float room = chainLength * chainLength - h * h;
    if (room < 0.0f)
        return;
    float k = std::sqrt(room);
    float lower = u.y - k, upper = u.y + k;
    // With length 5 and h = 3, k is 4; a root at height 10 allows 6 or 14. An attach point at 7
    // takes 6, so the end slides by -1. A tie goes to the lower height.
    float height = Fabs(upper - t.y) < Fabs(lower - t.y) ? upper : lower;
    end->SweepTestSimple(end->GetUpAxis() * (height - t.y), nullptr, 1);
    if (!FindChain(chain))
        return;
    TurnAndPlaceMiddle(chain, rootPoint);
}

void CreateActorLink(Actor* anchor, Actor* child, int32_t anchorHotPoint, int32_t childHotPoint, int32_t type,
                     const ChannelModifier& curves)
{
    if (!anchor || !child)
        return;
    if (type == ActorLink::kChannel) {
        // The channel link is the anchor's own record, driven by its curves.
        if (ChannelLink* link = ChannelLink::Create(anchor, child, type, curves))
            anchor->AddChannelLink(link);
        return;
    }
    // A child has one holder at a time; a second positional link is refused without any sign to
    // the caller.
    if (child->GetLinkListOwner())
        return;
    ActorLink* link = new (std::nothrow) ActorLink;
    if (!link)
        return;
    link->type = type;
    link->anchorPosition = anchor->position;
    anchor->GetRotationEuler(link->anchorAngles);
    link->childPosition = child->position;
    // Kept in the anchor's frame; dragging and attaching without hot points both rebuild the
    // child's place from it.
    anchor->WorldToLocalPoint(link->childOffset, child->position);
    link->anchorHotPoint = anchorHotPoint;
    link->childHotPoint = childHotPoint;

    bool typeHasHotPoints;
    // typeHasHotPoints is set only when there is an anchor hot point, so the test below must check
    // anchorHotPoint first.
    int32_t bone = anchorHotPoint != -1 ? HotPointBone(anchor, anchorHotPoint, &typeHasHotPoints) : -1;
    Quaternion childTurn;
    child->ComputeOrientation(childTurn);
    if (anchorHotPoint != -1 && typeHasHotPoints && bone >= 0) {
        Matrix m;
        anchor->GetHotPointMatrix(anchorHotPoint, m);
        // Inverse of the anchor's side times the child's turn, so that SolveAttach gets the
        // child's turn back by multiplying the anchor's side by it. With only a child hot point it
        // stays the identity.
        link->relativeRotation = Product(Conjugate(RotationOf(m)), childTurn);
    } else if (anchorHotPoint == -1 && childHotPoint == -1) {
        link->relativeRotation = Product(Conjugate(OrientationOf(anchor)), childTurn);
    }
    QuatNormalize(link->relativeRotation);

    // Both references must be set before the attach offset is worked out below, as GetChildPoint
    // and GetAnchorPoint go through them.
    link->child.Set(child);
    link->anchor.Set(anchor);
    link->curves = curves;
    link->curves.ResetCurves();

    anchor->AddHeldActorLink(link);
    // This owner makes later links to the child fail, and it is how FindChain climbs from the
    // middle to the root.
    child->SetLinkListOwner(anchor);

    // When one side lacks a hot point, the other side's point is stored in its frame, so both
    // points coincide at the moment of linking.
    if (anchorHotPoint == -1)
        anchor->WorldToLocalPoint(link->attachOffset, link->GetChildPoint());
    if (childHotPoint == -1)
        child->WorldToLocalPoint(link->attachOffset, link->GetAnchorPoint());
}
