/*
 * Reads a surface's keys in two steps, the game's table before the engine's, so a key the first
 * one takes does not reach SurfaceType::ReadProperty.
 */
#include "Game/Shell/World/GameSurfaceType.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

const PropertyTableRow kTable[] = {
    {"Damage", PropertyReader::kFloat, int32_t(offsetof(GameSurfaceType::GameValues, damage)), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

GameSurfaceType::GameSurfaceType(const char* name)
    : SurfaceType(name)
{
}

GameSurfaceType::~GameSurfaceType() = default;

bool GameSurfaceType::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_game, kTable))
        return true;
    return SurfaceType::ReadProperty(reader);
}
