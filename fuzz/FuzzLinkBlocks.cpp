// Script "Link" blocks read into a link list from any bytes, text or binary
// (a stream that starts with the four-byte signature of type or instance
// files), their causes and events made by the game's factories (the
// engine's and the game's kinds), then every cause id raised through the
// list without actors.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The game whose factories make the link's causes and events, made once.
void MakeGame()
{
    static KavanGame* game = nullptr;
    if (game)
        return;
    Platform::UseHeadless();
    game = static_cast<KavanGame*>(CreateGame(nullptr));
}

void ReadAndFire(PropertyReader& reader)
{
    LinkList list;
    int entries = 0;
    reader.Next();
    while (!reader.AtEnd() && entries++ < 100000) {
        if (reader.IsKey("Link"))
            list.Read(reader);
        else
            reader.Next();
    }
    EventTimerList* timers = nullptr;
    CauseRetriggerList* retrigger = nullptr;
    for (int32_t id = -2; id < 60; ++id) {
        list.HasCause(id);
        if (!list.ShouldWalk(id))
            continue;
        list.FireCause(id, nullptr, nullptr, nullptr, nullptr, &timers, &retrigger);
        list.FireCauseAtPoint(id, nullptr, nullptr, nullptr);
    }
    for (int frame = 0; frame < 4; ++frame) {
        if (timers)
            timers->Update(0.5f, nullptr, nullptr);
        if (retrigger)
            retrigger->Update(0.5f);
    }
    delete timers;
    delete retrigger;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MakeGame();
    Fuzz::QuietLog();
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    if (BinaryPropertyReader::HasSignature(data, length, 'r') || BinaryPropertyReader::HasSignature(data, length, 'i')) {
        BinaryPropertyReader reader;
        if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
            ReadAndFire(reader);
        return 0;
    }
    TextPropertyReader reader;
    if (reader.OpenMemory(data, length))
        ReadAndFire(reader);
    return 0;
}
