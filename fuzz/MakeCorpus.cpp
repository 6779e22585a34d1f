// Writes the seed corpora of the fuzz targets, made by the format writers:
// <folder>/TreeFileDirectory, <folder>/BinaryProperties, <folder>/TextProperties,
// <folder>/Iff, <folder>/AnimPack, <folder>/LinkBlocks, <folder>/ActorTypeFile,
// <folder>/InstanceFile.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/AnimPackWriter.h"
#include "tools/BinaryPropertyWriter.h"
#include "tools/IffWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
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

Bytes ChunkedSample(bool marker)
{
    Tools::IffWriter w;
    w.SetMarker(marker);
    w.BeginForm("FILE");
    w.BeginForm("MESH");
    w.BeginChunk("INFO");
    w.I32(3);
    w.F32(1.5f);
    w.EndChunk();
    w.Chunk("UV", Bytes(24, 1));
    w.EndForm();
    w.BeginForm("COLL");
    w.Chunk("DATA", Text("collision"));
    w.EndForm();
    w.Chunk("NAME", Text("sample"));
    w.EndForm();
    return w.Build();
}

void ChunkedFiles(const std::filesystem::path& folder)
{
    Save(folder, "sample.iff", ChunkedSample(false));
    Save(folder, "sample-marker.iff", ChunkedSample(true));
    Tools::IffWriter deep;
    for (int i = 0; i < 40; ++i)
        deep.BeginForm("DEEP");
    deep.Chunk("LEAF", Bytes{1, 2, 3, 4});
    Save(folder, "deep.iff", deep.Build());
    Save(folder, "empty.iff", Tools::IffWriter::Encode({}, {}, false));
    Bytes cut = ChunkedSample(true);
    cut.resize(cut.size() - 3);
    Save(folder, "cut.iff", cut);
    // A sibling link back to itself.
    Save(folder, "loop.iff", Tools::IffWriter::Encode({{0x41424344, -1, 0, -1, 28, 0}}, {}, false));
}

Bytes AnimationHeader(int32_t id, int32_t length)
{
    Tools::IffWriter w;
    w.BeginForm("ANIM");
    w.BeginChunk("HEAD");
    w.I32(id);
    w.I32(length);
    w.EndChunk();
    w.EndForm();
    return w.Build();
}

void AnimPacks(const std::filesystem::path& folder)
{
    Tools::AnimPackWriter two;
    two.Add("anims\\walk.ani", AnimationHeader(1, 6), Bytes(6, 0x11));
    two.Add("anims\\run.ani", AnimationHeader(2, 3), Bytes(3, 0x22));
    Save(folder, "two.pak", two.Build());
    Save(folder, "none.pak", Tools::AnimPackWriter().Build());
    Bytes cut = two.Build();
    cut.pop_back();
    Save(folder, "cut.pak", cut);
    Tools::AnimPackWriter odd;
    odd.AddKeyed(7, AnimationHeader(3, 0), {});
    odd.AddKeyed(7, ChunkedSample(true), Bytes{9});
    Save(folder, "odd.pak", odd.Build());
}

void LinkBlocks(const std::filesystem::path& folder)
{
    using Tools::LinkKey;
    std::vector<Tools::LinkBlock> blocks(4);
    blocks[0].cause = "Died";
    blocks[0].causeKeys = {LinkKey::Float("cR", 2.0f), LinkKey::Text("cM", "Idle")};
    blocks[0].events = {{"Remove", {LinkKey::Float("eD", -30.0f), LinkKey::Int("eR", 3), LinkKey::Float("eP", 50.0f)}},
                        {"Intr", {LinkKey::Int("eS", 20), LinkKey::Float("eP", -25.0f), LinkKey::Int("eR", -1)}},
                        {"lc_mode", {LinkKey::Int("C", 0), LinkKey::Text("M", "Idle"), LinkKey::Int("lcT", 1)}}};
    blocks[1].cause = "<Collided><Entered><Sound>";
    blocks[1].causeKeys = {LinkKey::Int("Types", 8), LinkKey::Int("SC", 2)};
    blocks[1].events = {{"Turn <on><off>", {LinkKey::Int("eF", 2)}}, {"Play sound", {LinkKey::Float("FO", 0.0f)}}};
    blocks[2].cause = "Counter";
    blocks[2].causeKeys = {LinkKey::Int("N", 2), LinkKey::Int("C", 0), LinkKey::Int("V", 5), LinkKey::Int("cC", 1)};
    blocks[2].events = {{"lc_tod", {LinkKey::Text("T1", "22:00"), LinkKey::Text("T2", "T04:00")}},
                        {"Start timer", {LinkKey::Float("eD", 5.0f), LinkKey::Float("eX", 1.0f)}},
                        {"Move", {LinkKey::Int("M", 0), LinkKey::Float("T", 2.0f)}}};
    blocks[2].groupEvents = true;
    blocks[3].cause = "Time";
    blocks[3].causeKeys = {LinkKey::Float("Time", 1.5f), LinkKey::Int("cP", 4)};
    blocks[3].events = {{"SpawnActor", {LinkKey::Float("RotY", 90.0f), LinkKey::Text("Actor", "a.atr")}}};
    blocks[3].extra = {LinkKey::Int("Stray", 1)};
    std::string text = Tools::LinkBlocksText(blocks);
    Save(folder, "links.txt", Bytes(text.begin(), text.end()));
    Save(folder, "links-type.bin", Tools::LinkBlocksBinary(blocks, 'r'));
    Save(folder, "links-instance.bin", Tools::LinkBlocksBinary(blocks, 'i'));
    Bytes cut = Tools::LinkBlocksBinary(blocks, 'r');
    cut.resize(cut.size() / 2);
    Save(folder, "links-cut.bin", cut);
}

Tools::ActorTypeDescription CorpusType()
{
    using Tools::PropertyNode;
    Tools::ActorTypeDescription t;
    t.name = "$/types/corpus.atr";
    t.scale = {1.0f, 2.0f, 1.0f};
    t.mesh = "meshes\\corpus.msh";
    t.code = "Object";
    t.splitRegion = "zone";
    t.hasGroundOffset = true;
    t.groundOffset = 0.25f;
    t.instances = {"$/levels/corpus.ati"};
    t.precache = {"pre.pcl"};
    t.hasVariables = true;
    t.variables = {PropertyNode::Float("Health", 10.0f), PropertyNode::Int("Type", 8), PropertyNode::Text("Name", "v"),
                   PropertyNode::Float("SpinY", 2.0f), PropertyNode::Int("Counters", 2)};
    t.collisionParts = {{PropertyNode::Vector("Pos", {0, 1, 0}), PropertyNode::Int("Bone", 2)}};
    t.modes = {{"Walk", {{"a.an", "m.mo", 2.0f, 1, 1.0f}, {"b.an", "", 1.0f, 0, 1.0f}}, {PropertyNode::Int("Mf", 0)}},
               {"Run", {{"c.an", "", 1.0f, 0, 1.0f}}, {}}};
    t.hasUserModes = true;
    t.userModes = {"Idle", "Attack"};
    t.hasDefaultTransition = true;
    t.defaultBlend = 1;
    t.transitions = {{"Walk", -1, {{"Run", {}}, {"Idle", {{2, 0.5f, "blend.an", 1}}}}}};
    Tools::LinkBlock link;
    link.cause = "Turned on";
    link.events = {{"Turn invisible", {Tools::LinkKey::Float("eD", 1.0f)}}};
    t.linkLists = {{"a.an", 1.0f, {link}}};
    t.links = {link};
    t.hotPoints = {{"Muzzle", 3, {0, 0.5f, 1}}, {"Hand", 0, {}}};
    t.meshBounds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return t;
}

void ActorTypeFiles(const std::filesystem::path& folder)
{
    Tools::ActorTypeDescription full = CorpusType();
    Tools::ActorTypeDescription second;
    second.name = "$/types/second.atr";
    second.modes = {{"Only", {}, {}}, {"Beyond", {}, {}}};
    second.declaredModes = 1;
    second.hasUserModes = true;
    second.userModes = {"short"};
    second.declaredUserModes = 4;
    std::string text = Tools::ActorTypeText({full, second});
    Save(folder, "types.atr", Bytes(text.begin(), text.end()));
    Bytes binary = Tools::ActorTypeBinary({full, second});
    Save(folder, "types-binary.atr", binary);
    binary.resize(binary.size() * 2 / 3);
    Save(folder, "types-cut.atr", binary);
    Save(folder, "magic.atr", Bytes{0x01, 'a', 't', 'r'});
}

void InstanceFiles(const std::filesystem::path& folder)
{
    using Tools::PropertyNode;
    Tools::InstanceFileWriter writer;
    Tools::InstanceActor actor;
    actor.type = "fuzz.tre";
    actor.properties = {PropertyNode::Text("Name", "first"), PropertyNode::Vector("Pos", {1, 2, 3}),
                        PropertyNode::Int("Id", 4), PropertyNode::Int("a_gn", 2), PropertyNode::Float("Hide", 1.0f)};
    Tools::LinkBlock link;
    link.cause = "Setup";
    link.events = {{"Turn off", {}}};
    actor.links = {link};
    Tools::InstanceActor nested;
    nested.type = "types\\nested.atr";
    nested.properties = {PropertyNode::Text("Name", "inner"), PropertyNode::Int("Unknown", 1)};
    actor.nested = {nested};
    actor.hasVariables = true;
    actor.variables = {PropertyNode::Int("Id", 9)};
    writer.Actor(actor);
    writer.Object(PropertyNode::Int("Level", 1));
    PropertyNode path = PropertyNode::Block("Path", "route");
    path.Add(PropertyNode::Int("Id", 3));
    writer.Object(path);
    writer.Object(PropertyNode::Block("NavData", "nav"));
    std::string text = writer.Text();
    Save(folder, "level.ati", Bytes(text.begin(), text.end()));
    Bytes binary = writer.Binary();
    Save(folder, "level-binary.ati", binary);
    binary.resize(binary.size() - 5);
    Save(folder, "level-cut.ati", binary);
    Save(folder, "three.ati", Bytes{0x01, 'a', 't'});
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
    ChunkedFiles(root / "Iff");
    AnimPacks(root / "AnimPack");
    LinkBlocks(root / "LinkBlocks");
    ActorTypeFiles(root / "ActorTypeFile");
    InstanceFiles(root / "InstanceFile");
    return 0;
}
