/*
 * Steers the level's camera from the actor's own position: the base class ramps the strength and
 * feeds the targets, and this class supplies the point and the label.
 */
#include "Shared/World/Simulation/Cameras/CameraAttractor.h"

const ClassInfo CameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

CameraAttractor::CameraAttractor(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraAttractor::~CameraAttractor() = default;

const ClassInfo* CameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void CameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    // The flag makes BeginTurnOff ask a target camera to reset, here only for an attractor that
    // moves the camera and has a fade time.
    if (!AffectsTarget && TimeToTurnOff > 0.0f)
        attractorFlags |= kResetOnTurnOff;
}

void CameraAttractor::TurnOn()
{
    CameraAttractorBase::TurnOn();
}

void CameraAttractor::Update(float dt)
{
    CameraAttractorBase::Update(dt);
    FeedPointTargets(position, "Point");
}
