// Parsing a 1 MB property text: every entry read and stored through a
// property table, as the level and actor readers do. And a history file of
// 2,000 items read as the history table reads it, with its check for faults.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/PropertyTextWriter.h"

namespace {

// Times two readers of text data. The first builds a property text in memory once, then on each
// pass walks it entry by entry and stores the values through a table of field offsets into one
// Actor. The second writes a history file to the temporary folder, reads it back on each pass,
// checks the count of pairs and the fault text, and removes the file at the end. Building the
// input stays outside both timed loops.
struct Actor {
    int32_t id;
    float health;
    String name;
    Vec3 position;
    uint32_t flags;
};

const uint32_t kVisible = 0x100;
// Each row ties a key to a field by its offset, so fields of Actor can move without a change here.
// The row with the null name ends the list.
const PropertyTable kTable = {
    {"Id", 1, offsetof(Actor, id), nullptr},
    {"Health", 13, offsetof(Actor, health), nullptr},
    {"Name", 15, offsetof(Actor, name), nullptr},
    {"Pos", 18, offsetof(Actor, position), nullptr},
    {"Visible", 12, offsetof(Actor, flags), &kVisible},
    {nullptr, 0, 0, nullptr},
};

std::string MakeText(size_t bytes)
{
    Tools::PropertyTextWriter w;
    // The size is tested only between blocks, so the text always ends with a whole block and may
    // run past the asked size by part of one.
    for (int i = 0; w.Str().size() < bytes; ++i) {
        w.BeginBlock("Actor", "Crate" + std::to_string(i));
        w.Int("Id", i);
        w.Float("Health", 100.5f);
        w.Text("Name", "crate_" + std::to_string(i));
        w.Vector("Pos", {float(i), 2.5f, -3.25f});
        w.Text("Visible", "true");
        w.Comment("unknown keys are reported and skipped");
        w.Int("Unknown", 7);
        w.EndBlock();
    }
    return w.Str();
}

void BM_ParsePropertyText(benchmark::State& state)
{
    std::string text = MakeText(size_t(state.range(0)));
    int64_t entries = 0;
    for (auto _ : state) {
        TextPropertyReader reader;
        reader.OpenMemory(text.data(), int32_t(text.size()));
        // Every block writes into this same actor, so later blocks replace the values of earlier
        // ones.
        Actor actor{};
        while (reader.Next()) {
            reader.ReadTableProperty(&actor, kTable);
            // Runs on through all passes, which is why the total is not multiplied by the
            // iterations below, as the bytes are.
            ++entries;
        }
        benchmark::DoNotOptimize(actor.id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(entries);
}
BENCHMARK(BM_ParsePropertyText)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryFile(benchmark::State& state)
{
    std::vector<std::string> items;
    for (int64_t i = 0; i < state.range(0); ++i)
        items.push_back("Item" + std::to_string(i) + " <" + std::to_string(i % 7) + "> (save");
    // The process id keeps two runs at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kavan-bench-history-" + std::to_string(getpid()) + ".hst");
    if (!Tools::KeyValueTableWriter::History("Options", items).WriteFile(path.string())) {
        state.SkipWithError("the history file could not be written");
        return;
    }
    for (auto _ : state) {
        StringArray names;
        KeyValueTableCheck check;
        int32_t highest = 0;
        const int32_t pairs = ReadKeyValueTable(path.string().c_str(), &highest, &names, &check);
        // One pair more than the items is expected: 2,000 items must give 2,001 pairs.
        if (pairs != int32_t(items.size()) + 1 || !check.fault.IsEmpty())
            state.SkipWithError("the history file read wrong");
        benchmark::DoNotOptimize(highest);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadHistoryFile)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
