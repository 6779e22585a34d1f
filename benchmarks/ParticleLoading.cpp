// Reading a level's particle library: 500 particle definitions, listed five
// to an effect by 100 effects, each effect's first entry with its own
// emitter (100 emitters), read loose from files and from one pack held in
// memory. Items are definitions read (particles, emitters and effects).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "tools/ParticleFileWriter.h"
#include "tools/TreeFileBuilder.h"

namespace {

constexpr int kParticles = 500;
constexpr int kEffects = 100;
// Comes to 500 + 2 * 100 = 700, since every effect brings one .eff and one .emi file besides its
// particles.
constexpr int kDefinitions = kParticles + 2 * kEffects;

// Stands in for the texture side of loading: each texture request gets the next number from 1 up
// and no image is read, so the timing covers definitions only.
class CountingResources : public ParticleResources {
public:
    int32_t FindEffectIndex(uint32_t, uint32_t, uint32_t) override { return 1; }
    int32_t LoadTextureByName(const char*, int32_t) override { return ++loaded; }
    void ReleaseTexture(int32_t) override { }
    int32_t loaded = 0;
};

// Set by the DataSet constructor and read by Resolve, so the data set has to exist before any path
// is resolved.
std::string g_root;
std::string g_resolved;

// Turns backslashes into slashes and puts the root in front unless the name already starts with
// it. The join adds no separator: "\data\particle\p7.parx" becomes the root followed by
// "/data/particle/p7.parx".
const char* Resolve(const char* name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    g_resolved = path.rfind(g_root, 0) == 0 ? path : g_root + path;
    // Points into g_resolved, so the result holds only until the next call.
    return g_resolved.c_str();
}

std::string Name(const char* kind, int i)
{
    return kind + std::to_string(i);
}

// The files, under a temporary root and as a pack of the same names.
struct DataSet {
    DataSet()
    {
        g_root = (std::filesystem::temp_directory_path() / "kavan_bench_particles").string();
        std::filesystem::create_directories(g_root + "/data/particle");
        std::filesystem::create_directories(g_root + "/data/textures/particle");
        std::ofstream(g_root + "/data/textures/particle/spark001.dds") << "DDS ";
        // Writes one text to disk and to the pack under the same full path, so both benchmarks ask
        // for identical names and get identical contents.
        auto put = [&](const std::string& name, const std::string& text) {
            std::ofstream(g_root + "/data/particle/" + name) << text;
            pack.Add(g_root + "/data/particle/" + name, text);
        };
        const std::string partdef
            = Tools::ParticleFileWriter::PartDef(Tools::ParticleFileWriter::PartDefValues());
        for (int i = 0; i < kParticles; ++i)
            put(Name("p", i) + ".parx", partdef);
        for (int e = 0; e < kEffects; ++e) {
            std::vector<Tools::ParticleFileWriter::EffectItem> items;
            // Effect 3 lists p15 to p19, and only p15 carries an emitter, m3. The 100 effects
            // together name each of the 500 particles once.
            for (int k = 0; k < 5; ++k)
                items.push_back({ Name("p", e * 5 + k), k == 0 ? Name("m", e) : "" });
            put(Name("e", e) + ".eff", Tools::ParticleFileWriter::Effect(items));
            put(Name("m", e) + ".emi",
                Tools::ParticleFileWriter::EmitDef(
                    Tools::ParticleFileWriter::EmitDefValues(Name("p", e * 5), true)));
        }
        bytes = pack.Build();
    }
    // The data set is a static of Load, so this runs at program exit; g_root was constructed
    // earlier and is therefore still alive.
    ~DataSet() { std::filesystem::remove_all(g_root); }

    Tools::TreeFileBuilder pack;
    std::vector<uint8_t> bytes;
};

void Load(benchmark::State& state, bool packed)
{
    // Built on the first call and shared by both benchmarks, as the library may call Load several
    // times to settle its iteration count.
    static DataSet data;
    SetGamePathResolver(Resolve);
    FrameScratch::Init(1 << 20);
    TreeFile pack;
    // An error set before the loop makes the loop body never run.
    if (packed && !pack.FromMemory(data.bytes.data(), data.bytes.size()))
        state.SkipWithError("the pack does not read");
    int64_t definitions = 0;
    for (auto _ : state) {
        // All three are new in each iteration, so no definition is left over from the one before.
        // The resources are declared first and so outlive the loader that holds their address.
        CountingResources resources;
        ParticleLibrary library;
        ParticleLoader loader(&resources);
        if (packed)
            loader.SetPack(&pack);
        for (int e = 0; e < kEffects; ++e) {
            const std::string name = Name("e", e);
            String path((g_root + "/data/particle/" + name + ".eff").c_str());
            if (!loader.LoadEffectFile(library, path, String(name.c_str())))
                state.SkipWithError("an effect did not load");
        }
        // Only effects are requested by name; the particles come in through the effects' entries,
        // so this count shows that those references were followed.
        if (library.ParticleCount() != size_t(kParticles))
            state.SkipWithError("not every particle was read");
        definitions += kDefinitions;
    }
    state.SetItemsProcessed(definitions);
    FrameScratch::Shutdown();
    SetGamePathResolver(nullptr);
}

void ParticleLibrary_Loose(benchmark::State& state)
{
    Load(state, false);
}

void ParticleLibrary_Packed(benchmark::State& state)
{
    Load(state, true);
}

} // namespace

BENCHMARK(ParticleLibrary_Loose)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticleLibrary_Packed)->Unit(benchmark::kMillisecond);
