#include "Game/AI/Level/Sky.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(Sky, member))
const PropertyTableRow Sky::s_properties[] = {
    {"X", PropertyReader::kFloat, FIELD(x), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(y), nullptr},
    {"Z", PropertyReader::kFloat, FIELD(z), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

namespace {

// The sky's own render flags, and the bits it restores after drawing.
constexpr uint32_t kSkyFlagsCleared = 0x50000000u;
constexpr uint32_t kSkyFlags = 0x30050000u;

} // namespace

Sky::Sky(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile)
{
    // Layer 128: the byte reads negative, so the sky is drawn before the scene.
    drawLayer = int8_t(-128);
}

bool Sky::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

bool Sky::FollowCamera()
{
    Level* played = g_game ? g_game->GetTopLevel() : nullptr;
    if (!played || played->GetCameraCount() == 0)
        return false;
    Camera* camera = played->GetCamera(0);
    // Only a camera with the view mark carries the sky: a screen loaded over
    // the level (the pause screen) has a camera of its own, elsewhere.
    if (!camera || !(camera->word12 & PlayerViewCamera::kViewCameraMark))
        return false;
    Actor* followed = nullptr;
    if (PlayerViewCamera* view = AsPlayerViewCamera(camera))
        followed = view->GetPlayer();
    else if (TargetCamera* follower = KindCast<TargetCamera>(camera))
        followed = follower->GetTarget();
    Vec3 at{camera->position.x + x, camera->position.y + y, camera->position.z + z};
    if (followed)
        at.y -= kFollowDrop;
    SetPosition(at);
    return true;
}

void Sky::Draw()
{
    FollowCamera();
    if (!g_game) {
        Actor::Draw();
        return;
    }
    const uint32_t flags = g_game->renderFlags;
    g_game->SetRenderFlags((flags & ~kSkyFlagsCleared) | kSkyFlags);
    Actor::Draw();
    g_game->SetRenderFlags(flags | kSkyFlagsCleared);
}
