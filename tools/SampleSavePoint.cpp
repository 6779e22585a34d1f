#include "tools/SampleSavePoint.h"

#include "tools/ActorTypeWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleTextures.h"

namespace Tools {

namespace {

using N = PropertyNode;

// Level event bits: empty the queue (0x8), queue the level's own file (0x4).
constexpr int32_t kClearQueue = 0x8;
constexpr int32_t kQueueOwnLevel = 0x4;
// Its counter 1 is 1 from the save's start to its end: the device's
// answers to the level's other jobs pass it by.
constexpr int32_t kSavingCounter = 1;

LinkEntry Say(int32_t text)
{
    return LinkEntry { "DM:T",
        { LinkKey::Text("w_tmf", "$/Data/Text/FrontEnd.txm"), LinkKey::Int("w_tmn", text),
            LinkKey::Text("Font", "$/Data/Fonts/Message.fnt"), LinkKey::Float("Time", 3.0f),
            LinkKey::Float("Scale", 0.5f), LinkKey::Float("ScrX", 0.5f), LinkKey::Float("ScrY", 0.3f),
            LinkKey::Int("Vert", 2), LinkKey::Int("SB", 1) } };
}

LinkEntry SetSaving(int32_t value)
{
    return LinkEntry { "CounterE",
        { LinkKey::Int("A", 0), LinkKey::Int("N", kSavingCounter), LinkKey::Int("V", value) } };
}

LinkBlock Block(const char* cause, std::vector<LinkKey> keys, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(keys);
    block.events = std::move(events);
    return block;
}

// The end of its save (kind bit 1), done (result bit 4) or failed (above
// 4): the text, and a green or red flash of the screen.
LinkBlock SaveEnded(int32_t result, int32_t text, float red, float green)
{
    return Block("MemU", { LinkKey::Int("C", 1), LinkKey::Int("S", result) },
        { LinkEntry { "lc_count",
              { LinkKey::Int("C", 0), LinkKey::Int("V1", 1), LinkKey::Int("N", kSavingCounter) } },
            Say(text),
            LinkEntry { "Screen flash",
                { LinkKey::Float("Red", red), LinkKey::Float("Green", green), LinkKey::Float("Alpha", 0.3f),
                    LinkKey::Float("Time", 0.3f) } },
            SetSaving(0) });
}

ActorTypeDescription SavePointType()
{
    ActorTypeDescription type;
    type.name = SampleSavePoint::kType;
    type.code = "BoxRegion";
    return type;
}

// Drawn only: the player walks onto it.
ActorTypeDescription MarkType()
{
    ActorTypeDescription type;
    type.name = SampleSavePoint::kMarkType;
    type.code = "Object";
    type.mesh = SampleSavePoint::kMarkMesh;
    const float half = 0.5f * kSavePadSize;
    type.meshBounds = { 0.0f, 0.5f * kSavePadTop, 0.0f, half, 0.5f * kSavePadTop, half, 0.0f, 0.0f, 0.0f };
    type.hasVariables = true;
    type.variables = { N::Int("a_soff", 0x80) };
    return type;
}

std::string SaveWalkScript()
{
    PadScriptWriter script;
    script.Note("The Meadow's save point: the soldier scene's way through the doorway, then west into");
    script.Note("the save point, and standing there while the game is saved.");
    MeadowDoorwayWalk(script);
    script.Span(460, SampleSavePoint::kWestFrom - 1, { "kPadMoveForward" });
    script.Span(SampleSavePoint::kWestFrom, SampleSavePoint::kWestTo, { "kPadMoveRight" });
    script.Span(SampleSavePoint::kWestTo + 1, SampleSavePoint::kScriptEnd, {});
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleSavePointFiles()
{
    return { { UnderDataRoot(SampleSavePoint::kType), TextBytes(ActorTypeText({ SavePointType() })) },
        { UnderDataRoot(SampleSavePoint::kMarkType), TextBytes(ActorTypeText({ MarkType() })) },
        { UnderDataRoot(SampleSavePoint::kMarkMesh), SampleSavePadMesh(SampleSavePoint::kMarkSign) },
        { UnderDataRoot(SampleSavePoint::kMarkSign), SampleSignTexture("SAVE") },
        { SampleSavePoint::kPadScript, TextBytes(SaveWalkScript()) } };
}

InstanceActor MeadowSavePoint(float floorHeight)
{
    // Half a unit into the ground: a region holds the points of its bottom
    // face only by rounding, and the player's position is at its feet.
    InstanceActor point = PlacedActor(SampleSavePoint::kType, SampleSavePoint::kName,
        { SampleSavePoint::kX, floorHeight + SampleSavePoint::kHeight / 2 - 0.5f, SampleSavePoint::kZ }, 98);
    point.properties.push_back(
        N::Vector("Scale", { SampleSavePoint::kSize, SampleSavePoint::kHeight, SampleSavePoint::kSize }));
    point.properties.push_back(N::Int("TurnOn", 1));
    point.properties.push_back(N::Int("Counters", 1));
    point.links
        = { Block("Entered by player with", {},
                { LinkEntry { "Level", { LinkKey::Int("Do", kClearQueue | kQueueOwnLevel) } },
                    LinkEntry { "MemU.", { LinkKey::Int("A", 0), LinkKey::Text("FNam", "continue") } },
                    LinkEntry { "Level", { LinkKey::Int("Do", kClearQueue) } }, SetSaving(1),
                    Say(SampleFrontEnd::kTextSaving) }),
              SaveEnded(4, SampleFrontEnd::kTextSaved, 0.0f, 1.0f),
              SaveEnded(1, SampleFrontEnd::kTextNotSaved, 1.0f, 0.0f) };
    return point;
}

InstanceActor MeadowSavePointMark(float floorHeight)
{
    InstanceActor mark = PlacedActor(SampleSavePoint::kMarkType, SampleSavePoint::kMarkName,
        { SampleSavePoint::kX, floorHeight, SampleSavePoint::kZ }, 100);
    // Its sign faces south-east: the Meadow over the wall and the doorway.
    mark.properties.push_back(N::Vector("Rot", { 0, 45, 0 }));
    return mark;
}

} // namespace Tools
