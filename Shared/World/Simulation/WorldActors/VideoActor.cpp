/*
 * Plays one movie through the shared video player and decides what follows when it ends. Reading
 * the properties resolves the file name, Setup starts the movie and registers this actor as the
 * player's completion argument, and the completion leads to Replay, which starts it again or ends
 * it. Since other code may use the same player, Replay first checks that the player still holds
 * this actor's movie. The destructor takes the same path with stop set.
 */
#include "Shared/World/Simulation/WorldActors/VideoActor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "App/RenderManager.h"
#include "App/Video/VideoPlayer.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo VideoActor::s_classInfo = {&Actor::s_classInfo};

const PropertyTableRow VideoActor::s_properties[] = {
    {"v_ord", PropertyReader::kInt, int32_t(offsetof(VideoActor::Data, order)), nullptr},
    {"v_mov", PropertyReader::kString, int32_t(offsetof(VideoActor::Data, movie)), nullptr},
    {"v_rpt", PropertyReader::kInt, int32_t(offsetof(VideoActor::Data, repeats)), nullptr},
    {"v_del", PropertyReader::kBool, int32_t(offsetof(VideoActor::Data, removeWhenDone)), nullptr},
    {},
};

namespace {

VideoPlayer* Player()
{
    // Null when there is no player or it is of another type, so callers have to test the result.
    return dynamic_cast<VideoPlayer*>(g_videoPlayer);
}

} // namespace

VideoActor::VideoActor(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

VideoActor::~VideoActor()
{
    // Takes this actor out of the player's completion before it is gone. It must precede the reset
    // of the data, since the check in Replay compares the movie name.
    Replay(true);
    m_data = Data{};
}

const ClassInfo* VideoActor::GetClassInfo() const
{
    return &s_classInfo;
}

bool VideoActor::ReadProperty(PropertyReader& reader)
{
    const PropertyTableRow* row = reader.FindTableRow(s_properties);
    if (!row)
        return Actor::ReadProperty(reader);
    if (!reader.StoreTyped(&m_data, *row))
        return false;
    if (reader.IsKey("v_ord")) {
        // Clamped to what the draw layer's eight bits hold: 200 becomes 127, where a bare cast
        // would wrap to -56.
        m_data.order = std::clamp(m_data.order, -128, 127);
        drawLayer = int8_t(m_data.order);
    } else if (reader.IsKey("v_mov") && !m_data.movie.IsEmpty()) {
        char resolved[Game::kPathCapacity];
        if (!g_game) {
            // Nothing to resolve against: the name stays as it is.
        } else if (g_game->ResolvePath(m_data.movie.CStr(), resolved)) {
            m_data.movie = resolved;
        } else {
            m_data.movie = "";  // too long: the game's resolver said so
        }
    }
    return true;
}

void VideoActor::Initialise()
{
    Actor::Initialise();
    VideoPlayer* player = Player();
    RenderServices* render = Rendering();
    if (player && render && render->FlagVideoTexture(this))
        player->SetSpare1(1);
}

void VideoActor::Setup()
{
    Actor::Setup();
    VideoPlayer* player = Player();
    if (m_data.movie.IsEmpty() || !player)
        return;
    // The completion is registered only if the movie started, so a refused file leaves the
    // player's completion alone.
    if (player->Play(m_data.movie.CStr(), 1.0f))
        player->SetCompletion(&VideoActor::OnMovieFinished, this);
}

void VideoActor::OnMovieFinished(void* context)
{
    // The context has to be the actor given to SetCompletion, as it is cast back unchecked.
    static_cast<VideoActor*>(context)->Replay(false);
}

bool VideoActor::HoldsThisMovie() const
{
    const VideoPlayer* player = Player();
    // A different completion argument means that the player is no longer working for this actor.
    if (!player || player->CompletionArgument() != this || m_data.movie.IsEmpty())
        return false;
    // The extensions may differ: the player holds the ".avi" form. A name
    // too short to have one is compared whole.
    const int32_t length = m_data.movie.Length();
    if (length < 3)
        return CompareNoCase(player->PrimaryPath(), m_data.movie.CStr()) == 0;
    // Leaves out the last three characters: "intro.bik" is compared by its first six, "intro.",
    // and so matches "intro.avi".
    return CompareNoCaseN(player->PrimaryPath(), m_data.movie.CStr(), length - 3) == 0;
}

void VideoActor::Replay(bool stop)
{
    if (!HoldsThisMovie())
        return;
    VideoPlayer* player = Player();
    // The order of the tests matters: a stop uses up no repeat, and -1 is never counted down. A
    // count of 2 goes to 1, then 0, then -1, which makes three plays in all.
    if (!stop && (m_data.repeats == -1 || --m_data.repeats >= 0)) {
        player->Play(m_data.movie.CStr(), 1.0f);
        player->SetCompletion(&VideoActor::OnMovieFinished, this);
        return;
    }
    // The completion is removed before the player is polled, so that the poll cannot lead back
    // into this actor.
    player->SetCompletion(nullptr, nullptr);
    player->PollFinished();
    if (level)
        level->BroadcastVideoEnd();
    // Skipped on a stop, which the destructor uses when the actor is already going away.
    if (!stop && m_data.removeWhenDone)
        Destroy();
}
