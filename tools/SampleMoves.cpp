#include "tools/SampleMoves.h"

#include "tools/PadScriptWriter.h"
#include "tools/PropertyTextWriter.h"

namespace Tools {

namespace {

using V = StaticGeometryWriter::Vertex;

// The surface types of the faces below, counted from 1 in the floor's list.
constexpr uint32_t kBankMaterial = 1;
constexpr uint32_t kPoolMaterial = 2;

// A quad from the corner along u and then v; it faces along u x v.
void Quad(StaticGeometryWriter& w, V c, V u, V v, uint32_t material)
{
    const V b{c.x + u.x, c.y + u.y, c.z + u.z};
    const V d{b.x + v.x, b.y + v.y, b.z + v.z};
    const V e{c.x + v.x, c.y + v.y, c.z + v.z};
    w.AddTriangle(c, b, d, material);
    w.AddTriangle(c, d, e, material);
}

} // namespace

void AddMeadowMoveGeometry(StaticGeometryWriter& collision, float floorHeight)
{
    PropertyTextWriter materials;
    materials.BeginBlock("Material", "Bank");
    materials.Int("Types", 1);
    materials.EndBlock();
    materials.BeginBlock("Material", "PoolStone");
    materials.Int("Types", 2);
    materials.EndBlock();
    collision.SetMaterials(materials.Str());

    const float f = floorHeight;
    const float water = f + kPoolSurfaceAboveFloor;
    const float bottom = water - kPoolWaterDepth;
    const float bank = water + kPoolBankAboveWater;
    const float rim = water + 1.0f - bottom;
    const float wide = kPoolEast - kPoolWest;
    const float deep = kPoolNorth - kPoolSouth;
    const float bankNorth = kPoolNorth + kPoolBankDepth;
    // The bottom, facing up.
    Quad(collision, {kPoolWest, bottom, kPoolSouth}, {0, 0, deep}, {wide, 0, 0}, kPoolMaterial);
    // The west, east and south walls, a unit over the water, facing in.
    Quad(collision, {kPoolWest, bottom, kPoolSouth}, {0, rim, 0}, {0, 0, deep}, kPoolMaterial);
    Quad(collision, {kPoolEast, bottom, kPoolSouth}, {0, 0, deep}, {0, rim, 0}, kPoolMaterial);
    Quad(collision, {kPoolWest, bottom, kPoolSouth}, {wide, 0, 0}, {0, rim, 0}, kPoolMaterial);
    // Under the lane, the floor's edge drops to the bottom.
    Quad(collision, {kPoolLaneWest, bottom, kPoolNorth}, {0, f - bottom, 0}, {kPoolLaneEast - kPoolLaneWest, 0, 0},
         kPoolMaterial);
    // The bank west of the lane: a steep face toward the water (south), a
    // top, and its faces to the north, the lane and outside.
    const float w = kPoolLaneWest - kPoolWest;
    Quad(collision, {kPoolWest, bottom, kPoolNorth}, {0, bank - bottom, 0}, {w, 0, 0}, kBankMaterial);
    Quad(collision, {kPoolWest, bank, kPoolNorth}, {0, 0, kPoolBankDepth}, {w, 0, 0}, kBankMaterial);
    Quad(collision, {kPoolWest, f, bankNorth}, {w, 0, 0}, {0, bank - f, 0}, kBankMaterial);
    Quad(collision, {kPoolWest, f, kPoolNorth}, {0, 0, kPoolBankDepth}, {0, bank - f, 0}, kBankMaterial);
    Quad(collision, {kPoolLaneWest, f, kPoolNorth}, {0, bank - f, 0}, {0, 0, kPoolBankDepth}, kBankMaterial);
    // East of the lane the pool's east wall runs on as high as the bank.
    Quad(collision, {kPoolEast, f, kPoolNorth}, {0, 0, kPoolBankDepth}, {0, bank - f, 0}, kPoolMaterial);
}

std::vector<std::pair<std::string, ActorTypeDescription>> MeadowMoveTypes()
{
    ActorTypeDescription water;
    water.name = "$/Data/Actors/PoolWater/PoolWater.atr";
    water.code = "BoxRegion";
    water.hasVariables = true;
    // Its fields pull on no category of the sample: a wader walks down the
    // lane under its own weight, and the swimming states move a swimmer.
    water.variables = {PropertyNode::Float("Density", 1.0f), PropertyNode::Int("r_at", 0x100000)};
    return {{"Data/Actors/PoolWater/PoolWater.atr", water}};
}

void AddMeadowMoveActors(InstanceFileWriter& writer, float floorHeight)
{
    const float water = floorHeight + kPoolSurfaceAboveFloor;
    // The pool, and the shallows over the floor in the lane (reaching under
    // the floor, so that a foot on it is in the water).
    const struct {
        const char* name;
        int32_t id;
        float x0, x1, y0, z0, z1;
    } regions[] = {
        {"pool_water", 80, kPoolWest, kPoolEast, water - kPoolWaterDepth, kPoolSouth, kPoolNorth},
        {"pool_shallows", 81, kPoolLaneWest, kPoolLaneEast, floorHeight - 0.5f, kPoolNorth,
         kPoolNorth + kPoolShallowsLength},
    };
    for (const auto& r : regions) {
        InstanceActor region;
        region.type = "$/Data/Actors/PoolWater/PoolWater.atr";
        region.properties = {PropertyNode::Text("Name", r.name),
                             PropertyNode::Vector("Pos", {(r.x0 + r.x1) / 2, (r.y0 + water) / 2, (r.z0 + r.z1) / 2}),
                             PropertyNode::Int("Id", r.id),
                             PropertyNode::Vector("Scale", {r.x1 - r.x0, water - r.y0, r.z1 - r.z0}),
                             PropertyNode::Int("TurnOn", 1)};
        writer.Actor(region);
    }
}

std::vector<std::pair<std::string, std::string>> MeadowMoveFiles()
{
    PadScriptWriter pool;
    pool.Note("The Meadow pool: back (south) through the shallows and under, up to the surface,");
    pool.Note("west before the bank, then on to it and the leap onto it.");
    pool.Frame(1, {"kPadKeyConfirm"});
    pool.After("Meadow");
    pool.Span(0, 29, {});
    pool.Span(30, 359, {"kPadMoveBackward"});
    pool.Span(360, 479, {"kPadJump"});
    pool.Span(480, 599, {"kPadMoveRight"});
    pool.Span(600, 759, {"kPadMoveForward"});
    pool.Span(760, 900, {});
    return {{"Data/PadScripts/MeadowPool.txt", pool.Str()}};
}

} // namespace Tools
