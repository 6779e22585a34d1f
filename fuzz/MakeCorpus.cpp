// Writes the seed corpora of the fuzz targets, made by the format writers:
// <folder>/TreeFileDirectory, <folder>/BinaryProperties, <folder>/TextProperties.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/BinaryPropertyWriter.h"
#include "tools/PropertyTextWriter.h"
#include "tools/TreeFileBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Save(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void TreeFiles(const std::filesystem::path& folder)
{
    Tools::TreeFileBuilder simple;
    simple.Add("a", Text("alpha"));
    simple.Add("Data/Textures/X.DDS", Text("texture bytes"));
    Save(folder, "simple.tre", simple.Build());

    Tools::TreeFileBuilder many;
    for (int i = 0; i < 6; ++i)
        many.Add("m" + std::to_string(i), Bytes(size_t(40 * (i + 1)), uint8_t('a' + i)));
    Save(folder, "windows.tre", many.Build());

    Tools::TreeFileBuilder inner;
    inner.Add("sound\\0000001.mdf", Bytes(300, 7));
    Tools::TreeFileBuilder outer;
    outer.Add("m0", Text("outer member"));
    outer.Add("fuzz.tre", inner.Build());
    Save(folder, "nested.tre", outer.Build());

    Save(folder, "empty.tre", Tools::TreeFileBuilder().Build());
    Bytes cut = simple.Build();
    cut.resize(cut.size() - 10);
    Save(folder, "cut.tre", cut);
    Save(folder, "short-directory.tre", Bytes{5, 0, 0, 0, 1, 2, 3});
}

void BinaryStreams(const std::filesystem::path& folder)
{
    for (int width : {Tools::BinaryPropertyWriter::kAutoWidth, 1, 2, 4}) {
        Tools::BinaryPropertyWriter w;
        w.SetSizeWidth(width);
        w.Int32s("A", {42, -1});
        w.UInt8s("B", {200});
        w.Int16s("C", {-1234});
        w.Int8s("E", {7}, 3);
        w.UInt16s("F", {65000});
        w.Text("H", "true");
        w.Text("N", "Two");
        w.Floats("M", {90.0f});
        w.BeginNamedBlock("Object", "Door", 1);
        w.Text("P", "Bob");
        w.Text("Q", "a text longer than its field");
        w.Floats("R", {0.5f, 0.25f});
        w.Floats("S", {1, 2, 3});
        w.BeginBlock("Inner");
        w.Floats("T", {1, 2, 3, 4});
        w.Floats("U", {0, 0, 0, 1});
        w.EndBlock();
        w.EndBlock();
        w.StringList("List", {"one", "", "three"});
        w.Record(Tools::BinaryPropertyWriter::kRawBytes, "Raw", {1, 2, 3});
        w.Record(Tools::BinaryPropertyWriter::kOpaque, "Opaque", {9});
        Save(folder, "stream-width" + std::to_string(width) + ".bin", w.Bytes());
    }
    Tools::BinaryPropertyWriter signed_;
    signed_.Signature('i');
    signed_.Int32s("Id", {1});
    Save(folder, "with-signature.bin", signed_.Bytes());
    Bytes bad = Tools::BinaryPropertyWriter::EncodeRecord(7, 0, "k", {1, 2, 3, 4}, -1, 4);
    bad.resize(bad.size() - 1);
    Save(folder, "cut-record.bin", bad);
}

void Texts(const std::filesystem::path& folder)
{
    Tools::PropertyTextWriter w;
    w.Comment("every kind of value");
    w.IntList("A", {42, -1, 7});
    w.Int("B", 200);
    w.Int("C", -1234, 2);
    w.Text("H", "TRUE");
    w.Text("N", "two");
    w.Float("M", 90.0f);
    w.FloatList("G", {1.5f, 2.5f});
    w.BeginBlock("Object", "Door");
    w.Text("P", "Bob");
    w.Text("Q", "a text longer than its field");
    w.Vector("R", {0.5f, 0.25f});
    w.Vector("S", {1, 2, 3});
    w.Vector("T", {1, 2, 3, 4});
    w.Vector("U", {0, 0, 0, 1});
    w.EndBlock();
    w.Word("W", "unquoted");
    w.Raw("# hash comment\n* E = 1.5e3\n* F = -INF\n* O = \"unclosed");
    Save(folder, "properties.txt", Text(w.Str()));
    Save(folder, "game.txt", Text("* GoTo = \"Level1\"\n* DataPath = \"Data\\\\\"\n* Level[2] = \"town\" {\n}\n"));
    Save(folder, "fields.txt", Text("* V = \"\" 1.0, 2 ,3.5 ; comment\n \"two words\" 0.25 12 {1 2} ]["));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path root(argv[1]);
    TreeFiles(root / "TreeFileDirectory");
    BinaryStreams(root / "BinaryProperties");
    Texts(root / "TextProperties");
    return 0;
}
