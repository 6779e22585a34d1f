#pragma once
// The figures of the sample's people, creatures, dinosaurs and props that
// move on the skinned figure's two bones (the hips at the feet, bone 0, and
// the chest a unit above them, bone 1: the gaits, bites, falls and nods of
// tools/SampleCreatures.cpp and tools/SampleSoldiers.cpp turn those two),
// so that a player tells them apart: each kind a shape of its own, built
// from boxes in plain colours whose faces have a darker rim, facing -z with
// its feet at y 0. The legs, hips, body and tail ride the hips; the chest,
// arms, neck and head the chest, so a bow of the chest is a bite or a lunge.
// The types keep their collision parts; the figures only look.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

enum class FigureKind {
    kPerson,       // the player's body: shirt, trousers, a bare head
    kSoldier,      // upright in olive, helmeted, its rifle at the shoulder
    kCreature,     // the Meadow's hunter: hunched, long-armed, clawed, tailed
    kRaptor,       // the ridden raptor: lean, long-tailed, a saddle on its back
    kTRex,         // large: a big head, tiny arms, a long tail
    kSteracosaur,  // on four legs, its head under a spiked frill and a nose horn
    kMount,        // stocky on four legs, a saddle on its hips
    kPlesiosaur,   // a flat body on four flippers, a long neck
    kPteranodon,   // wide wings, a long beak and a crest
    kGrazer,       // a herd beast on four legs, its head down
    kStrider,      // a tall bird on long legs
    kTree,         // a trunk under a crown of leaves
    kTurret,       // a post under a twin-barrelled head
    kDummy,        // a straw sack on a post with a target on its chest
};

// The figure's mesh ("$/Data/Meshes/Figures/<Kind>.geo").
std::string FigureMesh(FigureKind kind);
// The nine "Actor_Mesh_Bounds" its type gives: a centre and extents that
// hold every box with room for the bones' turns, then three zeros.
std::vector<float> FigureMeshBounds(FigureKind kind);
// Every figure's mesh and the colours they are built in, by their paths
// under the data root.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleFigureFiles();

} // namespace Tools
