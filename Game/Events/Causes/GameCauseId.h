#pragma once
// The numbers of the game's cause kinds, after the engine's 1 to 46.
#include <cstdint>

namespace GameCauseId {
enum : int32_t {
    AlertChange = 47,
    ArrivedAtObject = 48,
    AlarmboxChanged = 49,
    StateChanged = 50,
    TargetAcquired = 51,
    KavanGoesUnderwater = 52,
};
} // namespace GameCauseId
