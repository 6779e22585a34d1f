// The script's number work: one evaluation of a compiled expression
// ("M1 = M1 + X * 2, max(M1, M2, 3) > 4 and X < 10"), and one "tod." firing
// on a level of 10,000 actors whose type links "Todr" to "CounterE" (add 1):
// the clock moves in and out of the one-minute window of every actor's
// "Todr" at each firing, so every actor's counter changes each time.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <string>
#include <vector>

#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "Shared/World/Events/Script/ExpressionVariables.h"
#include "Shared/World/Events/Script/ScriptExpression.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "tools/ActorTypeWriter.h"

namespace {

void EvaluateExpressionBench(benchmark::State& state)
{
    ScriptExpression expression;
    if (!CompileExpression(expression, "M1 = M1 + X * 2, max(M1, M2, 3) > 4 and X < 10")) {
        state.SkipWithError("the expression did not compile");
        return;
    }
    float variables[kExpressionVariableCount] = {};
    float x = 0.0f;
    float sum = 0.0f;
    for (auto _ : state) {
        variables[1] = 0.0f;  // keeps M1 small
        sum += EvaluateExpression(variables, expression, x);
        x = x < 20.0f ? x + 1.0f : 0.0f;
    }
    benchmark::DoNotOptimize(sum);
    if (variables[1] != x * 2.0f - 2.0f && x != 0.0f)
        state.SkipWithError("wrong result");
}
BENCHMARK(EvaluateExpressionBench)->Name("EvaluateExpression")->Unit(benchmark::kNanosecond);

// A "tod." event that adds minutes, made through the engine's factory.
Event* MakeTimeOfDay(int32_t minutes)
{
    Event* event = CreateEngineEvent("tod.");
    std::string text = "* A = 0\n* M = " + std::to_string(minutes) + "\n";
    TextPropertyReader reader;
    reader.OpenMemory(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    for (reader.Next(); !reader.AtEnd(); reader.Next())
        event->ReadProperty(reader);
    return event;
}

void TimeOfDayOnTenThousandActors(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Tools::ActorTypeDescription description;
    description.name = "$/types/clockwatcher.atr";
    Tools::LinkBlock link;
    link.cause = "Todr";
    // The minute of the hour 5 to 6: entered or left.
    link.causeKeys = {Tools::LinkKey::Int("D", -1), Tools::LinkKey::Int("H", -1), Tools::LinkKey::Int("M", 5),
                      Tools::LinkKey::Int("MC", 1), Tools::LinkKey::Int("C", 3)};
    link.events = {{"CounterE", {Tools::LinkKey::Int("A", 1), Tools::LinkKey::Int("V", 1)}}};
    description.links = {link};
    std::string text = Tools::ActorTypeText({description});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    Level level("clock");
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        Actor* actor = game.CreateActor(&level, "watcher", type->GetCodeKey().CStr(), type->GetMeshFile().CStr());
        type->ApplyDefaults(actor);
        level.AddActor(actor, nullptr);
        actor->SetCounterCount(1);
    }
    Actor* first = level.FindActorByName("watcher");
    level.timeOfDay->minutes = 5;
    Event* later = MakeTimeOfDay(1);
    Event* earlier = MakeTimeOfDay(-1);
    bool forward = true;
    for (auto _ : state) {
        (forward ? later : earlier)->Execute(nullptr, first, first);
        forward = !forward;
    }
    const int32_t value = (*first->extras->counters)[0].value;
    if (value != int32_t(state.iterations()))
        state.SkipWithError("the counters did not follow the clock");
    delete later;
    delete earlier;
}
BENCHMARK(TimeOfDayOnTenThousandActors)->Unit(benchmark::kMillisecond);

} // namespace
