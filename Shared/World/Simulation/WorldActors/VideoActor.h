#pragma once
// The engine kind "Video": plays a movie through the game's one video
// player, optionally onto its own mesh, as soon as it is set up; repeats it
// as often as its data says; when the movie ends for good it stops the
// player, tells its level (cause "VidStr" on every actor) and, by default,
// removes itself. No player, no name or a file the player refuses: nothing
// plays and the actor stays.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"

class VideoActor : public Actor {
public:
    static const ClassInfo s_classInfo;

    VideoActor(const char* name, const char* typeKey, const char* meshFile);
    ~VideoActor() override;

    const ClassInfo* GetClassInfo() const override;
    // "v_ord" (draw order, -128 to 127), "v_mov" (resolved against the data
    // path; a name too long for a path is refused), "v_rpt", "v_del".
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void Setup() override;

    // The player's completion: plays again while repeats remain, else ends.
    static void OnMovieFinished(void* context);
    // Only for this actor's movie in the player; with stop, ends it for good.
    void Replay(bool stop);

    int32_t GetOrder() const { return m_data.order; }
    const char* GetMovie() const { return m_data.movie.CStr(); }
    int32_t GetRepeats() const { return m_data.repeats; }
    bool RemovesItself() const { return m_data.removeWhenDone != 0; }

    struct Data {
        int32_t order = 0;
        String movie;
        int32_t repeats = 0;  // further plays; -1 for ever
        int32_t removeWhenDone = 1;
    };

private:
    bool HoldsThisMovie() const;

    Data m_data;
    static const PropertyTableRow s_properties[];
};
