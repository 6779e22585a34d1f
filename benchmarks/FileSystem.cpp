// Opening and reading 10,000 files: members of a mounted archive (with and
// without a read-ahead window) against the same files loose on disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "tools/TreeFileBuilder.h"

namespace {

constexpr int kFiles = 10000;

void DropLine(const char*) {}

// The data set, written once: 10,000 files of 64 to 4,000 bytes under
// <root>/Data/Files/, and one archive holding them under the same names.
struct DataSet {
    std::string root;
    std::string archive;
    std::vector<std::string> names;       // as on disk
    std::vector<std::string> otherCase;   // the same names in lower case
    std::vector<char> buffer;

    DataSet()
    {
        SetTextOutput(DropLine, nullptr);
        char pattern[] = "/tmp/kavan4-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Data/Files");
        Tools::TreeFileBuilder builder;
        unsigned seed = 12345;
        for (int i = 0; i < kFiles; ++i) {
            seed = seed * 1103515245u + 12345u;
            size_t size = 64 + (seed >> 8) % 3937;
            std::vector<uint8_t> bytes(size, uint8_t(i));
            char name[64];
            std::snprintf(name, sizeof name, "Data/Files/Member%05d.BIN", i);
            std::string path = root + "/" + name;
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(size));
            builder.Add(path, bytes);
            names.push_back(path);
            std::string lower = root + "/" + name;
            for (size_t c = root.size(); c < lower.size(); ++c)
                lower[c] = char(std::tolower(static_cast<unsigned char>(lower[c])));
            otherCase.push_back(lower);
        }
        archive = root + "/supertree0.tre";
        builder.WriteFile(archive);
        buffer.resize(8192);
    }
    ~DataSet() { std::filesystem::remove_all(root); }
};

DataSet& Data()
{
    static DataSet data;
    return data;
}

int64_t ReadAll(const std::vector<std::string>& names, std::vector<char>& buffer)
{
    int64_t total = 0;
    for (const std::string& name : names) {
        FileHandleRef f = g_fileHooks.Open(name.c_str(), "rb");
        if (!f)
            std::abort();
        int32_t length = g_fileHooks.Length(f);
        total += g_fileHooks.Read(f, buffer.data(), length);
        g_fileHooks.Close(f);
    }
    return total;
}

void BM_ArchiveMembers(benchmark::State& state)
{
    DataSet& data = Data();
    FileSystem fs;
    fs.Mount(data.archive.c_str(), int32_t(state.range(0)));
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += ReadAll(data.names, data.buffer);
    fs.Unmount(data.archive.c_str());
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ArchiveMembers)->Arg(0)->Arg(524288)->Unit(benchmark::kMillisecond);

void BM_LooseFiles(benchmark::State& state)
{
    DataSet& data = Data();
    FileSystem fs;  // nothing mounted: every name goes to the disk
    const std::vector<std::string>& names = state.range(0) ? data.otherCase : data.names;
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += ReadAll(names, data.buffer);
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// 0: names spelled as on disk; 1: names in another case (found by a
// case-insensitive search of each folder).
BENCHMARK(BM_LooseFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
