// Writes the seed corpora of the fuzz targets, one folder per target (see
// main), made by the format writers. Seeds too large or too slow to fuzz
// from go to large/<Target>: replayed with the rest, not copied to a
// fuzzing corpus.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "App/Input/PadScript.h"
#include "Game/Actors/Player/PlayerProperties.h"
#include "Platform/Win32/RegistryStore.h"
#include "tools/ActorTypeWriter.h"
#include "tools/AnimationFileWriter.h"
#include "tools/AnimPackWriter.h"
#include "tools/BinaryPropertyWriter.h"
#include "tools/DdsWriter.h"
#include "tools/AnimalTypeKeys.h"
#include "tools/DeviceTypeKeys.h"
#include "tools/EnemyTypeKeys.h"
#include "tools/HumanTypeKeys.h"
#include "tools/ExpressionSeedWriter.h"
#include "tools/FontFileWriter.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/IffWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/InputBindingsWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/MultiplayerTypeKeys.h"
#include "tools/PadScriptWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PrecacheListWriter.h"
#include "tools/PropertyTextWriter.h"
#include "tools/SplitPlanesWriter.h"
#include "tools/AmbientVolumeWriter.h"
#include "tools/AnimatedTextureWriter.h"
#include "tools/BitmapWriter.h"
#include "tools/ScreenWriter.h"
#include "tools/MaterialSectionWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/PerformanceWriter.h"
#include "tools/StaticGeometryWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/Video/AviWriter.h"
#include "tools/SampleFileWriter.h"
#include "tools/SaveSlotWriter.h"
#include "tools/GameHistoryWriter.h"
#include "tools/SaveBufferWriter.h"
#include "tools/MissileWeaponTypes.h"
#include "tools/WeaponTypeWriter.h"
#include "Game/Events/GameCauseFactory.h"
#include "Game/Events/GameEventFactory.h"
#include "Shared/Particle/Formula/FormulaTable.h"
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Conditions/LinkConditionFactory.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "tools/ParticleFileWriter.h"
#include "tools/SampleCreatures.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleEffects.h"
#include "tools/SoundBankWriter.h"
#include "tools/SwooshFileWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every seed but the videos' whole files ends here: one call writes one file and replaces a file
// of that name, so two seeds of one folder must not share a name or the later one wins. An empty
// vector still leaves a file of no bytes, which is how the empty seeds are made. The name is a
// plain file name, since the folder is all that is created.
void Save(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes)
{
    // Creates the parents as well, which the folders under large need, and does nothing when the
    // folder is already there, so each seed can ask again.
    std::filesystem::create_directories(folder);
    // Binary mode keeps every byte as given. In text mode Windows would write each 0x0A as 0x0D
    // 0x0A, which would shift the offsets inside the binary seeds and change the text ones.
    std::ofstream out(folder / name, std::ios::binary);
    // The length goes by the vector's size, not by a terminator, so seeds with NUL bytes inside
    // them, as the split inputs have, are written whole.
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Turns a string into bytes without a terminating NUL; a seed that needs one gets it pushed by its
// maker. A literal passed here ends at its first NUL, because the string is built from a plain
// char pointer; only a string built with an explicit length could carry NULs through.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Archives for the directory reader. The target mounts the input as "fuzz.tre" and asks for a
// fixed list of names ("a", "fuzz.tre", "m0", "m1" and others), so the members carry those names:
// a member called otherwise would sit in the directory but never be opened by name.
void TreeFiles(const std::filesystem::path& folder)
{
    Tools::TreeFileBuilder simple;
    simple.Add("a", Text("alpha"));
    // The target asks for "data\textures\x.dds". The name here has other case and forward slashes,
    // so finding it takes the reader's own handling of names and not a plain comparison of bytes.
    simple.Add("Data/Textures/X.DDS", Text("texture bytes"));
    Save(folder, "simple.tre", simple.Build());

    // Six members of 40, 80, 120, 160, 200 and 240 bytes, filled with 'a' to 'f', so that a read
    // which strays into a neighbour shows another letter. The target makes its read-ahead window
    // from the archive's first byte times 4, at most 1020 bytes.
    Tools::TreeFileBuilder many;
    for (int i = 0; i < 6; ++i)
        many.Add("m" + std::to_string(i), Bytes(size_t(40 * (i + 1)), uint8_t('a' + i)));
    Save(folder, "windows.tre", many.Build());

    // An archive inside an archive: the outer one holds a member named "fuzz.tre", the very name
    // the target mounts twice. The member behind it, "sound\0000001.mdf", is one the target asks
    // for, and its 300 bytes outlast the target's first read of 7 while fitting its 1200-byte
    // buffer.
    Tools::TreeFileBuilder inner;
    inner.Add("sound\\0000001.mdf", Bytes(300, 7));
    Tools::TreeFileBuilder outer;
    outer.Add("m0", Text("outer member"));
    outer.Add("fuzz.tre", inner.Build());
    Save(folder, "nested.tre", outer.Build());

    // An archive to which no member was added: the directory reader meets a valid file with
    // nothing to look up.
    Save(folder, "empty.tre", Tools::TreeFileBuilder().Build());
    // The simple archive again without its last 10 bytes. What stands before the cut is unchanged,
    // so the directory still describes the whole file. The cut is made on a copy; the first seed
    // keeps its bytes.
    Bytes cut = simple.Build();
    cut.resize(cut.size() - 10);
    Save(folder, "cut.tre", cut);
    // Seven bytes written by hand: the little-endian number 5 and then three more bytes, too few
    // for a directory of any use. No builder would write this.
    Save(folder, "short-directory.tre", Bytes{5, 0, 0, 0, 1, 2, 3});
}

// Streams of binary properties: one body in several encodings, one behind a file signature, one
// cut inside a record and one of numbers too large for narrow keys.
void BinaryStreams(const std::filesystem::path& folder)
{
    // The same records are written once for each width a record's size can be stored in, so that
    // the reader's branches for the width all see equal contents. The width becomes part of the
    // file name, so the four values have to differ or one seed would replace another.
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
        // From here to the second EndBlock the records lie in a named block, with another block
        // inside it. The first EndBlock closes "Inner", the second "Object"; the list after them
        // is at the top level again. Leaving one out would move the list into the block.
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
        // The empty string between the two others checks that a list is read by its count or
        // lengths and does not stop at the first empty entry.
        w.StringList("List", {"one", "", "three"});
        // The last two records are given as a kind and raw payload, past the typed helpers, to
        // reach kinds that hold bytes no typed key asks for.
        w.Record(Tools::BinaryPropertyWriter::kRawBytes, "Raw", {1, 2, 3});
        w.Record(Tools::BinaryPropertyWriter::kOpaque, "Opaque", {9});
        Save(folder, "stream-width" + std::to_string(width) + ".bin", w.Bytes());
    }
    // The signature has to be written before any record, since readers look for it at the very
    // start of the data. The trailing underscore is there because "signed" is a word of the
    // language.
    Tools::BinaryPropertyWriter signed_;
    signed_.Signature('i');
    signed_.Int32s("Id", {1});
    Save(folder, "with-signature.bin", signed_.Bytes());
    // A single record encoded alone, with four payload bytes of which the last is then dropped:
    // the stream ends inside its only record, so a reader that trusts the record's size would step
    // one byte past the end.
    Bytes bad = Tools::BinaryPropertyWriter::EncodeRecord(7, 0, "k", {1, 2, 3, 4}, -1, 4);
    bad.resize(bad.size() - 1);
    Save(folder, "cut-record.bin", bad);
    // Values a byte or short key refuses, alone and in lists.
    Tools::BinaryPropertyWriter narrow;
    narrow.Int32s("B", {300});
    narrow.Int32s("S", {70000, -32769});
    narrow.Int16s("B2", {-300});
    narrow.UInt16s("B3", {65000});
    // A list with good and bad entries mixed: 5 and 7 fit a byte, -128 fits a signed one only, and
    // 256 is one past the unsigned range. It shows what becomes of the good neighbours when one
    // entry is refused.
    narrow.Int32s("L", {5, -128, 256, 7});
    narrow.Int32s("M", {INT32_MIN});
    Save(folder, "narrow-keys.bin", narrow.Bytes());
}

// The text form of the property streams. The first seed repeats most keys of the binary ones with
// the same or nearly the same values; the others are small hand-written texts that the writer,
// which makes well-formed lines, would not produce.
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
    // The raw lines stay at the end because the last one opens a quote and does not close it:
    // whatever followed could be swallowed by the string. They also bring a hash comment, an
    // exponent and an infinite value written as a word.
    w.Raw("# hash comment\n* E = 1.5e3\n* F = -INF\n* O = \"unclosed");
    Save(folder, "properties.txt", Text(w.Str()));
    // The C++ escapes hide what the file holds: the path ends in two backslashes right before its
    // closing quote, so a reader that takes a backslash before a quote as an escape would run on
    // into the next line. The Level entry carries an index and an empty block.
    Save(folder, "game.txt", Text("* GoTo = \"Level1\"\n* DataPath = \"Data\\\\\"\n* Level[2] = \"town\" {\n}\n"));
    // Fields apart by commas, by blanks and by both, an empty and a two-word quoted field, a
    // comment in mid-line and stray braces and brackets at the end, for the reader that splits a
    // value into fields.
    Save(folder, "fields.txt", Text("* V = \"\" 1.0, 2 ,3.5 ; comment\n \"two words\" 0.25 12 {1 2} ]["));
    // Numbers beyond the range of what reads them, as values, tokens and fields.
    Save(folder, "out-of-range.txt",
         Text("* I = 2147483648 4294967296 -2147483649\n* F = 1e39 1.0e39 -3.5e38\n* Q = \"2147483648\"\n"
              "* R = \"1e39\"\n* V = { 1.0 1e39 2.0 1e40 }\n* D = 1" + std::string(400, '0') + ".0\n"));
    // Words where numbers go, numbers run on into text, narrow keys' values
    // and vectors of every fault, each named with its line.
    Save(folder, "words-and-vectors.txt",
         Text("* I = nan\n* I = abc\n* I = \"12abc\"\n* I = 0x7f\n* F = 1.0f\n* F = 1e-46\n* F = -inf\n"
              "* B = 300\n* S = 70000 -32769\n* P = { 1e2 -1.5 8.0 }\n* P = { }\n* P = { 1 2 3 4 5 }\n"
              "* P = 0.0 90.0 0.0\n* P = { nan 0 0 }\n* T = yes\n"));
}

// A small chunked file: a FILE form with a MESH form (an 8-byte INFO chunk and 24 bytes of UV), a
// COLL form with one chunk, and a NAME chunk beside the two. The flag chooses the writer's marker;
// nothing else differs between the two variants.
Bytes ChunkedSample(bool marker)
{
    Tools::IffWriter w;
    w.SetMarker(marker);
    w.BeginForm("FILE");
    w.BeginForm("MESH");
    w.BeginChunk("INFO");
    // An int and a float make the chunk 8 bytes long; both are written between BeginChunk and
    // EndChunk, which is what lets the writer work out the chunk's size.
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

// Chunked files for the reader alone, whatever the chunks would mean to the game: siblings and
// nesting in both variants, great depth, no chunks, a cut and a link that leads back to itself.
void ChunkedFiles(const std::filesystem::path& folder)
{
    Save(folder, "sample.iff", ChunkedSample(false));
    Save(folder, "sample-marker.iff", ChunkedSample(true));
    // Forty forms are begun, each inside the one before, and one leaf is put at the bottom. None
    // is ended here, so Build is called with all forty still open. A reader that recurses or keeps
    // a fixed stack of forms meets a depth of 40.
    Tools::IffWriter deep;
    for (int i = 0; i < 40; ++i)
        deep.BeginForm("DEEP");
    deep.Chunk("LEAF", Bytes{1, 2, 3, 4});
    Save(folder, "deep.iff", deep.Build());
    // Encode with empty lists gives what the format needs around its chunks and no chunk at all,
    // so a search for the first chunk has nothing to start from.
    Save(folder, "empty.iff", Tools::IffWriter::Encode({}, {}, false));
    // The variant with the marker loses its last 3 bytes, so the file ends early although
    // everything before the cut reads as in the whole sample.
    Bytes cut = ChunkedSample(true);
    cut.resize(cut.size() - 3);
    Save(folder, "cut.iff", cut);
    // A sibling link back to itself.
    Save(folder, "loop.iff", Tools::IffWriter::Encode({{0x41424344, -1, 0, -1, 28, 0}}, {}, false));
}

// A walk of `bones` bones over `frames` frames, the first bone translated.
Tools::AnimationFileWriter Walk(int32_t bones, int32_t frames)
{
    // The frames that follow come from EmptyFrame of this writer, which sizes them for the bone
    // count given here; the loops below index exactly that many rotations and translations.
    Tools::AnimationFileWriter w(bones, 24);
    // Only bone 0 is marked as translated. The loop fills a translation for every bone all the
    // same, so the writer, not the loop, decides which of them count.
    w.SetTranslated(0, true);
    for (int32_t f = 0; f < frames; ++f) {
        Tools::AnimationFileWriter::Frame frame = w.EmptyFrame();
        for (int32_t b = 0; b < bones; ++b) {
            // The angle grows with the frame and with the bone, so no two bones move alike: frame
            // 3 of bone 1 gives 0.2 * 3 * 2 = 1.2. Frame 0 gives 0 and with it the identity
            // rotation.
            float angle = 0.2f * float(f) * float(b + 1);
            // Sine and cosine of one angle as the first and the last component keep the quaternion
            // at unit length without normalising: a turn about the x axis by twice the angle.
            frame.rotations[size_t(b)] = {std::sin(angle), 0.0f, 0.0f, std::cos(angle)};
            // The first component moves evenly and the third with the square of the frame: frame 4
            // stands at (0.4, 1, -0.8). So the steps between frames are equal in one component and
            // growing in another.
            frame.translations[size_t(b)] = {0.1f * float(f), 1.0f, -0.05f * float(f * f)};
        }
        w.AddFrame(frame);
    }
    return w;
}

// Animation files in plain and packed form. One walk object serves nearly all of them: SetCed
// replaces the packing settings for the builds that follow, so the order of the calls decides what
// each file holds, and the copies made further down start from the last settings given.
void AnimationFiles(const std::filesystem::path& folder)
{
    // The plain file is built with 0 before any settings are given; the builds with 1 come after a
    // SetCed, whose settings they use.
    Tools::AnimationFileWriter walk = Walk(4, 10);
    Save(folder, "plain.ani", walk.Build(0));
    walk.SetCed({4, 1, 0.0f, 0.0f, {}, {}});
    Save(folder, "ced.ani", walk.Build(1));
    // The same walk with other settings, among them a flag for each of the four bones in which one
    // differs from the rest; the list has to be as long as the walk's bone count of 4.
    walk.SetCed({3, 1, 0.0f, 0.0f, {2, false}, {true, false, true, true}});
    Save(folder, "ced-runs.ani", walk.Build(1));
    walk.SetCed({16, 1, 0.0f, 0.0f, {0, true}, {}});
    Save(folder, "ced-fixed.ani", walk.Build(1));
    // One single frame: there is no second one to blend with, and a duration worked out from the
    // frames' distance would be 0.
    Save(folder, "one-frame.ani", Walk(2, 1).Build(1));
    // Cut from the build of the settings last given, those of ced-fixed.ani, with 5 bytes less at
    // the end.
    Bytes cut = walk.Build(1);
    cut.resize(cut.size() - 5);
    Save(folder, "cut.ani", cut);
    // A copy, so that the walk keeps its settings for the seeds after this one. The copy's second
    // setting is 0 where the files above have 1.
    Tools::AnimationFileWriter flagless = walk;
    flagless.SetCed({4, 0, 0.0f, 0.0f, {}, {}});
    Save(folder, "flag-0.ani", flagless.Build(1));
    Tools::AnimationFileWriter offsets = walk;
    // The chunk is replaced as a whole by four little-endian words: 3, 0, 200 and 4. The rest of
    // the file stays as the writer made it, so the only thing at odds is this table: 200 is far
    // from its neighbours and followed by a smaller number.
    offsets.ReplaceChunk("BKBY", Bytes{3, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 4, 0, 0, 0});
    Save(folder, "bad-offsets.ani", offsets.Build(1));
    Tools::AnimationFileWriter noStream = walk;
    // The chunk is left out rather than emptied, and the file is built in plain form, so a reader
    // that takes the chunk's presence for granted finds nothing where it looks.
    noStream.OmitChunk("STRM");
    Save(folder, "no-stream.ani", noStream.Build(0));
}

// Packs that hold several animations, each as a header image and its stream data. Both parts of an
// entry must come from the same walk and the same argument (0 or 1), as in the two good entries,
// or the header would describe another stream.
void AnimPacks(const std::filesystem::path& folder)
{
    Tools::AnimationFileWriter walk = Walk(3, 6);
    walk.SetCed({4, 1, 0.0f, 0.0f, {}, {}});
    Tools::AnimPackWriter two;
    two.Add("anims\\walk.ani", walk.HeaderImage(0), walk.StreamData(0));
    // Built with 1, so it uses the settings given above; one pack thus holds a plain and a packed
    // animation side by side.
    two.Add("anims\\run.ani", walk.HeaderImage(1), walk.StreamData(1));
    Save(folder, "two.pak", two.Build());
    Save(folder, "none.pak", Tools::AnimPackWriter().Build());
    // One byte is missing at the very end, the least a cut can take: a check that is off by one
    // would let it through.
    Bytes cut = two.Build();
    cut.pop_back();
    Save(folder, "cut.pak", cut);
    // Two entries under the same key 7. The second has a chunked file that is no animation for a
    // header and a single byte for a stream, so both the duplicate key and the wrong contents are
    // met.
    Tools::AnimPackWriter odd;
    odd.AddKeyed(7, Walk(1, 1).HeaderImage(0), Walk(1, 1).StreamData(0));
    odd.AddKeyed(7, ChunkedSample(true), Bytes{9});
    Save(folder, "odd.pak", odd.Build());
}

// Overwrites four bytes with a value, low byte first: 0x12345678 becomes 78 56 34 12. It does not
// grow the vector, so at + 3 must already lie inside it; callers size the buffer or keep a full
// header before they patch it.
void Put32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A DXT1 image turned into a DXT3 or DXT5 one: same colours, 16-byte blocks
// whose first 8 bytes are the alpha part.
Bytes Dxt(uint32_t width, uint32_t height, char kind, const Bytes& alpha)
{
    // The colours and the index are the same for every image made here; only the size, the kind
    // and the alpha part vary between the seeds.
    Bytes dxt1 = Tools::MakeDdsDxt1(width, height, 0xF800, 0x07E0, 2);
    // The first 128 bytes are the magic and the header. They are taken over as they are, so fields
    // other than the one patched below keep the values of the DXT1 image.
    Bytes out(dxt1.begin(), dxt1.begin() + 128);
    // Byte 87 is the last of the four characters of the format code at 84 to 87: "DXT1" becomes
    // "DXT3" or "DXT5".
    out[87] = uint8_t(kind);
    // Each 8-byte colour block gets the 8 alpha bytes put before it. An image of 8 x 4 has two
    // blocks, so 16 bytes of blocks become 32 and the file 160 bytes long. alpha must be exactly 8
    // bytes, or every later block would sit at the wrong offset.
    for (size_t at = 128; at + 8 <= dxt1.size(); at += 8) {
        out.insert(out.end(), alpha.begin(), alpha.end());
        out.insert(out.end(), dxt1.begin() + long(at), dxt1.begin() + long(at) + 8);
    }
    return out;
}

// Textures in each layout the loader decodes, then sizes that do not agree with the data. The
// seeds that need another pixel format start from an image of the writer and have header words
// replaced by Put32.
void DdsImages(const std::filesystem::path& folder)
{
    std::vector<uint32_t> argb(6 * 5);
    // Alpha stays 0x80 while each colour channel counts up by its own step: texel 29, the last of
    // the 6 x 5, is 0x801D3A57. The steps are too small to carry from one channel into the next,
    // so a swapped channel shows.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0x80000000u | uint32_t(i * 0x010203u);
    Save(folder, "argb.dds", Tools::MakeDdsArgb(6, 5, argb));
    // Of the two 5-6-5 colours the first is the smaller number here, which in DXT1 selects three
    // colours and a transparent code rather than four colours.
    Save(folder, "dxt1.dds", Tools::MakeDdsDxt1(8, 8, 0x001F, 0xF800, 1));
    // 5 x 3 is no multiple of the block's 4 x 4: it takes two blocks, whose texels beyond the edge
    // must not be written out. With the first colour not above the second, index 3 means
    // transparent.
    Save(folder, "dxt1-transparent.dds", Tools::MakeDdsDxt1(5, 3, 0x0000, 0xFFFF, 3));
    // DXT3 keeps 4 bits of alpha for each texel, low half first, so these eight bytes give the
    // sixteen texels of a block the values 0, 1, 2 and so on to 15, each once.
    Save(folder, "dxt3.dds", Dxt(8, 4, '3', Bytes{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}));
    // DXT5 starts with two alpha values and then has a 3-bit index for each of the 16 texels in
    // the 6 bytes left. Here the first value is above the second (200 and 10), which selects eight
    // interpolated steps.
    Save(folder, "dxt5.dds", Dxt(4, 8, '5', Bytes{200, 10, 0x88, 0x46, 0x21, 0xFA, 0x11, 0x07}));
    // The same two values the other way round, 10 before 200, select six steps plus the fixed
    // values 0 and 255.
    Save(folder, "dxt5-six-steps.dds", Dxt(4, 4, '5', Bytes{10, 200, 0xFF, 0xD1, 0x2C, 0x88, 0x46, 0x21}));
    // Mip levels of the file's own, and opaque black for the colour key.
    Bytes mips = Tools::MakeDdsArgb(4, 2, std::vector<uint32_t>(8, 0xFF000000u));
    // Three levels counting the image itself: 4 x 2, then 2 x 1 and 1 x 1, which take 8 and 4
    // bytes at 4 bytes a texel. These 12 bytes are what is appended.
    Tools::AppendDdsMipLevels(mips, 3, Bytes(2 * 1 * 4 + 1 * 1 * 4, 0xFF));
    Save(folder, "argb-mips.dds", mips);
    Bytes dxt1Mips = Tools::MakeDdsDxt1(8, 8, 0x0000, 0x001F, 1);
    // An 8 x 8 image has levels of 4 x 4, 2 x 2 and 1 x 1 below it. Each still takes a whole
    // 8-byte block, so three further levels are 24 bytes.
    Tools::AppendDdsMipLevels(dxt1Mips, 4, Bytes(3 * 8, 0x00));
    Save(folder, "dxt1-mips-keyed.dds", dxt1Mips);
    // The code's last character is '2' here, a DXT kind that the two seeds above do not cover; the
    // block layout is built the same way.
    Bytes dxt2 = Dxt(8, 8, '2', Bytes{0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0});
    Save(folder, "dxt2.dds", dxt2);
    Bytes shortMips = Tools::MakeDdsDxt1(8, 8, 0x001F, 0, 0);
    // The count of 4 is the same as in the seed above, but only one block follows the image:
    // enough for the 4 x 4 level, nothing for the two after it.
    Tools::AppendDdsMipLevels(shortMips, 4, Bytes(8, 0x00));
    Save(folder, "mips-cut.dds", shortMips);
    // 24 and 16 bits a pixel: the 32-bit image's header with other masks.
    Bytes rgb24 = Tools::MakeDdsArgb(2, 2, {0, 0, 0, 0});
    // Cuts the image back to its header; the texels are then written anew at 3 bytes each. Without
    // this the 16 bytes of 32-bit texels would stay in front of them.
    rgb24.resize(128);
    for (int i = 0; i < 2 * 2 * 3; ++i)
        rgb24.push_back(uint8_t(0x30 + 17 * i));
    // Bytes 80 and 88 of the file are the pixel format's flags and its bits per pixel. 0x40 says
    // colour without alpha and 24 the size of a texel; the colour masks stay those of the 32-bit
    // image.
    Put32(rgb24, 80, 0x40);
    Put32(rgb24, 88, 24);
    Save(folder, "rgb24.dds", rgb24);
    Bytes rgb16 = Tools::MakeDdsArgb(3, 2, std::vector<uint32_t>(6, 0));
    rgb16.resize(128);
    // Twelve bytes for six 16-bit texels. The sum passes 255 from the fifth byte on and the cast
    // keeps its low byte: 0xA5 + 29 * 4 = 281 gives 25.
    for (int i = 0; i < 3 * 2 * 2; ++i)
        rgb16.push_back(uint8_t(0xA5 + 29 * i));
    // 0x41 adds the alpha flag to the colour one. The words from 92 on are the masks of red,
    // green, blue and alpha, four bits each, so the texel 0xF00F is opaque blue.
    Put32(rgb16, 80, 0x41);
    Put32(rgb16, 88, 16);
    Put32(rgb16, 92, 0x0F00);
    Put32(rgb16, 96, 0x00F0);
    Put32(rgb16, 100, 0x000F);
    Put32(rgb16, 104, 0xF000);
    Save(folder, "argb16.dds", rgb16);
    // One byte short of its last block, so a check of the data against the size must count
    // exactly.
    Bytes cut = Tools::MakeDdsDxt1(8, 8, 0x001F, 0, 0);
    cut.resize(cut.size() - 1);
    Save(folder, "cut.dds", cut);
    // A header alone, with height and width (the words at 12 and 16) raised to 16384. As DXT1 this
    // would be 4096 x 4096 blocks of 8 bytes, 128 MiB, so a loader that makes room before it looks
    // at the file's length shows up here.
    Bytes huge = Tools::MakeDdsDxt1(4, 4, 0x001F, 0, 0);
    huge.resize(128);
    Put32(huge, 12, 16384);
    Put32(huge, 16, 16384);
    Save(folder, "header-only.dds", huge);
}

// Key and value tables: ordinary pairs with duplicates and odd keys, the escapes a value may hold,
// and lines out of order.
void KeyValueTables(const std::filesystem::path& folder)
{
    Tools::KeyValueTableWriter plain;
    // The second pair for key 2 shows whether the first or the last value of a key counts. 70000
    // does not fit the 16 bits a text's number has in an id, -4 and 0 lie below the first usual
    // key, and the entry named "Other" is neither a key nor a value.
    plain.Note("menu texts")
        .Pair(1, "Start")
        .Comment("the second one")
        .Pair(2, "Options")
        .Entry("Other", "skipped")
        .Pair(2, "second value of 2")
        .Pair(70000, "beyond the text ids")
        .Pair(-4, "negative")
        .Pair(0, "zero");
    Save(folder, "pairs.txt", Text(plain.Str()));
    Tools::KeyValueTableWriter escapes;
    escapes.Pair(1, "line\\none\\ttab \\\\ and \\").Pair(3, "&Eacute;t&eacute; &amp; &unknown; &").Pair(4, "");
    Save(folder, "escapes.txt", Text(escapes.Str()));
    // A value with no key before it, a key beyond 32 bits, a quoted key that opens a block with
    // its value inside, and a last key that has no value when the text ends.
    Save(folder, "odd.txt", Text("* Value = \"before any key\"\n* Key = 99999999999\n* Value = \"huge\"\n"
                                 "* Key = \"7\" {\n* Value = 12\n}\n* Key = 8\n"));
}

// A list, a NUL byte, then the text every listed file holds.
Bytes ListAndTable(const std::string& list, const std::string& table)
{
    // The first NUL is where the target splits its input, so the list itself must hold none. The
    // table behind it is served for every name in the list, however many there are.
    Bytes out = Text(list);
    out.push_back(0);
    Bytes rest = Text(table);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Tables whose values are titles with a default in angle brackets, such as "Volume <7>". The
// inputs consist of a list of names and one table that all of them share.
void HistoryTables(const std::filesystem::path& folder)
{
    Tools::NameListWriter list;
    // One entry has two names on a line and another a blank inside its name, so names cannot
    // simply be split at white space.
    list.Note("history files").Add("Data\\History\\Options.hst").AddLine({"a.hst", "b.hst"}).Add("with blank.hst");
    // The first string is the table's title, the others its items. They try an open bracket after
    // the default, a default of more than 32 bits, an empty one with an unclosed one behind it,
    // and the smallest 32-bit number.
    std::string options = Tools::KeyValueTableWriter::History(
                              "Options", {"Lives <3> (save", "Volume <7>", "Seen Intro (Persistent) <1>",
                                          "Huge <99999999999>", "Odd <> <5", "Negative <-2147483648>"})
                              .Str();
    Save(folder, "options.bin", ListAndTable(list.Str(), options));
    Save(folder, "title-only.bin",
         ListAndTable("one.hst", Tools::KeyValueTableWriter::History("Title", {}).Str()));
    // The list is written without quotes or line ends, two names with a blank between, and the
    // table is a comment and nothing else.
    Save(folder, "no-pairs.bin", ListAndTable("one.hst two.hst", Tools::KeyValueTableWriter().Comment("none").Str()));
    // No NUL at all: the whole input is the list, and no bytes are left for the files it names.
    Save(folder, "list-only.bin", Text(list.Str()));
    // Defaults that are no whole number, beyond 32 bits or empty, and a
    // word as a Key (a user's copy of the options).
    Save(folder, "odd-defaults.bin",
         ListAndTable("Options.hst", "* Key = 0\n* Value = \"Options\"\n* Key = 1\n* Value = \"Crosshair <0x10>\"\n"
                                     "* Key = 2\n* Value = \"Hud <1.5>\"\n* Key = 6\n* Value = \"Language <12abc>\"\n"
                                     "* Key = abc\n* Value = \"Music volume <-2147483648>\"\n"
                                     "* Key = 8\n* Value = \"Effects volume <abc>\"\n* Key = 9\n* Value = \"Odd <>\"\n"
                                     "* Key = 10\n* Value = \"Huge <-99999999999>\"\n"));
}

// Inputs for the text database: an index, a NUL and one table for all the names in it. The target
// loads them in two languages and asks for texts by table number and item number.
void TextTables(const std::filesystem::path& folder)
{
    Tools::NameListWriter index;
    // The last name is the first again in lower case, and the second uses forward slashes: whether
    // these are one table or two depends on how names are compared.
    index.Add("Data\\Text\\Menu.txm").AddLine({"Data/Text/Names.txm", "Plain.txm"}).Add("data\\text\\menu.txm");
    Tools::KeyValueTableWriter texts;
    // An id packs the item into its low 16 bits, so 65535 is the last item that can be asked for.
    // The gap between 3 and 300, and from there to 65535, makes most ids of the table ones without
    // a text.
    texts.Pair(1, "New game").Pair(2, "Load &amp; save").Pair(3, "Line\\nbreak").Pair(300, "far").Pair(65535, "last");
    Save(folder, "menu.bin", ListAndTable(index.Str(), texts.Str()));
    // The index names its tables, but the file behind each is empty, so the lookups meet tables
    // without a single text.
    Save(folder, "empty-tables.bin", ListAndTable(index.Str(), ""));
    Save(folder, "index-only.bin", Text(index.Str()));
}

// Registry files as the configurator and the game keep them.
void RegistryFiles(const std::filesystem::path& folder)
{
    // Both sides use this constant for the path, so the values land under the key the settings are
    // read from.
    const std::string key = Platform::kKavanRegistryKey;
    // Builds a registry in memory and writes its text form, so that the seeds have the same syntax
    // as files stored by the program itself. Values given twice would go through SetValue twice.
    auto save = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
        Platform::RegistryStore store;
        // The key is added even when no values follow; without this call the empty-key seed would
        // hold no key at all, which is another case.
        store.AddKey(HKEY_CURRENT_USER, key);
        for (const auto& v : values)
            store.SetValue(HKEY_CURRENT_USER, key, v.first, v.second);
        Save(folder, name, Text(store.Format()));
    };
    save("stored.reg", {{"Adapter", "0: Kavan Virtual Display Adapter"},
                        {"Resolution", "800 x 600"},
                        {"AnisotropicFilter", "TRUE"},
                        {"Gamma", "1.250000"}});
    save("empty-key.reg", {});
    // Values of the right names and of no use: an adapter that starts with a number but names
    // nothing known, a size without numbers, and a gamma that many number parsers take for a real
    // value.
    save("odd-values.reg", {{"Adapter", "9: Nothing"}, {"Resolution", "x"}, {"Gamma", "nan"}});
    // Two lengths one apart, 259 and 260 characters, and a decimal of over 400 digits whose value
    // is still a small number, so a parser that copies it into a fixed buffer first is put to the
    // test.
    save("long-values.reg", {{"Adapter", std::string(259, 'a')}, {"Resolution", std::string(260, '8')},
                             {"Gamma", "0.7" + std::string(400, '5')}});
    // Written by hand, because the store would not write it: a gamma beyond the range of a float,
    // a value whose quote is not closed and a key line without its bracket at the end.
    Save(folder, "broken.reg", Text("[HKEY_CURRENT_USER\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n\"Gamma\"=\"1e39\"\n"
                                    "\"Adapter\"=\"unterminated\n[HKEY_CURRENT_USER\n"));
}

// The registry values the game reads: install paths, language and the
// display choices, well formed, odd and too long.
void GameSettingsFiles(const std::filesystem::path& folder)
{
    // The same key path is used under both roots: the install values belong to the machine, the
    // display choices to the user.
    const std::string key = Platform::kKavanRegistryKey;
    // Takes the values of the two roots apart. Both keys are added before any value is set, so a
    // seed with an empty list still has its key, and empty.reg is two keys without values.
    auto save = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& machine,
                    const std::vector<std::pair<std::string, std::string>>& user) {
        Platform::RegistryStore store;
        store.AddKey(HKEY_LOCAL_MACHINE, key);
        store.AddKey(HKEY_CURRENT_USER, key);
        for (const auto& v : machine)
            store.SetValue(HKEY_LOCAL_MACHINE, key, v.first, v.second);
        for (const auto& v : user)
            store.SetValue(HKEY_CURRENT_USER, key, v.first, v.second);
        Save(folder, name, Text(store.Format()));
    };
    save("installed.reg", {{"Install Path", "c:\\games\\kavan4\\"}, {"Installed From", "d:\\"}, {"Language", "French"}},
         {{"Adapter", "0: Kavan Virtual Display Adapter"}, {"Resolution", "1024 x 768"},
          {"AnisotropicFilter", "TRUE"}, {"Gamma", "1.100000"}});
    // The install path has no separator at its end, unlike the first seed's, so joining a file
    // name to it needs one added. The language is unknown and the resolution lacks its width.
    save("no-separator.reg", {{"Install Path", "/opt/kavan4"}, {"Language", "Klingon"}}, {{"Resolution", "x 600"}});
    // Strings of 300, 259, 400 and 600 characters, so that values longer and shorter than a fixed
    // buffer of a few hundred bytes are both read, and a gamma far below zero.
    save("too-long.reg", {{"Install Path", std::string(300, 'p')}, {"Installed From", std::string(259, 'q')},
                          {"Language", std::string(400, 'G')}},
         {{"Adapter", std::string(600, 'a')}, {"Gamma", "-1e30"}});
    save("empty.reg", {}, {});
}

// Slot files: a 32-bit length, the game slot, then the options slot.
void SaveSlotFiles(const std::filesystem::path& folder)
{
    // Puts the two slots into one input. Only the game slot's length is stored; the options slot
    // is whatever comes after it, so it needs none.
    auto save = [&](const std::string& name, const Bytes& game, const Bytes& options) {
        // Four bytes are made first because Put32 overwrites and does not append. The length is
        // that of the slot as passed, so a slot cut by the caller is announced with its cut size.
        Bytes bytes(4);
        Put32(bytes, 0, uint32_t(game.size()));
        bytes.insert(bytes.end(), game.begin(), game.end());
        bytes.insert(bytes.end(), options.begin(), options.end());
        Save(folder, name, bytes);
    };
    Bytes payload(300);
    // The pattern repeats after 256 bytes, since 7 is odd: byte 36 is 255 and byte 37 wraps to 6.
    // No byte equals its neighbour, so data shifted by one is told apart.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7 + 3);
    save("whole", Tools::SaveSlotFile(payload, Tools::kGameSaveSlotBytes),
         Tools::SaveSlotFile(Bytes(40, 9), Tools::kOptionsSlotBytes));
    // The explicit arguments at the end of both calls take the place of what the writer would work
    // out itself, with the payload unchanged from the seed above.
    save("bad-checksum", Tools::SaveSlotFile(payload, Tools::kGameSaveSlotBytes, 222, 0x12345678u),
         Tools::SaveSlotFile(Bytes(40, 9), Tools::kOptionsSlotBytes, 0xFFFFFFFFu, 0));
    // The first 20 bytes of a good slot. The length in front says 20 too, so the split of the
    // input still works and it is the slot itself that is too short. The options slot beside it is
    // 1000 equal bytes that no writer made.
    Bytes cut = Tools::SaveSlotFile(payload, Tools::kGameSaveSlotBytes);
    cut.resize(20);
    save("cut", cut, Bytes(1000, 0xEE));
}

// Key binding files. The first uses every kind of line the writer can make, the second is written
// raw since its lines are ones the writer has no call for.
void InputBindings(const std::filesystem::path& folder)
{
    Tools::InputBindingsWriter w;
    w.Note("every kind of line");
    w.Section("Kavan");
    // The calls return the writer, so each line of code adds several lines to the file in the
    // order written, all within the section opened above.
    w.Bind("Keyboard", "F", 15).Unbind("Keyboard", "Space").Bind("Keyboard", "Scroll Lock", 2);
    w.Bind("Mouse", "Wheel", 0).Bind("Mouse", "Button 4", 3).Bind("Mouse", "Y Axis", 2);
    w.Bind("Joystick", "Button 31", 2).Bind("Joystick", "Axis 7", 30).Bind("Keyboard", "Q", 30);
    // A binding under another section's heading: it is well formed, but belongs to a different
    // section than the bindings before it.
    w.Section("Other").Bind("Keyboard", "G", 15);
    Save(folder, "bindings.txt", Text(w.Str()));
    Tools::InputBindingsWriter bad;
    // The first binding stands before any section, and the next line is a heading cut after its
    // bracket. After the good heading come an unknown device and an unknown key.
    bad.Raw("Keyboard W = 5").Raw("[").Raw("[Kavan]").Raw("Trackball Button 0 = 2").Raw("Keyboard Nokey = 2");
    // Two equal signs, a mouse button and an axis value far out of range, and a line that ends
    // before its equal sign.
    bad.Raw("Keyboard W = 5 = 6").Raw("Mouse Button 99 = 2").Raw("Joystick Axis 1 = 12345").Raw("Keyboard W");
    Save(folder, "bad-lines.txt", Text(bad.Str()));
}

// Scripts that press pad buttons over spans of frames. A span names its first and last frame, the
// buttons held and two stick values; After waits for a level, and the frames behind it count from
// 0 again.
void PadScripts(const std::filesystem::path& folder)
{
    Tools::PadScriptWriter walk;
    walk.Note("the front end passed, then a walk in the Meadow").Span(0, 200, {"kPadKeyConfirm"});
    // Starts at 0 although the span before it reached 200: the numbers belong to this level's
    // part. An empty button list is a span in which nothing is held.
    walk.After("Meadow").Span(0, 59, {}).Span(60, 119, {"kPadMoveForward"}, 0.5f);
    walk.Span(120, 121, {"kPadJump", "kPadMoveForward"}, 0.0f, -0.25f).Frame(130, {"kPadDuck"});
    // A level named by its whole path where the one above has a bare name, and two opposite
    // directions held at once.
    walk.After("$/Data/Levels/Grotto/Grotto.atr").Span(0, 10, {"kPadMoveLeft", "kPadMoveRight"}, -1.0f, 1.0f);
    Save(folder, "walk.txt", Text(walk.Str()));
    Tools::PadScriptWriter every;
    // Goes by the script's own table of names, so a button added there gets its line here without
    // a change. Button i is pressed at frame 2 * i, which leaves a frame without a line between
    // two presses; the stick values 2 and -3 lie outside -1 to 1.
    for (int i = 0; i < PadScript::ButtonNameCount(); ++i)
        every.Frame(unsigned(i) * 2, {PadScript::ButtonName(i)}, 2.0f, -3.0f);
    Save(folder, "every-button.txt", Text(every.Str()));
    Tools::PadScriptWriter overlap;
    // Both spans hold frames 5 to 10, so the second begins before the first has ended.
    overlap.Span(0, 10, {"kPadJump"}).Span(5, 20, {"kPadDuck"});
    Save(folder, "overlap.txt", Text(overlap.Str()));
    Tools::PadScriptWriter duel;
    // Pad 0 is the one written to until Pad is called; each call chooses the pad for the spans
    // behind it. The spans of the other pads start at low frames again, so order is a matter of
    // each pad and not of the file.
    duel.Note("four pads: the menu on pad 0, then the split-screen players").Span(0, 30, {"kPadKeyConfirm"});
    duel.Pad(1).Span(0, 9, {"kPadPrimaryFire"}, 0.5f).Pad(2).Frame(3, {"kPadJump"}).Pad(3).Span(1, 2, {});
    // The pads are named out of order after the wait, 1 before 0, to show that a wait does not tie
    // the script to one pad.
    duel.After("Arena").Pad(1).Span(0, 40, {"kPadMoveForward"}).Pad(0).Span(5, 6, {"kPadPrimaryFire"});
    Save(folder, "four-pads.txt", Text(duel.Str()));
    // One known and one unknown button joined in a single line, with a comment behind them: the
    // known one must not hide the other.
    Save(folder, "unknown.txt", Text("0-4 kPadJump+kPadFly # no such button\n"));
    // 4294967295 is the largest frame 32 bits can hold. In the last line it ends a span that
    // starts at 0, whose length of 4294967296 frames no longer fits.
    Save(folder, "big.txt", Text("4294967295 - 1e30 -1e-30\nafter \t x \n0-4294967295 kPadPause\n"));
    // A line of white space the words do not see (its first word was read from none).
    Save(folder, "blank-vtab.txt", Text("0 kPadJump\n \v\f \n2 -\n"));
}

// A square of 20 x 20 at height 0 made of two triangles that share the diagonal from (-10, -10) to
// (10, 10). Both list their corners in the same direction, so both face up the y axis. Returned by
// value: each seed below alters a floor of its own.
Tools::StaticGeometryWriter Floor()
{
    Tools::StaticGeometryWriter w;
    w.AddTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, 1);
    w.AddTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10}, 0x20000002u);
    return w;
}

// Collision geometry with its tree: good files first, then trees laid out by hand and files whose
// parts do not agree.
void StaticGeometries(const std::filesystem::path& folder)
{
    Tools::StaticGeometryWriter floor = Floor();
    // The materials are plain text inside the binary file. They are set on the floor that the cut
    // seed at the end builds again.
    floor.SetMaterials("* Material = \"Stone\" {\n  * Types = 7\n  * Friction = 0.5\n}\n"
                       "* Material = \"Lava\" {\n  * Damage = 10.0\n  * Damagees = 8\n}\n");
    Save(folder, "floor.geo", floor.BuildFile());

    // A deeper tree over a field of small triangles, vertices in three chunks.
    Tools::StaticGeometryWriter field;
    // Twenty triangles to a row and ten rows, 3 units apart: triangle 45 starts at x = 15, z = 6.
    // The three heights repeat after 7, 5 and 3 triangles, so the triangles tilt in different
    // ways.
    for (int i = 0; i < 200; ++i) {
        float x = float(i % 20) * 3.0f;
        float z = float(i / 20) * 3.0f;
        field.AddTriangle({x, float(i % 7), z}, {x, float(i % 5), z + 2}, {x + 2, float(i % 3), z});
    }
    // At most four faces in a leaf make the tree split several times for 200 triangles.
    field.SetMaxLeafFaces(4);
    // Three corners for each of the 200 triangles make 600 vertices, which fill chunks of 250, 250
    // and 100.
    field.SetVerticesPerChunk(250);
    Save(folder, "field.geo", field.BuildFile());
    // Only the width of the child indices changes, so both files hold the same tree and the
    // results of the two readers can be compared.
    field.SetWideChildIndices(true);
    Save(folder, "field-wide.geo", field.BuildFile());

    // A child record before its parent's.
    Tools::StaticGeometryWriter reordered = Floor();
    Tools::StaticGeometryWriter::Node root, leaf, inner;
    // Nodes are leaves unless told otherwise; the two inner ones have to say so before their
    // children count.
    root.leaf = inner.leaf = false;
    // Numbers are positions in the list handed to SetTree: root is 0, leaf 1, inner 2. The root
    // leads to 2 and that one back to 1, so a reader that expects children behind their parents
    // meets a record it has already passed.
    root.children[0] = 2;
    inner.children[7] = 1;
    leaf.faceCount = 2;
    // The first list is the order of the faces that the leaves slice, the second the node records.
    // The leaf has 2 faces from the start of the list, which is the whole floor.
    reordered.SetTree({0, 1}, {root, leaf, inner});
    Save(folder, "reordered.geo", reordered.BuildFile());

    // Two leaves whose slices of the face list overlap: the rays walk the
    // file's octree itself, without a tree of their own.
    Tools::StaticGeometryWriter shared = Floor();
    // Adds a third face, number 2, five units above the floor's first one.
    shared.AddTriangle({-10, 5, -10}, {-10, 5, 10}, {10, 5, 10});
    // The cube has to be set here because the tree is given by hand; at 16 to each side it
    // encloses the floor's 10.
    shared.SetCube({{-16, -16, -16}, {16, 16, 16}});
    Tools::StaticGeometryWriter::Node parent, low, high;
    parent.leaf = false;
    parent.children[0] = 1;
    parent.children[7] = 2;
    // The slices into the face list 0, 1, 2: low takes entries 0 to 2, high starts at 1 and takes
    // 2. Entries 1 and 2 are in both leaves.
    low.faceCount = 3;
    high.firstEntry = 1;
    high.faceCount = 2;
    shared.SetTree({0, 1, 2}, {parent, low, high});
    Save(folder, "shared-slices.geo", shared.BuildFile());

    // No triangle, no tree set by hand: the smallest file the writer makes.
    Save(folder, "empty.geo", Tools::StaticGeometryWriter().BuildFile());
    Tools::StaticGeometryWriter bad = Floor();
    // The floor has at most six vertices, so the corner number 40 points past them. The other two
    // corners are good, which means all three must be checked.
    bad.AddFace(0, 1, 40);
    Save(folder, "bad-index.geo", bad.BuildFile());
    Tools::StaticGeometryWriter missing = Floor();
    // The file keeps its faces and vertices and loses the chunk of this name alone.
    missing.OmitChunk("OcNo");
    Save(folder, "missing-nodes.geo", missing.BuildFile());
    // Cut from the floor with materials, not from a fresh one, so the file ends early but begins
    // like the first seed.
    Bytes cut = floor.BuildFile();
    cut.resize(cut.size() - 5);
    Save(folder, "cut.geo", cut);
}

// Planes that split a mesh, each with a name, four plane numbers and lists of indices. The good
// file is also the one that is cut at the end.
void SplitPlaneFiles(const std::filesystem::path& folder)
{
    Tools::SplitPlanesWriter planes;
    // The plane numbers 0, 1, 0, -2.5 describe a level plane at height 2.5 when read as a normal
    // and an offset. The two lists differ in length, so swapping them is seen.
    planes.Add({"door", {0, 1, 0, -2.5f}, {1, 2}, {7, 8, 9}, {}, {}, {}});
    planes.Add({"half", {1, 0, 0, 0}, {}, {3}, {}, {}, {}});
    // A name of 1100 characters, longer than most fixed name buffers, between otherwise ordinary
    // values.
    planes.Add({std::string(1100, 'n'), {0, 0, 1, 4}, {5}, {6}, {}, {}, {}});
    Save(folder, "planes.geo", planes.BuildFile());
    Tools::SplitPlanesWriter none;
    // The count is set to 0 outright, so the part is there and says it has no planes.
    none.SetCount(0);
    Save(folder, "none.geo", none.BuildFile());
    Tools::SplitPlanesWriter wild;
    // Numbers stand here where the planes above leave the writer's own values (the 9 and the 100),
    // so what the record claims and the single index it carries differ.
    wild.Add({"x", {}, {1}, {}, 9, {}, 100});
    Save(folder, "wild.geo", wild.BuildFile());
    // Seven bytes are taken from the end of the three-plane file. The last plane is the one with
    // the long name, so the cut falls after the bulk of the data.
    Bytes cut = planes.BuildFile();
    cut.resize(cut.size() - 7);
    Save(folder, "cut.geo", cut);
}

// Sound banks. One writer is built again and again with one number changed each time; a setting
// stays until it is set anew, so the order of these calls matters.
void SoundBanks(const std::filesystem::path& folder)
{
    Tools::SoundBankWriter bank;
    // One entry for each of several kinds of sample. Kind 0 alone gets the flag 0x20, the one with
    // which the wave file target makes its 3D sample.
    for (uint16_t kind : {0, 32, 136, 129, 64, 255})
        bank.Add(kind, kind == 0 ? 0x20u : 0u);
    Save(folder, "kinds.ad6", bank.Build());
    bank.SetGroupCount(0);
    Save(folder, "no-groups.ad6", bank.Build());
    bank.SetGroupCount(513);
    Save(folder, "too-many-groups.ad6", bank.Build());
    // Brings the group count back to a small number before the count word is changed, or the file
    // would still carry the 513 of the seed above and be refused for that.
    bank.SetGroupCount(4);
    // The word says 1000 while the bank holds six entries, so a reader going by the word alone
    // would run past the file.
    bank.SetCountWord(1000);
    Save(folder, "count-beyond.ad6", bank.Build());
    Tools::SoundBankWriter empty;
    Save(folder, "empty.ad6", empty.Build());
    Bytes cut = Tools::SoundBankWriter().Build();
    // Nine bytes are the start of a bank without entries, too short for its header fields to be
    // all there.
    cut.resize(9);
    Save(folder, "cut.ad6", cut);
}

// Sample files of each kind with the blocks that may follow the base: 3D settings, markers,
// listener factors and the tables of composite samples. The number given to the writer is the
// kind, and it decides which of the blocks belong in the file.
void SampleFiles(const std::filesystem::path& folder)
{
    // Values away from their defaults in most fields of the base block, so that a field read from
    // its neighbour's place gives a different sound. A loop count of 0 is what the wave file
    // target calls looping.
    Tools::SampleBaseBlock varied;
    varied.volume = 0.5f;
    varied.volumeVariation = 0.2f;
    varied.pitchVariation = 300.0f;
    varied.pitchStep = 50.0f;
    varied.pan = 0.9f;
    varied.panVariation = 0.4f;
    varied.fadeIn = 0.2f;
    varied.loopCount = 0;
    Save(folder, "static.mdf", Tools::SampleFileWriter(0).WaveNumber(1).DataSize(6044).Base(varied).Polyphony(2).Build());
    Save(folder, "static-3d-markers.mdf", Tools::SampleFileWriter(0).WaveNumber(2).DataSize(6044).Flags(0xA0)
                                              .Block3D({90, 180, -500, 1, 100}).Markers({{1, 2}, {3, 4}}).Build());
    // Three markers are written, and the count word then says 99. The markers themselves are good,
    // so the reader is led past them only by the count.
    Save(folder, "markers.mdf", Tools::SampleFileWriter(0).WaveNumber(0).DataSize(6044).Flags(0x80)
                                    .Markers({{1, 2}, {3, 4}, {5, 6}}).MarkerCountWord(99).Build());
    Save(folder, "scheduled.mdf", Tools::SampleFileWriter(0).WaveNumber(7).DataSize(6044).Interval(0.1f, 0.3f).Build());
    Save(folder, "stream.mdf", Tools::SampleFileWriter(32).WaveNumber(100).DataSize(6044).Build());
    Save(folder, "header-only.mdf", Tools::SampleFileWriter(64).Build());
    Save(folder, "listener.mdf", Tools::SampleFileWriter(136).ListenerFactors(2, 0.5f, 3).Build());
    // The table is given as loose words here, where the seeds further down build it with
    // ChildTable.
    Save(folder, "composite.mdf", Tools::SampleFileWriter(129).Children(2, 1).Words({5, 1, 0, 1, 1, 1, 2, 2}).Build());
    // The two numbers claim far more table than the three words that follow can fill.
    Save(folder, "composite-overclaims.mdf", Tools::SampleFileWriter(131).Children(40, 3).Words({1, 2, 3}).Build());
    // Composites of every kind; the target serves this one file for every id
    // of its bank, so the children below are composites of the same table.
    Save(folder, "all-by-switch.mdf", Tools::SampleFileWriter(128).Flags(0x01)
                                          .ChildTable({{1, 2}}, {{0, 2}, {4, 1}, {8, 0}, {16, 2}}).Build());
    Save(folder, "one-of-weights.mdf", Tools::SampleFileWriter(129).ChildTable({}, {{0, 1}, {1, 1}, {2, 2}}).Build());
    Save(folder, "one-of-strict.mdf", Tools::SampleFileWriter(129).Flags(0x03)
                                          .ChildTable({{1, 0}, {2, 3}}, {{0, 1, 2, 3}, {6, 5, 1, 0}}).Build());
    // Each row begins with a child's id, which the target answers with this same file again; the
    // nesting therefore goes as deep as the player allows, not as deep as the data say.
    Save(folder, "no-repeat.mdf", Tools::SampleFileWriter(130).ChildTable({{1, 1}}, {{0, 1, 1}, {2, 1, 2}, {7, 1, 0}}).Build());
    Tools::SampleBaseBlock rounds;
    // Three rounds over a sequence of four children, with a fade at the start and a wait that
    // varies between them, so rounds, fade and timing meet in one sample.
    rounds.loopCount = 3;
    rounds.fadeIn = 0.1f;
    Save(folder, "sequence-rounds.mdf", Tools::SampleFileWriter(131).Base(rounds).Polyphony(2).Interval(0.05f, 0.02f)
                                            .ChildTable({}, {{0}, {1}, {2}, {10}}).Build());
    Save(folder, "chain.mdf", Tools::SampleFileWriter(135).ChildTable({{1, 0}}, {{4, 1, 0}, {5, 0, 2}, {6, 7, 1}}).Build());
    Save(folder, "preload.mdf", Tools::SampleFileWriter(137).ChildTable({}, {{0}, {1}, {12}, {13}, {99}}).Build());
    Save(folder, "tail.mdf", Tools::SampleFileWriter(128).Flags(0x10).ChildTable({}, {{0}, {3}}).Build());
    // The same child twice and its neighbour once. Since the file stands for every id, each of
    // them is a composite like its parent.
    Save(folder, "self.mdf", Tools::SampleFileWriter(128).ChildTable({}, {{8}, {8}, {9}}).Build());
    // Ids below 0, beyond 16 bits and one that is an ordinary small number, so a bad id does not
    // stand alone in its table.
    Save(folder, "bad-ids.mdf", Tools::SampleFileWriter(128).ChildTable({}, {{-5}, {70000}, {17}}).Build());
    Tools::SampleBaseBlock endless;
    // The smallest int has no positive counterpart in 32 bits, so turning the sign of this loop
    // count or counting it down by one would overflow.
    endless.loopCount = INT32_MIN;
    Save(folder, "loops-negative.mdf", Tools::SampleFileWriter(128).Base(endless).ChildTable({}, {{0}}).Build());
    // A word for the channels with bits in its highest byte as well as its lowest, so a reader
    // that takes only one byte and one that takes the whole word see different numbers.
    Save(folder, "odd-channels.mdf", Tools::SampleFileWriter(0).WaveNumber(1).DataSize(6044).Channels(0x03000001).Build());
    // 77 is not among the kinds the other seeds use; the file is otherwise what the writer makes
    // for any kind.
    Save(folder, "unknown-kind.mdf", Tools::SampleFileWriter(77).Build());
    Bytes cut = Tools::SampleFileWriter(0).WaveNumber(1).DataSize(6044).Build();
    // Forty bytes end the file early in its blocks, although the kind and the first fields can be
    // read.
    cut.resize(40);
    Save(folder, "cut.mdf", cut);
}

// Wave files for the image parser and the streamed reader alike. Most are one tone with a single
// thing changed, so a failure points to that change.
void WaveFiles(const std::filesystem::path& folder)
{
    // Made once and shared: the seeds below hold the same samples and differ in what surrounds
    // them.
    std::vector<int16_t> tone = Tools::WaveFileWriter::Tone(440, 22050, 3000, 6000);
    Save(folder, "tone.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).Build());
    // Two channels of one byte make 2 bytes a frame, so the 3000 bytes are 1500 frames. 8-bit
    // samples are unsigned around 0x80, which makes 0x90 a constant slightly above silence.
    Save(folder, "stereo8.wav", Tools::WaveFileWriter(2, 11025, 8).Data(Bytes(3000, 0x90)).Build());
    // A chunk of 5 bytes needs a padding byte, as chunks start at even offsets; a search that
    // forgets it loses its way before the format. The 9000 bytes before the data push the samples
    // far back, beyond a short look at the file's start.
    Save(folder, "chunks.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).ChunkBeforeFormat("JUNK", Bytes(5, 1))
                                   .ChunkBeforeData("LIST", Bytes(9000, 2)).Build());
    Save(folder, "bare.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).WithoutRiff().Build());
    // With a format and no data chunk the search for the samples runs to the end of the file.
    Save(folder, "no-data.wav", Tools::WaveFileWriter(1, 22050, 16).WithoutData().Build());
    Save(folder, "no-format.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).WithoutFormat().Build());
    // The data chunk says nearly 4 GiB. Added to the chunk's offset in 32 bits this wraps to a
    // small number, so the end must be compared without that sum.
    Save(folder, "claims.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).DataSizeWord(0xFFFFFF00u).Build());
    // A block size of 0 is a divisor when bytes are turned into frames.
    Save(folder, "align0.wav", Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).BlockAlign(0).Build());
    Bytes cut = Tools::WaveFileWriter(1, 22050, 16).Samples16(tone).Build();
    // In a plain wave file the format's 16 bytes lie at 20 to 35, so a file of 30 bytes ends in
    // the middle of them.
    cut.resize(30);
    Save(folder, "cut.wav", cut);
}

// The numbers in the names follow the order of the seed list, so an expression put in at the front
// renames all those behind it and leaves the last name of an older run in the folder.
void Expressions(const std::filesystem::path& folder)
{
    int index = 0;
    for (const Bytes& seed : Tools::ExpressionSeeds())
        Save(folder, "expression" + std::to_string(index++) + ".txt", seed);
}

// Every kind of the timer, counter, history and script-value events.
std::vector<Tools::LinkBlock> NumberBlocks()
{
    using Tools::LinkKey;
    // Two blocks that LinkBlocks takes as they are, while ScriptEvents gives the first another
    // cause before it writes them. Each event lists the keys of its own kind, so its reader finds
    // more than defaults.
    std::vector<Tools::LinkBlock> numbers(2);
    numbers[0].cause = "Setup";
    numbers[0].events = {{"Timer", {LinkKey::Int("A", 2), LinkKey::Float("T", 1.5f)}},
                         {"Start timer", {LinkKey::Float("eD", 5.0f)}},
                         {"Stop timer", {}},
                         {"CounterE", {LinkKey::Int("A", 10), LinkKey::Int("N", 1), LinkKey::Int("V", 3)}},
                         {"Hist", {LinkKey::Int("Fnc", 8), LinkKey::Text("HstF", "Score"), LinkKey::Int("Itm", 2),
                                   LinkKey::Int("Val", -1)}},
                         {"HistCopy", {LinkKey::Text("SF", "Score"), LinkKey::Int("S1", 3), LinkKey::Int("S2", 65535),
                                       LinkKey::Text("TF", "Flags"), LinkKey::Int("T1", 10)}},
                         {"Calc.", {LinkKey::Text("F", "M1 = max(M1, X) % 3, M2 = -(M1 + .5)"), LinkKey::Int("x", 2),
                                    LinkKey::Int("co", 1), LinkKey::Text("hf", "Score"), LinkKey::Int("hi", 1),
                                    LinkKey::Int("ch", 4)}}};
    numbers[1].cause = "Timer Expired";
    // The formula ends with its bracket open. The good one for the same kind stands in the first
    // block, so both outcomes of parsing are met.
    numbers[1].events = {{"Calc.", {LinkKey::Text("F", "M1 = (1")}},
                         {"tod.", {LinkKey::Int("A", 1), LinkKey::Int("D", 2), LinkKey::Int("H", 25),
                                   LinkKey::Int("M", -3), LinkKey::Float("S", 90.0f)}},
                         {"TimeWarp", {LinkKey::Float("D", -1.0f), LinkKey::Float("C", 0.5f), LinkKey::Float("O", 2.0f)}},
                         {"KeySeq.", {LinkKey::Int("A", 0x3F), LinkKey::Text("S", "up down")}},
                         {"Language.", {LinkKey::Int("A", 1), LinkKey::Int("L", 2)}},
                         {"MemU.", {LinkKey::Int("U", 1), LinkKey::Int("A", 5), LinkKey::Int("V", 1),
                                    LinkKey::Text("hf", "Score"), LinkKey::Int("hi", 2), LinkKey::Text("FNam", "save")}}};
    return numbers;
}

// Blocks that tie a cause to events, with conditions among them. First a handful of rich blocks in
// three encodings, then one small seed for each kind in the factories' tables, and last the number
// events.
void LinkBlocks(const std::filesystem::path& folder)
{
    using Tools::LinkKey;
    // Four blocks, each for other features: keys with negative and large values, a cause made of
    // several names, events taken as a group, and a key that belongs to nothing.
    std::vector<Tools::LinkBlock> blocks(4);
    blocks[0].cause = "Died";
    blocks[0].causeKeys = {LinkKey::Float("cR", 2.0f), LinkKey::Text("cM", "Idle")};
    // The negative numbers and the percentages are put on keys that every event may have, so they
    // pass through the common reader before the event's own.
    blocks[0].events = {{"Remove", {LinkKey::Float("eD", -30.0f), LinkKey::Int("eR", 3), LinkKey::Float("eP", 50.0f)}},
                        {"Intr", {LinkKey::Int("eS", 20), LinkKey::Float("eP", -25.0f), LinkKey::Int("eR", -1)}},
                        {"lc_mode", {LinkKey::Int("C", 0), LinkKey::Text("M", "Idle"), LinkKey::Int("lcT", 1)}}};
    // Several names in angle brackets in one cause string, and the same for the event below it: a
    // factory that compares whole strings with its rows would not find them by a plain match.
    blocks[1].cause = "<Collided><Entered><Sound>";
    blocks[1].causeKeys = {LinkKey::Int("Types", 8), LinkKey::Int("SC", 2)};
    blocks[1].events = {{"Turn <on><off>", {LinkKey::Int("eF", 2)}}, {"Play sound", {LinkKey::Float("FO", 0.0f)}}};
    blocks[2].cause = "Counter";
    blocks[2].causeKeys = {LinkKey::Int("N", 2), LinkKey::Int("C", 0), LinkKey::Int("V", 5), LinkKey::Int("cC", 1)};
    blocks[2].events = {{"lc_tod", {LinkKey::Text("T1", "22:00"), LinkKey::Text("T2", "T04:00")}},
                        {"Start timer", {LinkKey::Float("eD", 5.0f), LinkKey::Float("eX", 1.0f)}},
                        {"Move", {LinkKey::Int("M", 0), LinkKey::Float("T", 2.0f)}}};
    // Set on this block alone, so the file has a block with the flag between two without it.
    blocks[2].groupEvents = true;
    blocks[3].cause = "Time";
    blocks[3].causeKeys = {LinkKey::Float("Time", 1.5f), LinkKey::Int("cP", 4)};
    blocks[3].events = {{"SpawnActor", {LinkKey::Float("RotY", 90.0f), LinkKey::Text("Actor", "a.atr")}}};
    // A key outside the cause and the events; the reader has to pass over it and still end the
    // block in the right place.
    blocks[3].extra = {LinkKey::Int("Stray", 1)};
    // The same four blocks become one text and two binary files. The binary ones differ in the
    // signature's letter, 'r' for type files and 'i' for instance files, and so in which reader
    // accepts them.
    std::string text = Tools::LinkBlocksText(blocks);
    Save(folder, "links.txt", Bytes(text.begin(), text.end()));
    Save(folder, "links-type.bin", Tools::LinkBlocksBinary(blocks, 'r'));
    Save(folder, "links-instance.bin", Tools::LinkBlocksBinary(blocks, 'i'));
    Bytes cut = Tools::LinkBlocksBinary(blocks, 'r');
    // Half of the binary file: the cut falls somewhere in the middle blocks, so some are whole and
    // one is not.
    cut.resize(cut.size() / 2);
    Save(folder, "links-cut.bin", cut);

    // One seed of every event, cause and condition kind of the engine's
    // tables, so that each kind's reader runs.
    auto single = [&](const std::string& name, const Tools::LinkBlock& block) {
        // Writes a block as text and as a binary type file under one name, so each kind below
        // gives two seeds with the same contents.
        std::string blockText = Tools::LinkBlocksText({block});
        Save(folder, name + ".txt", Bytes(blockText.begin(), blockText.end()));
        Save(folder, name + ".bin", Tools::LinkBlocksBinary({block}, 'r'));
    };
    // One counter serves the three tables in turn: each Get call sets it anew, so the loop over a
    // table must end before the next table is asked for.
    int32_t count = 0;
    const EventFactoryRow* events = GetEventFactoryTable(&count);
    // Walks the factory's own table, so a kind added there has its seeds after the next run. The
    // two keys are ones common to events; the kind's own keys are tried in the richer blocks.
    for (int32_t i = 0; i < count; ++i) {
        Tools::LinkBlock block;
        block.cause = "Setup";
        block.events = {{events[i].name, {LinkKey::Float("eD", 0.5f), LinkKey::Int("eS", 20)}}};
        single("event-" + std::to_string(i), block);
    }
    const CauseFactoryRow* causes = GetCauseFactoryTable(&count);
    // The cause is the one under test here, and the event is merely something for it to do. With
    // no keys of its own, each cause is read from its defaults.
    for (int32_t i = 0; i < count; ++i) {
        Tools::LinkBlock block;
        block.cause = causes[i].name;
        block.causeKeys = {LinkKey::Int("cC", 1)};
        block.events = {{"Turn off", {}}};
        single("cause-" + std::to_string(i), block);
    }
    // The game's kinds: its causes with their keys, its events by name.
    for (int32_t i = 0; i < GameEventFactory::kRowCount; ++i) {
        Tools::LinkBlock block;
        block.cause = "Setup";
        block.events = {{GameEventFactory::Table()[i].name, {LinkKey::Float("eD", 0.5f), LinkKey::Int("eS", 20)}}};
        single("game-event-" + std::to_string(i), block);
    }
    // A pile gathered at level start: its pieces by name and stack index,
    // one index out of any pile's range.
    Tools::LinkBlock pile;
    // The indexes 0 to 2 are ordinary pieces, -7 and 100000 lie outside a pile. Each piece's name
    // carries its index, "crate0" for the first, as the actor's name to look for.
    pile.cause = "Setup";
    for (int32_t index : {0, 1, 2, -7, 100000})
        pile.events.push_back({"StackMngr", {LinkKey::Int("Index", index), LinkKey::Int("eS", 21),
                                             LinkKey::Text("eA", "crate" + std::to_string(index))}});
    single("stack-manager", pile);
    // A ledge's lip: the player entering it is put in its ledge hang by name.
    Tools::LinkBlock lip;
    lip.cause = "Entered by player with";
    lip.events = {{"Change mode", {LinkKey::Int("SpTa", 2), LinkKey::Text("New", "LedgeHang")}}};
    single("ledge-lip", lip);
    // One list for each row of the game's cause table, in that table's order, since the loop below
    // takes them by row number. A row added to the table needs a list here, or the index would
    // leave this vector of six.
    const std::vector<std::vector<LinkKey>> gameCauseKeys = {
        {LinkKey::Int("OldAlert", 4), LinkKey::Int("NewAlert", 2)},
        {LinkKey::Text("ObjectName", "post")},
        {LinkKey::Int("ABStatus", 1)},
        {LinkKey::Text("Old", "Idle"), LinkKey::Text("New", "Patrol")},
        {LinkKey::Int("Types", 8), LinkKey::Text("S", "$/actors/raptor.atr"), LinkKey::Text("N", "rex")},
        {LinkKey::Float("cR", 5.0f), LinkKey::Int("Anything", 1)},
    };
    for (int32_t i = 0; i < GameCauseFactory::kRowCount; ++i) {
        Tools::LinkBlock block;
        block.cause = GameCauseFactory::Table()[i].name;
        // Row i takes list i; the two are matched by position and not by name.
        block.causeKeys = gameCauseKeys[size_t(i)];
        block.events = {{"Turn off", {}}};
        single("game-cause-" + std::to_string(i), block);
    }
    // The engine's third table, again through the shared counter.
    const LinkConditionFactoryRow* conditions = GetLinkConditionFactoryTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        Tools::LinkBlock block;
        block.cause = "Died";
        // A condition is written among the events, in front of the one it guards. Were it the last
        // entry, it would have nothing to hold back.
        block.events = {{conditions[i].name, {LinkKey::Int("C", 1)}}, {"Turn off", {}}};
        single("condition-" + std::to_string(i), block);
    }

    // The number blocks with the causes they were made with. ScriptEvents writes the same blocks
    // under another cause for its own target.
    std::vector<Tools::LinkBlock> numbers = NumberBlocks();
    std::string numbersText = Tools::LinkBlocksText(numbers);
    Save(folder, "links-numbers.txt", Bytes(numbersText.begin(), numbersText.end()));
    Save(folder, "links-numbers.bin", Tools::LinkBlocksBinary(numbers, 'r'));
}

// The channel and link events, the sound, video and controller events and
// the text and widget events with their keys, aimed at the level's actors.
std::vector<Tools::LinkBlock> MediaBlocks()
{
    using Tools::LinkKey;
    // Adds the same two keys to any event: eS = 21 and the actor name "target". Entries made
    // through it are thus aimed at an actor the level has, and their own keys stand before the
    // two. The keys come in by value, so adding to them changes no list of the caller.
    auto at = [](const char* kind, std::vector<LinkKey> keys) {
        keys.push_back(LinkKey::Int("eS", 21));
        keys.push_back(LinkKey::Text("eA", "target"));
        return Tools::LinkEntry{kind, keys};
    };
    // All events hang on a single cause, so one death in the target's level sets off the whole
    // list in order.
    Tools::LinkBlock block;
    block.cause = "Died";
    block.events = {
        at("ChCh", {LinkKey::Int("App", 1), LinkKey::Int("TaCh", 1), LinkKey::Float("V", 10.0f),
                    LinkKey::Float("Time", 2.0f), LinkKey::Int("C", 4), LinkKey::Float("RV", 1.0f), LinkKey::Int("M", 3)}),
        at("ChCh", {LinkKey::Int("App", 2), LinkKey::Int("TaCh", 7), LinkKey::Float("V", 2.0f), LinkKey::Int("T", 1),
                    LinkKey::Float("Min", -1.0f), LinkKey::Float("Max", 5.0f), LinkKey::Int("M", 99)}),
        at("ChCh", {LinkKey::Int("TaCh", 7), LinkKey::Float("V", 350.0f), LinkKey::Float("Time", 1.0f), LinkKey::Int("C", 1)}),
        at("CoCh", {LinkKey::Int("ChA", 2), LinkKey::Float("A", 1.0f), LinkKey::Int("TaCh", 1), LinkKey::Int("App", 1),
                    LinkKey::Float("T", 2.0f), LinkKey::Int("E1", 1), LinkKey::Float("E1M", 1.0f)}),
        at("MachConn", {LinkKey::Int("Type", 0), LinkKey::Text("Shp", "Muzzle"), LinkKey::Text("Thp", "Hand"),
                        LinkKey::Int("F", 1)}),
        at("MachConn", {LinkKey::Int("A", 4), LinkKey::Int("Type", 3)}),
        at("MachConn", {LinkKey::Int("A", 1)}),
        at("DiscCh", {LinkKey::Int("Co", 15), LinkKey::Int("Ch", 2)}),
        at("DiscCh", {LinkKey::Int("Ch", 3)}),
        at("Play sound", {LinkKey::Text("SoundFile", "S=1 V=2,3"), LinkKey::Int("SC", 5), LinkKey::Int("LG", 1),
                          LinkKey::Int("F", 11), LinkKey::Int("A", 0x1E1), LinkKey::Float("VV", 0.5f),
                          LinkKey::Int("VT", 1), LinkKey::Float("PiP", 100.0f), LinkKey::Float("PaP", -0.5f),
                          LinkKey::Text("HPN", "Muzzle"), LinkKey::Float("OX", 1.0f), LinkKey::Int("DV", 0),
                          LinkKey::Float("FO", 0.0f)}),
        at("Play sound", {LinkKey::Text("SoundFile", "S=2"), LinkKey::Int("A", 0x412), LinkKey::Int("LG", 2),
                          LinkKey::Int("DV", -4)}),
        at("Snd", {LinkKey::Int("C", 15), LinkKey::Int("Fnc", 3), LinkKey::Float("V", 0.5f)}),
        at("VidStr.", {LinkKey::Text("VN", "intro"), LinkKey::Int("Fnc", 9)}),
        at("VidStr.", {LinkKey::Int("A", 1)}),
        at("Rumble", {LinkKey::Float("Ints", 0.5f), LinkKey::Float("Rad", 20.0f), LinkKey::Float("EMlt", 0.25f),
                      LinkKey::Int("Who", 1), LinkKey::Float("Time", 0.5f)}),
        at("RmblAD", {LinkKey::Int("Actn", 2)}),
        at("Controller", {LinkKey::Int("TAct", 8), LinkKey::Int("PAct", 3), LinkKey::Int("CNum", 12)}),
        at("Display message", {LinkKey::Text("Text", "Hello"), LinkKey::Float("Time", 0.5f), LinkKey::Text("Font", "small"),
                               LinkKey::Float("ScrX", 0.5f), LinkKey::Int("Horz", 2), LinkKey::Int("Vert", 1)}),
        at("Hotpoint", {LinkKey::Int("State", 1), LinkKey::Text("Name", "Gate")}),
        at("Wdgt.", {LinkKey::Text("w_t", "A\\nB"), LinkKey::Float("w_fsx", 2.0f), LinkKey::Float("w_ba", 1e30f),
                     LinkKey::Int("w_bc", 0x123456), LinkKey::Int("w_fc", 0xFF), LinkKey::Text("w_bm", "None"),
                     LinkKey::Text("w_fon", "big"), LinkKey::Text("w_tmf", "Menu"), LinkKey::Int("w_tmn", 2)}),
        at("WidText.", {LinkKey::Int("A", 3), LinkKey::Int("w_sub", 1), LinkKey::Text("w_subm", "line"),
                        LinkKey::Text("w_suhf", "Sub"), LinkKey::Int("w_suhi", 2)}),
        at("Focus.", {LinkKey::Int("A", 4), LinkKey::Int("F", 7), LinkKey::Float("mt", 100.0f), LinkKey::Int("CN", 2)}),
        at("Focus.", {LinkKey::Int("A", 6)}),
    };
    // A vector of one block, because the writers take a list of blocks.
    return {block};
}

// Every engine event kind once, aimed at the other actors of the fuzz
// target's level, with keys of their own where they have some.
void ScriptEvents(const std::filesystem::path& folder, const std::filesystem::path& large)
{
    using Tools::LinkKey;
    // Names of event kinds as the data spell them, some with a full stop at the end. They are
    // matched as text: a name written differently would be an unknown kind, and the seed would
    // lose that event without a word.
    const char* const kinds[] = {
        "Calc.", "Camera", "Change mode", "ChCh", "CoCh", "Controller", "CounterE", "Damage", "DiscCh",
        "Display message", "Fall", "Finger", "Focus.", "Fog", "Force impulse", "Group.", "GTFr", "Hey", "Hide",
        "Hist", "HistCopy", "Hold", "Hotpoint", "Intr", "KeySeq.", "Language.", "Level", "LtngTrig", "MachConn",
        "Mat", "MemU.", "MergeRegion", "Mesh", "Move", "Name.", "ParticleB", "Path", "Play sound", "PlayAnim",
        "PlayPG", "Portal", "PostGF", "PostMB", "PostPEB", "PostRB", "PostSH", "PostWW", "RegSrng", "Release",
        "Remove", "Reset", "RmblAD", "Rumble", "Screen flash", "Screen shake", "Set", "Snd", "SpawnActor",
        "SpawnParticle", "Start timer", "Stop timer", "Texture change", "Timer", "TimeWarp", "tod.", "Turn",
        "Turn invisible", "Turn off", "Turn off collision", "Turn on", "Turn on collision", "Turn visible",
        "Unhide", "Vel.", "VidStr.", "Wdgt.", "WidText."};
    // The blocks of the first seed: every kind bare, then movement with keys, then what a reset
    // sets off. They are collected here because three encodings and a cut are made from the same
    // list.
    std::vector<Tools::LinkBlock> blocks;
    Tools::LinkBlock all;
    all.cause = "Died";
    // Each kind with nothing but its target, so all its own keys stay at their defaults while it
    // still finds actors to act on.
    for (const char* kind : kinds)
        all.events.push_back({kind, {LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}});
    blocks.push_back(all);
    // These run at level start and not on a death, so they are in effect while the other events
    // fire. Many of them name an actor or leave the target out, to reach other ways of choosing
    // it.
    Tools::LinkBlock motion;
    motion.cause = "Setup";
    motion.events = {
        {"Move", {LinkKey::Int("M", 1), LinkKey::Int("D", 3), LinkKey::Int("K", 2), LinkKey::Float("T", 1.0f),
                  LinkKey::Float("S", 2.0f), LinkKey::Int("ok", 1), LinkKey::Float("X", 1.0f), LinkKey::Int("F", 1)}},
        {"Move", {LinkKey::Int("M", 5), LinkKey::Int("D", 6), LinkKey::Int("K", 1), LinkKey::Float("T", 0.5f)}},
        {"Turn", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Float("T", 1.0f), LinkKey::Float("S", 90.0f),
                  LinkKey::Int("F", 1)}},
        {"Vel.", {LinkKey::Int("Ac", 1), LinkKey::Int("To", 6), LinkKey::Int("P", 2), LinkKey::Float("T", 1.0f),
                  LinkKey::Int("ok", 1), LinkKey::Float("Z", 4.0f), LinkKey::Int("F", 1)}},
        {"Force impulse", {LinkKey::Float("Rad", 10.0f), LinkKey::Int("Kind", 2), LinkKey::Float("Edge", 0.5f),
                           LinkKey::Int("VDir", 1), LinkKey::Int("NudK", 2), LinkKey::Float("NudP", 1.0f),
                           LinkKey::Int("Types", 8)}},
        {"Path", {LinkKey::Int("Do", 14), LinkKey::Int("Node", -1), LinkKey::Text("New", "walk")}},
        {"Change mode", {LinkKey::Int("SpTa", 2), LinkKey::Text("Old", "Idle"), LinkKey::Text("New", ""),
                         LinkKey::Int("UseP", 1), LinkKey::Text("DefM", "Walk")}},
        {"Finger", {LinkKey::Int("K", 3), LinkKey::Text("N", "player"), LinkKey::Text("L", "fuzz"), LinkKey::Int("F", 1)}},
        {"Hide", {LinkKey::Float("T", 0.5f), LinkKey::Int("F", 1)}},
        {"Name.", {LinkKey::Text("Name", "ring"), LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}},
        {"Mat", {LinkKey::Text("MN", "walk"), LinkKey::Int("A", 3), LinkKey::Float("Al", 0.5f), LinkKey::Int("fn", 1)}},
        {"Hold", {LinkKey::Float("P1F", 0.5f)}},
        {"Set", {LinkKey::Int("on", 12), LinkKey::Int("off", 4)}},
    };
    blocks.push_back(motion);
    // The block is set off by a reset and resets in turn, with a short move behind it, so the
    // events come round again by themselves.
    Tools::LinkBlock again;
    again.cause = "Was reset";
    again.events = {{"Reset", {}}, {"Move", {LinkKey::Int("M", 0), LinkKey::Float("T", 0.2f)}}};
    blocks.push_back(again);
    // One list in three forms: text, type file and instance file, as in LinkBlocks.
    std::string text = Tools::LinkBlocksText(blocks);
    Save(folder, "events.txt", Bytes(text.begin(), text.end()));
    Save(folder, "events-type.bin", Tools::LinkBlocksBinary(blocks, 'r'));
    Save(folder, "events-instance.bin", Tools::LinkBlocksBinary(blocks, 'i'));
    Bytes cut = Tools::LinkBlocksBinary(blocks, 'i');
    // Multiplied before it is divided, so 1000 bytes keep 666; the other order would keep 666 as
    // well here but would lose more on sizes just under a multiple of 3.
    cut.resize(cut.size() * 2 / 3);
    Save(folder, "events-cut.bin", cut);
    // The game's screen and front-end kinds, bare and with their keys.
    const char* const gameKinds[] = {
        "DM:T", "StartCinema", "EndCinema", "LoadingScreen", "FE:TI", "FE:VCC", "FE:StartLoadedGame",
        "FE:SaveWeaponState", "StartSinglePlayer", "ResetSinglePlayerHealth", "QuitSinglePlayer", "XBOX:DASH",
        "DM:GM", "FlashPlayerView", "WaterFog", "SurpressDeathcam", "FE:InGame", "FE:SMP",
        "SetEnemyTurretType", "OpenCloseDoor", "LockUnlockDoor", "AlarmBoxSet", "StackMngr", "Turret", "Teleport"};
    // Two blocks again: the game's kinds bare on a death, then at level start with their keys.
    std::vector<Tools::LinkBlock> game(2);
    game[0].cause = "Died";
    for (const char* kind : gameKinds)
        game[0].events.push_back({kind, {LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}});
    game[1].cause = "Setup";
    // The format characters in the first text are data. They are there to show that a text is
    // printed as it is and not used as a format with arguments that nobody passed.
    game[1].events = {
        {"DM:T", {LinkKey::Text("Text", "popup %d %s"), LinkKey::Float("Time", 0.5f), LinkKey::Int("SB", 1),
                  LinkKey::Float("ScrX", 0.5f), LinkKey::Int("Horz", 2)}},
        {"Display message", {LinkKey::Text("Text", "hello"), LinkKey::Float("Time", 0.5f), LinkKey::Text("Font", "none.fnt")}},
        {"LoadingScreen", {LinkKey::Text("BackgroundFilename", "back.bmp"), LinkKey::Text("lscr_txt_file", "Levels.txm"),
                           LinkKey::Int("lscr_txt_title", 1), LinkKey::Int("lscr_txt_1", 70000),
                           LinkKey::Float("lscr_txt_title_xpos", 2.0f)}},
        {"FlashPlayerView", {LinkKey::Float("Time", 0.5f), LinkKey::Float("FadeInTime", 0.1f), LinkKey::Float("Red", 1.0f),
                             LinkKey::Float("Alpha", 0.5f), LinkKey::Float("Radius", 10.0f), LinkKey::Int("Affect", 1)}},
        {"DM:GM", {LinkKey::Int("A", 3)}},
        {"StartCinema", {}},
        {"EndCinema", {LinkKey::Float("eD", 0.5f)}},
        {"ResetSinglePlayerHealth", {}},
        {"QuitSinglePlayer", {}},
        // The device kinds with their keys, some out of range.
        {"SetEnemyTurretType", {LinkKey::Int("Type", 2)}},
        {"SetEnemyTurretType", {LinkKey::Int("Type", -9)}},
        {"OpenCloseDoor", {LinkKey::Int("DoorStatus", 1)}},
        {"OpenCloseDoor", {LinkKey::Int("DoorStatus", 77)}},
        {"LockUnlockDoor", {LinkKey::Int("LockedStatus", 1)}},
        {"AlarmBoxSet", {LinkKey::Int("ABStatus", 2)}},
        {"StackMngr", {LinkKey::Int("Index", -3)}},
        {"Turret", {LinkKey::Int("ET", 3), LinkKey::Int("TT", 2)}},
        {"Turret", {LinkKey::Int("ET", 0), LinkKey::Int("TT", 99)}},
        {"Teleport", {LinkKey::Int("M", 1), LinkKey::Int("D", 3), LinkKey::Float("X", 2.0f), LinkKey::Int("F", 1)}},
    };
    // Text and instance form only; the engine's kinds above already pass through the type form.
    std::string gameText = Tools::LinkBlocksText(game);
    Save(folder, "game-events.txt", Bytes(gameText.begin(), gameText.end()));
    Save(folder, "game-events-instance.bin", Tools::LinkBlocksBinary(game, 'i'));
    // A popup whose font file is missing: the fatal error ends the run in
    // the middle of the block (it once left the link and its cause behind).
    Tools::LinkBlock popup;
    // One event with one key, so nothing else in the file can end the run before the popup is
    // shown.
    popup.cause = "Died";
    popup.events = {{"DM:T", {LinkKey::Text("Font", "none.fnt")}}};
    std::string popupText = Tools::LinkBlocksText({popup});
    Save(folder, "popup-font-missing.txt", Bytes(popupText.begin(), popupText.end()));
    // The number kinds with their own keys, fired on the level's actors.
    std::vector<Tools::LinkBlock> numbers = NumberBlocks();
    // The first block is moved from level start to the death cause; the second keeps its timer
    // cause. NumberBlocks returned a copy, so LinkBlocks' seeds keep theirs.
    numbers[0].cause = "Died";
    std::string numbersText = Tools::LinkBlocksText(numbers);
    Save(folder, "numbers.txt", Bytes(numbersText.begin(), numbersText.end()));
    Save(folder, "numbers-instance.bin", Tools::LinkBlocksBinary(numbers, 'i'));
    // The camera, screen, level, post-process, spawning and damage kinds with their own keys.
    Tools::LinkBlock world;
    // One long list on a single cause. The masks in it have many bits set, such as 0x3FFF or
    // 0x1FF, so one event goes through many of its branches at once.
    world.cause = "Died";
    world.events = {
        {"Camera", {LinkKey::Int("Do", 0x3FFF), LinkKey::Float("FR1", 1), LinkKey::Float("FR2", 2), LinkKey::Float("FR3", 3),
                    LinkKey::Float("FR4", 4), LinkKey::Float("TFV", 60), LinkKey::Float("RDT", 30), LinkKey::Int("RDR", 1),
                    LinkKey::Float("RTM", 0.5f), LinkKey::Float("AYO", 1)}},
        {"Screen shake", {LinkKey::Float("Time", -1), LinkKey::Int("ShakeType", 1), LinkKey::Int("ShakeDirections", 3),
                          LinkKey::Float("Radius", 5), LinkKey::Float("Freq", 3)}},
        {"Screen flash", {LinkKey::Float("Red", 1), LinkKey::Float("Alpha", 0.5f), LinkKey::Float("Radius", 4)}},
        {"Fog", {LinkKey::Int("A", 0x7F), LinkKey::Int("f_f", 3), LinkKey::Float("f_t", 0.5f), LinkKey::Float("f_bd", 5),
                 LinkKey::Float("f_ed", 50), LinkKey::Int("f_c", 0x405060)}},
        {"Group.", {LinkKey::Int("A", 0xFF), LinkKey::Text("G", "zone")}},
        {"Level", {LinkKey::Int("Do", 0x1FF), LinkKey::Text("LN", "$/levels/none.atr"), LinkKey::Text("EN", "door"),
                   LinkKey::Int("F", 0x1FF), LinkKey::Int("Ty", 1), LinkKey::Int("Su", 2)}},
        {"Level", {LinkKey::Int("Do", 0x60F), LinkKey::Text("LN", "menus\\controlsetup.atr")}},
        {"PostRB", {LinkKey::Int("C", 0x102030)}},
        {"PostPEB", {LinkKey::Int("A", 2)}},
        {"PostMB", {LinkKey::Int("A", 4), LinkKey::Float("al", 0.5f)}},
        {"PostWW", {LinkKey::Int("A", 8), LinkKey::Int("C", 0xFFFFFF), LinkKey::Float("rs", 1), LinkKey::Float("ws", 2)}},
        {"PostSH", {LinkKey::Float("hx", 0.2f), LinkKey::Float("hy", 0.8f), LinkKey::Int("di", 1), LinkKey::Float("T", 3)}},
        {"PostGF", {LinkKey::Int("A", 3), LinkKey::Int("wd", 32), LinkKey::Int("ht", 16)}},
        {"SpawnActor", {LinkKey::Text("Actor", "$/types/corpus.atr"), LinkKey::Int("PKind", 1), LinkKey::Float("OffsetZ", 2),
                        LinkKey::Int("RKind", 3), LinkKey::Float("RotY", 90), LinkKey::Int("VKind", 4),
                        LinkKey::Float("VX", 1), LinkKey::Int("F", 3), LinkKey::Int("HPX", 0)}},
        {"SpawnParticle", {LinkKey::Text("Name", "spark.eff"), LinkKey::Int("FollowActor", 1), LinkKey::Int("UseOffset", 1),
                           LinkKey::Int("MimmicSource", 1), LinkKey::Int("AddSourceVelocity", 1),
                           LinkKey::Text("HPName", "tip"), LinkKey::Text("NN", "shot"), LinkKey::Int("KillAfter", 1),
                           LinkKey::Int("F", 7), LinkKey::Int("AR", 1)}},
        {"ParticleB", {LinkKey::Float("NormM", 0.5f), LinkKey::Float("TangM", 0.5f)}},
        {"Damage", {LinkKey::Float("Damage", 5), LinkKey::Float("Radius", 10), LinkKey::Float("EdgeDamage", 1),
                    LinkKey::Int("Who", 4), LinkKey::Text("HPN", "tip")}},
        {"Damage", {LinkKey::Int("Who", 7), LinkKey::Int("Types", 8), LinkKey::Int("Kind", 2)}},
        {"LtngTrig", {LinkKey::Text("pfn", "bolt.eff"), LinkKey::Int("sb", 1), LinkKey::Int("lt", 4)}},
        {"LtngTrig", {LinkKey::Int("turnon", 0)}},
    };
    // The block is wrapped in braces because the writers want a list, even of one.
    std::string worldText = Tools::LinkBlocksText({world});
    Save(folder, "world.txt", Bytes(worldText.begin(), worldText.end()));
    Save(folder, "world-instance.bin", Tools::LinkBlocksBinary({world}, 'i'));
    // Ordinary data that once ran for ever (two resets on "Was reset"),
    // read a freed bolt (branches outliving their main bolt) and killed a
    // bolt's particle after the level's particles were gone (a bolt for ever).
    Tools::LinkBlock twice;
    // A reset that sets off two resets doubles the events with each round: 1, 2, 4, 8 and so on,
    // so ten rounds are already 1024. Something in the level has to bound them.
    twice.cause = "Was reset";
    twice.events = {{"Reset", {}}, {"Reset", {}}};
    std::string twiceText = Tools::LinkBlocksText({twice});
    Save(large, "resets-twice.txt", Bytes(twiceText.begin(), twiceText.end()));
    // Two resets with a flash between: the firing stops at its budget, each
    // of its 10,000 firings making a flash actor (once inserted into and
    // removed from the level's lists one by one, 43 s). The two seeds that
    // reach the budget take a thousand times a usual input: their mutants
    // filled the fuzzing time, so they are replayed, not fuzzed from.
    Tools::LinkBlock flashes;
    // Like the seed above with a flash between the two resets, so each firing also makes an actor,
    // and the cost of the actors is added to that of the events.
    flashes.cause = "Was reset";
    flashes.events = {{"Reset", {}}, {"Screen flash", {}}, {"Reset", {}}};
    std::string flashesText = Tools::LinkBlocksText({flashes});
    Save(large, "reset-flash-fanout.txt", Bytes(flashesText.begin(), flashesText.end()));
    Tools::LinkBlock storm;
    // Three bolts that differ in one key (1, 2 and 3) and carry a number for branches, then a
    // fourth without these two keys, so bolts with different lives exist together when the level
    // ends.
    storm.cause = "Died";
    for (int life = 1; life <= 3; ++life)
        storm.events.push_back({"LtngTrig", {LinkKey::Text("pfn", "bolt.eff"), LinkKey::Int("sb", 1),
                                             LinkKey::Int("lt", life), LinkKey::Int("minsbl", 30),
                                             LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}});
    storm.events.push_back({"LtngTrig", {LinkKey::Text("pfn", "bolt.eff"), LinkKey::Int("sb", 1),
                                         LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}});
    std::string stormText = Tools::LinkBlocksText({storm});
    Save(folder, "lightning-branches.txt", Bytes(stormText.begin(), stormText.end()));

    // The largest int on every key counted from one (stored plus one).
    Tools::LinkBlock largest;
    // 2147483647 on each key here that is stored one higher than it is written. Plus one it no
    // longer fits an int and would become the smallest one.
    largest.cause = "Sound";
    largest.causeKeys = {LinkKey::Int("SC", INT32_MAX)};
    largest.events = {{"Move", {LinkKey::Int("M", INT32_MAX)}},
                      {"Vel.", {LinkKey::Int("Ac", INT32_MAX)}},
                      {"ChCh", {LinkKey::Int("TaCh", INT32_MAX)}},
                      {"CounterE", {LinkKey::Int("A", INT32_MAX)}},
                      {"CoCh", {LinkKey::Int("TaCh", INT32_MAX), LinkKey::Int("App", INT32_MAX)}},
                      {"MachConn", {LinkKey::Int("Type", INT32_MAX)}}};
    // The same events again under a cause that fires at level start. The key SC belongs to the
    // first cause, so it is taken away from the copy.
    Tools::LinkBlock largestOnSetup = largest;
    largestOnSetup.cause = "Setup";
    largestOnSetup.causeKeys = {};
    std::string largestText = Tools::LinkBlocksText({largest, largestOnSetup});
    Save(folder, "largest-int-keys.txt", Bytes(largestText.begin(), largestText.end()));
    // The channel, link, sound, video, controller, text and widget kinds with their own keys.
    std::vector<Tools::LinkBlock> media = MediaBlocks();
    std::string mediaText = Tools::LinkBlocksText(media);
    Save(folder, "media.txt", Bytes(mediaText.begin(), mediaText.end()));
    Save(folder, "media-type.bin", Tools::LinkBlocksBinary(media, 'r'));
    Save(folder, "media-instance.bin", Tools::LinkBlocksBinary(media, 'i'));
    // The weapons' effect, light and sticking kinds with their own keys.
    Tools::LinkBlock weapons;
    // Some events name an actor and most do not, so both ways of finding the place of an effect
    // are met. The two "Stick" entries give the thing to spawn once by full path and once by bare
    // file name.
    weapons.cause = "Died";
    weapons.events = {
        {"KavanSpawnParticle", {LinkKey::Text("Name", "spark.eff"), LinkKey::Int("FollowActor", 1),
                                LinkKey::Int("UseOffset", 1), LinkKey::Float("OffsetZ", 1), LinkKey::Float("OffsetYaw", 1),
                                LinkKey::Int("MimmicSource", 1), LinkKey::Int("AddSourceVelocity", 1),
                                LinkKey::Text("HPName", "tip"), LinkKey::Text("NN", "shot"), LinkKey::Int("F", 2),
                                LinkKey::Int("PlayerIsParent", 1), LinkKey::Int("UseAlternate", 1),
                                LinkKey::Text("MPName", "mp.eff"), LinkKey::Int("AR", 1),
                                LinkKey::Int("eS", 21), LinkKey::Text("eA", "target")}},
        {"KavanSpawnParticle", {LinkKey::Text("Name", "spark.eff"), LinkKey::Int("F", 1), LinkKey::Int("KillAfter", 1)}},
        {"LightFlash", {LinkKey::Int("LightColor", 0xff8040), LinkKey::Int("SpecularColor", 0x404040),
                        LinkKey::Float("LightIntensity", 2), LinkKey::Float("Time", 0.5f), LinkKey::Float("Radius", 8),
                        LinkKey::Int("FollowsActor", 1), LinkKey::Int("BlinkCount", 3),
                        LinkKey::Float("BlinkDuration", 0.1f), LinkKey::Text("HotpointName", "tip")}},
        {"CreateStickyMesh", {LinkKey::Int("Type", 1)}},
        {"Stick", {LinkKey::Text("ActorSpawn", "$/types/corpus.atr")}},
        {"Stick", {LinkKey::Text("ActorSpawn", "SpikedMineObject.atr")}},
    };
    std::string weaponsText = Tools::LinkBlocksText({weapons});
    Save(folder, "weapon-events.txt", Bytes(weaponsText.begin(), weaponsText.end()));
    Save(folder, "weapon-events-instance.bin", Tools::LinkBlocksBinary({weapons}, 'i'));
    // A light that blinks more times than twice an int can count.
    Tools::LinkBlock blinks;
    // Twice 2088533116 is 4177066232, above the largest int of 2147483647, so a count of half
    // blinks kept in an int would overflow although the key's own value fits.
    blinks.cause = "Died";
    blinks.events = {{"LightFlash", {LinkKey::Float("Radius", 8), LinkKey::Int("BlinkCount", 2088533116)}}};
    Save(folder, "light-blinks-past-int.bin", Tools::LinkBlocksBinary({blinks}, 'i'));
}

// One actor type that uses nearly every section of the format, for ActorTypeFiles. Its path is
// also the one the script events name when they spawn something.
Tools::ActorTypeDescription CorpusType()
{
    using Tools::PropertyNode;
    Tools::ActorTypeDescription t;
    t.name = "$/types/corpus.atr";
    t.scale = {1.0f, 2.0f, 1.0f};
    t.mesh = "meshes\\corpus.msh";
    t.code = "Object";
    t.splitRegion = "zone";
    // The flags beside some fields say that a section is present, since the value alone could not:
    // an offset of 0 or an empty list is a legal section too.
    t.hasGroundOffset = true;
    t.groundOffset = 0.25f;
    t.instances = {"$/levels/corpus.ati"};
    t.precache = {"pre.pcl"};
    t.hasVariables = true;
    // Variables of each type, one list for the whole actor. They are separate from the collision
    // part's keys below, which have a list of their own.
    t.variables = {PropertyNode::Float("Health", 10.0f), PropertyNode::Int("Type", 8), PropertyNode::Text("Name", "v"),
                   PropertyNode::Float("SpinY", 2.0f), PropertyNode::Int("Counters", 2)};
    t.collisionParts = {{PropertyNode::Vector("Pos", {0, 1, 0}), PropertyNode::Int("Bone", 2)}};
    // Two modes: the first with two animations and a key, the second with one and none. The file
    // names need not exist; the description is read without loading them.
    t.modes = {{"Walk", {{"a.an", "m.mo", 2.0f, 1, 1.0f}, {"b.an", "", 1.0f, 0, 1.0f}}, {PropertyNode::Int("Mf", 0)}},
               {"Run", {{"c.an", "", 1.0f, 0, 1.0f}}, {}}};
    t.hasUserModes = true;
    t.userModes = {"Idle", "Attack"};
    t.hasDefaultTransition = true;
    t.defaultBlend = 1;
    // From "Walk" there are two ways: to "Run" without anything between, and to "Idle" with one
    // entry that names its own animation.
    t.transitions = {{"Walk", -1, {{"Run", {}}, {"Idle", {{2, 0.5f, "blend.an", 1}}}}}};
    // Used twice, in a list bound to an animation's moment and in the type's own list, so both
    // readers get the same block.
    Tools::LinkBlock link;
    link.cause = "Turned on";
    link.events = {{"Turn invisible", {Tools::LinkKey::Float("eD", 1.0f)}}};
    t.linkLists = {{"a.an", 1.0f, {link}}};
    t.links = {link};
    t.hotPoints = {{"Muzzle", 3, {0, 0.5f, 1}}, {"Hand", 0, {}}};
    // Nine different numbers in a row, so a value taken from the wrong place is noticed.
    t.meshBounds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return t;
}

// A game description, a NUL byte, then a tree archive of a whole level
// (read from the disk folder "c:\fuzz"): the level, its types, instance
// files and precache list; also the crafted data that once recursed for
// ever, nested too deep or looped at start-up.
void LevelArchives(const std::filesystem::path& folder, const std::filesystem::path& large)
{
    using Tools::PropertyNode;
    // Every archive member's name starts with this folder. The description gives "." as the data
    // path and names files as "$/Data/...", which lead to these lower-case names; if the two
    // spellings drift apart, no level is found and the seed tests nothing but a failed load.
    const std::string root = "c:\\fuzz\\data\\";
    // Puts an input together: the description, a NUL, the archive. The archive may hold NULs of
    // its own, as the split goes by the first one, but the description may not. The folder is an
    // argument because one seed goes among the large ones.
    auto seedIn = [&](const std::filesystem::path& where, const std::string& name, const std::string& description,
                      const Tools::TreeFileBuilder& tree) {
        Bytes bytes(description.begin(), description.end());
        bytes.push_back(0);
        Bytes archive = tree.Build();
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        Save(where, name, bytes);
    };
    // The usual case, with the folder of the ordinary corpus filled in.
    auto seed = [&](const std::string& name, const std::string& description, const Tools::TreeFileBuilder& tree) {
        seedIn(folder, name, description, tree);
    };
    // Shared by all seeds here except the two that are about the description itself.
    Tools::GameDescriptionWriter game;
    game.DataPath(".");
    game.Level("$/Data/Levels/Fuzz.atr");

    // The level is an actor type like the others, and what is in it comes from the instance file
    // it names.
    Tools::ActorTypeDescription level;
    level.name = "$/Data/Levels/Fuzz.atr";
    level.instances = {"$/Data/Levels/Fuzz.ati"};
    // A plain object with some health. The later seeds copy it and keep its name, so their
    // archives can go on using the same member for it.
    Tools::ActorTypeDescription crate;
    crate.name = "$/Data/Actors/Crate.atr";
    crate.code = "Object";
    crate.hasVariables = true;
    crate.variables = {PropertyNode::Float("Health", 10.0f)};
    Tools::InstanceFileWriter placed;
    Tools::InstanceActor first{"$/Data/Actors/Crate.atr", {PropertyNode::Text("Name", "first"),
                               PropertyNode::Vector("Pos", {1, 2, 3})}, {}, {}, false, {}};
    // The inner crate is part of the first one, so the file has an actor inside an actor as well
    // as two side by side.
    first.nested = {Tools::InstanceActor{"$/Data/Actors/Crate.atr", {PropertyNode::Text("Name", "inner")}, {}, {},
                                         false, {}}};
    placed.Actor(first);
    placed.Actor(Tools::InstanceActor{"$/Data/Actors/Crate.atr", {PropertyNode::Text("Name", "second")}, {}, {},
                                      false, {}});
    // Names the crate, so the precache step loads a type that the level's instances ask for again
    // later.
    Tools::PrecacheListWriter precache;
    precache.Header();
    precache.File("$/Data/Actors/Crate.atr");
    // The same level once as text and once as binary files. Each run makes a new archive, since a
    // builder keeps the members it was given.
    for (bool binary : {false, true}) {
        Tools::TreeFileBuilder tree;
        if (binary) {
            tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeBinary({level}));
            tree.Add(root + "actors\\crate.atr", Tools::ActorTypeBinary({crate}));
            tree.Add(root + "levels\\fuzz.ati", placed.Binary());
        } else {
            tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeText({level}));
            tree.Add(root + "actors\\crate.atr", Tools::ActorTypeText({crate}));
            tree.Add(root + "levels\\fuzz.ati", placed.Text());
        }
        // The list has the level's own path with another extension, and stays text in both
        // archives.
        tree.Add(root + "levels\\fuzz.pcl", precache.Str());
        seed(binary ? "level-binary" : "level-text", game.Str(), tree);
    }

    // A type whose instance file places an actor of that same type.
    {
        // The copy keeps the crate's name and gets an instance file. Loading a crate thus places a
        // crate, which would load its instances again, without end unless the nesting is bounded.
        Tools::ActorTypeDescription tower = crate;
        tower.instances = {"$/Data/Levels/Tower.ati"};
        Tools::InstanceFileWriter again;
        again.Actor(Tools::InstanceActor{"$/Data/Actors/Crate.atr", {PropertyNode::Text("Name", "tower")}, {}, {},
                                         false, {}});
        Tools::TreeFileBuilder tree;
        tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeText({level}));
        tree.Add(root + "actors\\crate.atr", Tools::ActorTypeText({tower}));
        // The level's file and the tower's have the same contents: one starts the chain, the other
        // keeps it going.
        tree.Add(root + "levels\\fuzz.ati", again.Text());
        tree.Add(root + "levels\\tower.ati", again.Text());
        seed("type-places-itself", game.Str(), tree);
    }

    // Two types whose instance files place each other.
    {
        // The crate places the second type and the second places the crate, so neither names
        // itself and a check against the direct parent alone would not see the circle.
        Tools::ActorTypeDescription first = crate;
        first.instances = {"$/Data/Levels/First.ati"};
        Tools::ActorTypeDescription second = crate;
        second.name = "$/Data/Actors/Second.atr";
        second.instances = {"$/Data/Levels/Second.ati"};
        Tools::InstanceFileWriter placesSecond;
        placesSecond.Actor(Tools::InstanceActor{second.name, {PropertyNode::Text("Name", "second")}, {}, {}, false, {}});
        Tools::InstanceFileWriter placesFirst;
        placesFirst.Actor(Tools::InstanceActor{crate.name, {PropertyNode::Text("Name", "first")}, {}, {}, false, {}});
        Tools::TreeFileBuilder tree;
        tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeText({level}));
        tree.Add(root + "actors\\crate.atr", Tools::ActorTypeText({first}));
        tree.Add(root + "actors\\second.atr", Tools::ActorTypeText({second}));
        // The level places the first of the two; the next two lines close the circle, first.ati
        // leading to the second and second.ati back again.
        tree.Add(root + "levels\\fuzz.ati", placesFirst.Text());
        tree.Add(root + "levels\\first.ati", placesSecond.Text());
        tree.Add(root + "levels\\second.ati", placesFirst.Text());
        seed("types-place-each-other", game.Str(), tree);
    }

    // Placed actors nested thousands of levels deep.
    {
        std::string deep;
        // As many closing braces as opening ones follow, so the text is well formed and the depth
        // is its only peculiarity. The writer's nested actors are not used; the text is put
        // together line by line.
        const int kLevels = 3000;
        for (int i = 0; i < kLevels; ++i)
            deep += "* Actor = \"$/Data/Actors/Crate.atr\"\n{\n* Name = \"n\"\n";
        for (int i = 0; i < kLevels; ++i)
            deep += "}\n";
        Tools::TreeFileBuilder tree;
        tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeText({level}));
        tree.Add(root + "actors\\crate.atr", Tools::ActorTypeText({crate}));
        tree.Add(root + "levels\\fuzz.ati", deep);
        // Goes to the large folder: replayed with the rest, but not used as a start for new
        // inputs.
        seedIn(large, "deep-nesting", game.Str(), tree);
    }

    // A "GoTo" back to the folder being read, and a description with no level.
    {
        Tools::TreeFileBuilder tree;
        tree.Add(root + "levels\\fuzz.atr", Tools::ActorTypeText({level}));
        // The description names its level first and then sends the reader to the folder it is in
        // already, where it would find the same description again.
        Tools::GameDescriptionWriter loop;
        loop.Level("$/Data/Levels/Fuzz.atr");
        loop.GoTo("c:\\fuzz");
        seed("goto-cycle", loop.Str(), tree);
        // A data path and no level, so the start has a valid description and nothing to load. The
        // archive beside it still has one, which must not matter.
        Tools::GameDescriptionWriter none;
        none.DataPath(".");
        seed("no-level", none.Str(), tree);
    }
}

// A list, a NUL byte, then the bytes of every other file (a particle pack).
void PrecacheLists(const std::filesystem::path& folder)
{
    // A pack with names of the right kinds and contents that are no definitions, so the loaders
    // behind it are reached and refuse what they get. The pack at the end has real ones.
    Tools::TreeFileBuilder pack;
    pack.Add("data\\particle\\fire.parx", Text("fire definition"));
    pack.Add("data\\particle\\spark.emi", Text("spark definition"));
    pack.Add("data\\particle\\boom.eff", Text("effect definition"));
    Bytes packBytes = pack.Build();
    // The list, a NUL and the bytes that stand for every other file. All files the list names are
    // read from these same bytes, whatever their extension.
    auto withFiles = [](const std::string& list, const Bytes& rest) {
        Bytes bytes(list.begin(), list.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    };

    // One entry for each kind of file the list can hold, by extension, then sounds and packs.
    Tools::PrecacheListWriter full;
    full.Header();
    full.File("data\\textures\\wall.tgax");
    full.File("data\\meshes\\crate.mtf");
    // The only entry with the second argument given as false, so the list has a file line of the
    // other form.
    full.File("data\\levels\\level1.mtf", false);
    full.File("data\\anims\\walk.anm");
    full.File("data\\particle\\smoke.parx");
    full.File("data\\particle\\trail.emi");
    full.File("data\\particle\\boom.eff");
    full.File("data\\types\\crate.atr");
    full.Sound(1234);
    full.SoundItem("*sound");
    // Four members are named, while the pack has only the first three: the last lookup inside the
    // pack fails with the pack itself in order.
    full.Pack("data\\particle\\pack.ppk", {"data\\particle\\fire.parx", "data\\particle\\spark.emi",
                                                "data\\particle\\boom.eff", "data\\particle\\missing.parx"});
    full.Pack("data\\anims\\moves.apk", {"walk"});
    Save(folder, "full.pcl", withFiles(full.Str(), packBytes));

    // A copy of the pack is changed, as the untouched bytes are needed again below. The two bytes
    // are the low half of the size, so it becomes at least 65535.
    Bytes outside = packBytes;
    outside[8] = 0xFF;  // the first member's size runs past the pack
    outside[9] = 0xFF;
    Save(folder, "member-outside.pcl", withFiles(full.Str(), outside));

    // The file line without the header line before it. There is no NUL either, so no bytes are
    // left for the file.
    Tools::PrecacheListWriter headless;
    headless.File("data\\textures\\wall.tgax");
    Save(folder, "no-header.pcl", Text(headless.Str()));

    Tools::PrecacheListWriter shortPack;
    shortPack.Header();
    // One name, and the number 3 beside it, which the other packs leave to the writer. A file line
    // follows, so it can be seen where the reader believes the pack to end.
    shortPack.Pack("data\\particle\\pack.ppk", {"data\\particle\\fire.parx"}, 3);
    shortPack.File("data\\textures\\wall.tgax");
    Save(folder, "short-pack.pcl", withFiles(shortPack.Str(), packBytes));

    Save(folder, "empty.pcl", Bytes{});

    // A pack of real definitions: a particle, an emitter of it and an effect.
    Tools::TreeFileBuilder real;
    // The three definitions name each other without folder or extension: the emitter names "fire",
    // the effect "fire" and "spark". The members' file names have to match these words or the
    // links stay open.
    real.Add("data\\particle\\fire.parx",
        Text(Tools::ParticleFileWriter::PartDef(Tools::ParticleFileWriter::PartDefValues())));
    real.Add("data\\particle\\spark.emi",
        Text(Tools::ParticleFileWriter::EmitDef(Tools::ParticleFileWriter::EmitDefValues("fire", true))));
    real.Add("data\\particle\\boom.eff", Text(Tools::ParticleFileWriter::Effect({ { "fire", "spark" } })));
    // The list is used for two packs, since both have the same three member names and differ in
    // the particle's contents only.
    Tools::PrecacheListWriter realList;
    realList.Header();
    realList.Pack("data\\particle\\pack.ppk",
        {"data\\particle\\fire.parx", "data\\particle\\spark.emi", "data\\particle\\boom.eff"});
    Save(folder, "real-pack.pcl", withFiles(realList.Str(), real.Build()));

    // The same with a texture set named without an extension: its frames'
    // digits end the name.
    Tools::TreeFileBuilder bare;
    // The particle's texture is "spark_tga", where the particle above keeps the writer's default
    // values.
    bare.Add("data\\particle\\fire.parx",
        Text(Tools::ParticleFileWriter::PartDef(Tools::ParticleFileWriter::PartDefValues("spark_tga"))));
    bare.Add("data\\particle\\spark.emi",
        Text(Tools::ParticleFileWriter::EmitDef(Tools::ParticleFileWriter::EmitDefValues("fire", true))));
    bare.Add("data\\particle\\boom.eff", Text(Tools::ParticleFileWriter::Effect({ { "fire", "spark" } })));
    Save(folder, "texture-set-without-extension.pcl", withFiles(realList.Str(), bare.Build()));
}

// Actor type files: a full type and a contradictory one in both encodings, and texts that the
// writer cannot make.
void ActorTypeFiles(const std::filesystem::path& folder, const std::filesystem::path& large)
{
    Tools::ActorTypeDescription full = CorpusType();
    // What it declares and what it has differ in both directions: two modes with 1 declared, and
    // one user mode with 4 declared. A reader that makes room by the first number and fills by the
    // second goes wrong on one or the other.
    Tools::ActorTypeDescription second;
    second.name = "$/types/second.atr";
    second.modes = {{"Only", {}, {}}, {"Beyond", {}, {}}};
    second.declaredModes = 1;
    second.hasUserModes = true;
    second.userModes = {"short"};
    second.declaredUserModes = 4;
    // Both types go into one file, so the second is found only if the first is read to its proper
    // end.
    std::string text = Tools::ActorTypeText({full, second});
    Save(folder, "types.atr", Bytes(text.begin(), text.end()));
    Bytes binary = Tools::ActorTypeBinary({full, second});
    Save(folder, "types-binary.atr", binary);
    // Two thirds of the binary file, which leaves its start whole and ends it among the later
    // sections.
    binary.resize(binary.size() * 2 / 3);
    Save(folder, "types-cut.atr", binary);
    // The signature of a type file and nothing behind it: accepted as binary, then empty.
    Save(folder, "magic.atr", Bytes{0x01, 'a', 't', 'r'});
    // Variables whose values their keys refuse, named with the type file's lines.
    Save(folder, "odd-variables.atr",
         Text("* Actor = \"$/types/odd.atr\"\n{\n  * Actor_Variables = \"\"\n  {\n    * Health = 1.0f\n"
              "    * Type = 0x7f\n    * Mass = 1e39\n    * Id = nan\n    * Pos = { 1 2 3 }\n    * Gravity = 1e-46\n"
              "  }\n}\n"));
    // Every type of a text counts the whole text: 1100 types in 2 MiB pass
    // the 32-bit type data count. Replayed, not fuzzed from: a seed this
    // size makes libFuzzer mutate inputs of up to 1 MiB.
    Tools::ActorTypeDescription plain;
    plain.name = "$/types/plain.atr";
    const std::string entry = Tools::ActorTypeText({plain});
    // Two MiB of blanks, then 1100 small types behind them. If each type counts the whole text,
    // 1100 * 2097152 is 2306867200, above the int limit of 2147483647; at 1024 types the sum would
    // just reach 2 to the 31.
    std::string many(size_t(1) << 21, ' ');
    for (int i = 0; i < 1100; ++i)
        many += entry;
    Save(large, "many-types.atr", Bytes(many.begin(), many.end()));
}

// Paths of every type with stops, speeds, rotations and refused keys, and
// graphs with typed, one-way, door, re-tested, dangling and self links.
void PathDataFiles(const std::filesystem::path& folder)
{
    using Tools::PropertyNode;
    // All paths are collected in one instance file, which is written as text, as binary and cut.
    Tools::InstanceFileWriter writer;
    const char* types[] = {"Open", "Closed", "PingPong", "Loop"};
    // One path for each type, with its number used as id and as the switch for some of the keys,
    // so the four differ in more than their type.
    for (int i = 0; i < 4; ++i) {
        Tools::PathDescription path;
        path.name = types[i];
        path.id = i;
        path.type = types[i];
        // Says 3 while four nodes are added below, so the last node is one more than announced.
        path.nodesCount = 3;
        for (int k = 0; k < 4; ++k) {
            Tools::PathNodeDescription node;
            // Node k lies at (4k, k % 2, k * k): node 3 at (12, 1, 9). The distances between nodes
            // grow, so even steps in time are uneven steps on the way.
            node.position = {float(k * 4), float(k % 2), float(k * k)};
            node.time = float(k);
            // Node 1 alone has a stop; the nodes around it are passed without one.
            node.stopTime = k == 1 ? 1.0f : 0.0f;
            // The rotation is a quarter turn about the y axis: 0.7071 is both the sine and the
            // cosine of half of 90 degrees.
            node.extra = {PropertyNode::Float("Tension", 0.3f), PropertyNode::Vector("QRot", {0, 0.7071f, 0, 0.7071f}),
                          PropertyNode::Vector("Scale", {1, 2, 1}), PropertyNode::Float("CrX", 2.0f),
                          // The game's node keys.
                          PropertyNode::Int("Ptp180", k % 2), PropertyNode::Int("PtSpln", k == 2),
                          PropertyNode::Int("ShotsToFire", k), PropertyNode::Text("LookAt", "gate"),
                          PropertyNode::Text("StopMode", "Wait"), PropertyNode::Text("ForwardMode", "Walk"),
                          PropertyNode::Text("ReverseMode", "Back")};
            path.nodes.push_back(node);
        }
        // The comparisons give 1 for one path and 0 for the others, so each of these switches is
        // on once. "Mystery" is no key of a path and should be passed over.
        path.keys = {PropertyNode::Int("UseRotation", 1), PropertyNode::Int("UseScale", 1),
                     PropertyNode::Int("Normalize", i == 1), PropertyNode::Int("StartAtClosestNode", i == 2),
                     PropertyNode::Int("Mystery", 5), PropertyNode::Int("PteranPath", i == 3)};
        writer.Object(Tools::PathObject(path));
    }
    Tools::PathDescription empty;
    empty.name = "empty";
    // A million nodes announced and none given: room made from this number alone would be wasted,
    // and an index up to it would find nothing.
    empty.nodesCount = 1000000;
    writer.Object(Tools::PathObject(empty));
    std::string text = writer.Text();
    Save(folder, "paths.ati", Bytes(text.begin(), text.end()));
    Bytes binary = writer.Binary();
    Save(folder, "paths-binary.ati", binary);
    // Half of the binary file, which ends inside one of the paths, with whole ones before it.
    binary.resize(binary.size() / 2);
    Save(folder, "paths-cut.ati", binary);
}

void NavDataFiles(const std::filesystem::path& folder)
{
    using Tools::NavLinkDescription;
    // Nine nodes in a 3 x 3 lattice, 10 units apart, number i at column i % 3 and row i / 3.
    std::vector<std::vector<float>> positions;
    std::vector<NavLinkDescription> links;
    for (int i = 0; i < 9; ++i)
        positions.push_back({float(i % 3) * 10.0f, 0.0f, float(i / 3) * 10.0f});
    // Links to the right for all but the last column and to the next row for all but the last row,
    // 6 of each. Their types run through 0 to 10: node 4 has type 4 to node 5 and type 20 % 11 = 9
    // to node 7.
    for (int i = 0; i < 9; ++i) {
        if (i % 3 != 2)
            links.push_back(NavLinkDescription{i, i + 1, i % 11, {}});
        if (i < 6)
            links.push_back(NavLinkDescription{i, i + 3, (i * 5) % 11, {}});
    }
    // A link from a node to itself, then one to a node 40 and one from a node -1, neither of which
    // exists. They are last, so the numbers of the twelve good links do not change.
    links.push_back(NavLinkDescription{4, 4, 0, {}});
    links.push_back(NavLinkDescription{2, 40, 0, {}});
    links.push_back(NavLinkDescription{-1, 3, 1, {}});
    Tools::NavDataDescription graph = Tools::NavGraph(positions, links);
    // Node 0 also claims the link 99, so the error is in the node's own list this time and not in
    // a link.
    graph.nodes[0].connections.push_back(99);
    // Keys that neither a node nor the graph has, one on each level.
    graph.nodes[5].extra = {Tools::PropertyNode::Int("Mystery", 1)};
    graph.extra = {Tools::PropertyNode::Int("Rattle", 2)};
    Tools::InstanceFileWriter writer;
    writer.Object(Tools::NavDataObject(graph));
    std::string text = writer.Text();
    Save(folder, "graph.ati", Bytes(text.begin(), text.end()));
    Bytes binary = writer.Binary();
    Save(folder, "graph-binary.ati", binary);
    // Three quarters remain, so the cut is towards the end of the graph.
    binary.resize(binary.size() * 3 / 4);
    Save(folder, "graph-cut.ati", binary);
}

// The save buffers: a first byte choosing the command (see
// FuzzSaveBuffer.cpp: 0 "game0", 1 "game3new", 2 "continue", 3 "options",
// 4 "multiplayer"; with 0x80 a space check), then the buffer.
void SaveBuffers(const std::filesystem::path& folder)
{
    // Puts the command byte in front of the buffer. It is not part of the save, so the same buffer
    // can be tried under several commands.
    auto seed = [&](const std::string& name, uint8_t command, const Bytes& buffer) {
        Bytes bytes{command};
        bytes.insert(bytes.end(), buffer.begin(), buffer.end());
        Save(folder, name, bytes);
    };
    // A list as long as the named history file has items, all of one value. The length is taken
    // from the writer's table, so it follows when items are added there.
    auto counted = [](const std::string& file, int32_t value) {
        return std::vector<int32_t>(Tools::GameHistoryWriter::File(file).items.size(), value);
    };
    std::vector<int32_t> items = counted("SaveFile.hst", 3);
    // Counted from 0, so this is the file's item 85. The GameHistories seeds use the same place
    // for the player's health.
    items[84] = 90;
    seed("game.bin", 0, Tools::SaveBufferWriter::GameSave("levels\\river.atr", items));
    // 170 characters, a long name that the writer still ends; the 300 of the seed further down are
    // meant to leave no end within the field.
    seed("game-long.bin", 0, Tools::SaveBufferWriter::GameSave(std::string(170, 'x'), items));
    // Levels named around the one that is there: through "..", and above the data root.
    seed("game-walked.bin", 0, Tools::SaveBufferWriter::GameSave("levels\\.\\..\\levels\\river.atr", items));
    seed("game-above-root.bin", 0, Tools::SaveBufferWriter::GameSave("..\\levels\\river.atr", items));
    Bytes unterminated = Tools::SaveBufferWriter::GameSave(std::string(300, 'y'), {});
    seed("game-unterminated.bin", 0, unterminated);
    Bytes notGame = Tools::SaveBufferWriter::GameSave("levels\\river.atr", items);
    // Only the first byte of a good save is changed, so the rest would be accepted if that byte
    // were not looked at.
    notGame[0] = 2;
    seed("game-first-byte.bin", 0, notGame);
    seed("continue.bin", 2, Tools::SaveBufferWriter::GameSave("levels\\river.atr", items));
    // The second list is filled with 200, which fits an unsigned byte but turns negative in a
    // signed one; the multiplayer seed uses 255 for the same.
    seed("options.bin", 3, Tools::SaveBufferWriter::Options(counted("Options.hst", 1), counted("ControlSetup.hst", 200)));
    seed("multiplayer.bin", 4,
         Tools::SaveBufferWriter::MultiplayerOptions(counted("MultiAdvancedOptions.hst", 255), counted("MultiArsenal.hst", 1)));
    // 256 zero bytes and then seven groups of four bytes, in each of which only the last is ever
    // not 0. The same buffer serves two commands, 0x80 and 0x83: a space check for game 0 and for
    // the options.
    Bytes space(256, 0);
    const uint8_t table[] = {0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    space.insert(space.end(), std::begin(table), std::end(table));
    seed("space-game.bin", 0x80, space);
    seed("space-options.bin", 0x83, space);
    // Two bytes of a save, far less than its fixed fields take.
    seed("short.bin", 0, Bytes{1, 'a'});
    // A save whose level is exactly the path the target marks "no level
    // restored" with: accepted, and told apart by the unpack's answer.
    seed("game-names-the-marker.bin", 0x40, Tools::SaveBufferWriter::GameSave("levels\\marker.atr", {}));
}

// The game's ten history files back to back (each ended by a NUL), then a
// game save's buffer: the writer's files and a save of the level the
// target's disk holds; values set item by item (from 1); files damaged,
// missing, or with every switch on; saves of a level the disk lacks.
void GameHistories(const std::filesystem::path& folder)
{
    using Values = std::map<std::string, std::map<size_t, int32_t>>;
    // Item n's "<default>" becomes the value.
    auto text = [](Tools::GameHistoryFile file, const std::map<size_t, int32_t>& values) {
        // Item numbers start at 1, so item - 1 must lie inside the file's list; 0 or a number past
        // the end would not. The file was passed by value because its items are rewritten here,
        // and a seed must not change the next one's.
        for (const auto& [item, value] : values) {
            std::string& name = file.items[item - 1];
            // Keeps the title up to the first '<' and writes the new default behind it: "Volume
            // <7>" with 3 becomes "Volume <3>". A title without the sign keeps all its text and
            // gets a default at its end.
            name = name.substr(0, name.find('<')) + "<" + std::to_string(value) + ">";
        }
        return Tools::GameHistoryWriter::Table(file).Str();
    };
    // Joins the first count files, each closed by a NUL, so the reader can tell one from the next.
    // The order is the writer's, and the reader takes them in that order, not by name.
    auto files = [&](const Values& values, size_t count) {
        Bytes bytes;
        const std::vector<Tools::GameHistoryFile> all = Tools::GameHistoryWriter::Files();
        for (size_t i = 0; i < all.size() && i < count; ++i) {
            // Values are looked up by file name. A name in the map that no file has is passed over
            // silently, so a misspelt one would leave that file at its defaults.
            auto found = values.find(all[i].fileName);
            const std::string body = text(all[i], found == values.end() ? std::map<size_t, int32_t>{} : found->second);
            bytes.insert(bytes.end(), body.begin(), body.end());
            bytes.push_back(0);
        }
        return bytes;
    };
    // The save follows directly on the NUL of the last file, without a length or a mark of its
    // own. The history comes in by value and is extended.
    auto seed = [&](const std::string& name, Bytes history, const Bytes& save) {
        history.insert(history.end(), save.begin(), save.end());
        Save(folder, name, history);
    };
    // The level that the target's disk has. The seeds about other levels use a different path on
    // purpose.
    const std::string level = "$/Data/Levels/Saved/Saved.atr";
    // One value for each item of the save file, 1 by default; the two below are given values that
    // can be recognised after loading.
    std::vector<int32_t> carried(Tools::GameHistoryWriter::File("SaveFile.hst").items.size(), 1);
    carried[1] = 42;   // the health a level starts with
    carried[84] = 57;  // the player's health
    const Bytes save = Tools::SaveBufferWriter::GameSave(level, carried);
    seed("sample", files({}, 10), save);
    seed("sample-no-save", files({}, 10), {});
    // Three files instead of ten, so the save's bytes stand where the fourth file is expected.
    seed("three-files", files({}, 3), save);
    // Every cheat and option on, the second layouts, a capture the flag
    // match of four joined players on two teams.
    std::map<size_t, int32_t> cheats;
    // The items count from 1 to 23, as the keys of this map do everywhere here.
    for (size_t item = 1; item <= 23; ++item)
        cheats[item] = 1;
    std::map<size_t, int32_t> join;
    // Each player has three items in a row and one more in a second group from 13 on. Player 2
    // sets items 4, 5 and 6 to 2, 1 and 0, and item 14 to 1.
    for (int32_t n = 1; n <= 4; ++n) {
        join[size_t(3 * n - 2)] = n % 3;
        join[size_t(3 * n - 1)] = n - 1;
        join[size_t(3 * n)] = n % 2;
        join[size_t(12 + n)] = 1;
    }
    std::map<size_t, int32_t> arsenal;
    // Every second item only, 1 to 27, so the ones between keep their defaults.
    for (size_t item = 1; item <= 28; item += 2)
        arsenal[item] = 1;
    // What each file gets, by name; files not listed stay as the writer has them. Some switches
    // are on when they are 0, so not all values here are ones.
    const Values switched = {
        {"Options.hst", {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 10}, {8, 0}}},
        {"Cheats.hst", cheats},
        {"ControlSetup.hst", {{41, 2}, {42, 1}, {43, 1}, {44, 1}, {45, 1}, {46, 9}, {47, 1}}},
        {"FrontEnd.hst", {{7, 3}}},
        {"MemoryUnit.hst", {{10, 2}}},
        {"MultiAdvancedOptions.hst", {{1, 1}, {2, 1}, {4, 1}, {8, 1}, {9, 1}, {12, 1}}},
        {"MultiArsenal.hst", arsenal},
        {"Multiplayer.hst", {{1, 3}, {2, 2}, {3, 5}, {4, 2}}},
        {"MultiPlayerJoin.hst", join},
    };
    seed("every-switch", files(switched, 10), save);
    // The flying deathmatch and the last of the modes.
    seed("flying-match", files({{"Multiplayer.hst", {{1, 13}, {2, 1}}}}, 10), save);
    // A mode above and a number below anything the game knows, and no save behind them.
    seed("mode-out-of-range", files({{"Multiplayer.hst", {{1, 99}, {2, -4}}}}, 10), {});
    // A save of a level the disk does not hold, one not ended, and none.
    seed("save-of-missing-level", files({}, 10), Tools::SaveBufferWriter::GameSave("$/Data/Levels/Gone/Gone.atr", carried));
    // The files are good and the save is not: its name has no end in its field, so the history
    // must be kept while the save is refused.
    seed("save-unterminated", files({}, 10), Tools::SaveBufferWriter::GameSave(std::string(300, 'y'), {}));
    // Files cut short, without titles, with stray text and negative values.
    Bytes damaged;
    const std::vector<Tools::GameHistoryFile> all = Tools::GameHistoryWriter::Files();
    // The files take turns: one is cut to half, the next loses its title line to a line that is no
    // pair, the third is whole but for its values. All of them have -5 and 1000 as their first two
    // values, which supposes at least two items in each file.
    for (size_t i = 0; i < all.size(); ++i) {
        std::string body = text(all[i], {{1, -5}, {2, 1000}});
        if (i % 3 == 0)
            body = body.substr(0, body.size() / 2);
        else if (i % 3 == 1)
            body = "Value = \"no pairs\"\n" + body.substr(body.find('\n') + 1);
        damaged.insert(damaged.end(), body.begin(), body.end());
        // The NUL is added after the damage, so the files stay apart and a broken one does not
        // swallow its neighbour.
        damaged.push_back(0);
    }
    seed("damaged", damaged, save);
    // The options as a user's copy left them: defaults that are no whole
    // number, a word as a Key, values beyond the language's, the volume's
    // and a save's byte.
    Bytes odd = Text("* Key = 0\n* Value = \"Options\"\n* Key = 1\n* Value = \"Crosshair <1>\"\n"
                     "* Key = 2\n* Value = \"Hud <1>\"\n* Key = 3\n* Value = \"Subtitles <1>\"\n"
                     "* Key = 4\n* Value = \"Gore <0>\"\n* Key = 5\n* Value = \"Vibration <1>\"\n"
                     "* Key = 6\n* Value = \"Language <12abc>\"\n"
                     "* Key = abc\n* Value = \"Music volume <-2147483648>\"\n"
                     "* Key = 8\n* Value = \"Effects volume <8>\"\n");
    // Closes the hand-written file, as the lambda does for the others.
    odd.push_back(0);
    Bytes rest = files({}, 10);
    // Takes the first file off the front of all ten: its length, NUL included, is that of a run
    // with a count of 1. The hand-written options then stand in its place, which is right only
    // while the options file is the writer's first.
    rest.erase(rest.begin(), rest.begin() + std::ptrdiff_t(files({}, 1).size()));
    odd.insert(odd.end(), rest.begin(), rest.end());
    seed("odd-options", odd, save);
    // Whole numbers this time and well formed, but beyond what each option can be: a language 99,
    // a volume 1000, and a number next to the smallest int.
    seed("options-beyond-ranges", files({{"Options.hst", {{5, 300}, {6, 99}, {7, 1000}, {8, -2147483647}}}}, 10), save);
}

// Weapon actor files with the keys of their type records, text and binary,
// with a weapon number out of range and an overlong name beside them.
void WeaponTypeFiles(const std::filesystem::path& folder)
{
    // The target picks its record by the input's length modulo the number of weapon types, not by
    // the type in the file. A change in a seed's length therefore changes which record is fed.
    for (int32_t type : {1, 5, 12}) {
        Tools::WeaponTypeDescription weapon = Tools::WeaponTypeWriter::Sample(type, "$/weapons/w" + std::to_string(type) + ".atr");
        std::string text = Tools::WeaponTypeWriter::Text(weapon);
        Save(folder, "weapon-" + std::to_string(type) + ".atr", Bytes(text.begin(), text.end()));
        Save(folder, "weapon-" + std::to_string(type) + "-binary.atr", Tools::WeaponTypeWriter::Binary(weapon));
    }
    Tools::WeaponTypeDescription odd = Tools::WeaponTypeWriter::Sample(3, "$/weapons/odd.atr");
    // The target demands that the record's type stays between 0 and 14 after reading, so 99, and
    // -5 in the extra keys, must both be refused.
    odd.weapon = 99;
    // Ninety characters for a name that must end inside its field; the target looks for the NUL in
    // every section.
    odd.sections[1].name = std::string(90, 'n');
    odd.extra = {Tools::PropertyNode::Int("Weapon", -5), Tools::PropertyNode::Text("ScaleBase", "big")};
    std::string text = Tools::WeaponTypeWriter::Text(odd);
    Save(folder, "weapon-odd.atr", Bytes(text.begin(), text.end()));
    Bytes binary = Tools::WeaponTypeWriter::Binary(odd);
    Save(folder, "weapon-odd-binary.atr", binary);
    // Half of the odd file, so the good start is followed by a record that breaks off.
    binary.resize(binary.size() / 2);
    Save(folder, "weapon-cut-binary.atr", binary);
}

// A loadout's text, a NUL, the cheat byte and SaveFile.hst's {value, maximum} pairs.
void LoadoutFiles(const std::filesystem::path& folder)
{
    Tools::PropertyTextWriter wheel;
    // The weapons of the wheel's four slots. The same list is used for the seed with the numbers
    // at the limits further down.
    const int32_t slots[4] = {0, 4, 5, 7};
    // The name of each key ends in the slot's number. The amounts differ by slot, 0, 10, 20 and
    // 30, so slots that are mixed up show.
    for (int32_t n = 0; n < 4; ++n) {
        wheel.Int("WeaponSlot" + std::to_string(n), slots[n]);
        wheel.Int("StartsOffWithWeapon" + std::to_string(n), 1);
        wheel.Int("AmmoUPG0Slot" + std::to_string(n), 10 * n);
        wheel.Int("Upgrade1Slot" + std::to_string(n), n % 2);
        wheel.Int("AmmoUPG2Slot" + std::to_string(n), n);
    }
    // A slot beyond the four given above with a weapon number no slot has, and then a key that
    // means nothing here.
    wheel.Int("WeaponSlot7", 40);
    wheel.Text("Unknown", "x");
    // One seed for each byte of cheats: none, bits in the low half, in the high half, and one in
    // each. The value is also in the file's name, in decimal: 0x30 gives loadout-48.
    for (uint8_t cheats : {0x00, 0x03, 0x30, 0x11}) {
        Bytes bytes(wheel.Str().begin(), wheel.Str().end());
        bytes.push_back(0);
        bytes.push_back(cheats);
        // Ninety pairs of 8 bytes, 720 bytes in all, one for each item from 1.
        for (int32_t item = 1; item <= 90; ++item) {
            // The items repeat in groups of six: the first of a group is 1, the fourth 70, the
            // others item % 3. Items 1 to 6 are thus 1, 2, 0, 70, 2, 0.
            const int32_t value = item % 6 == 4 ? 70 : item % 6 == 1 ? 1 : item % 3;
            // Every maximum is the largest int but that of item 40. As 40 % 6 is 4, its value is
            // 70, above its maximum of 50, so one pair has to be limited.
            const int32_t maximum = item == 40 ? 50 : 0x7FFFFFFF;
            // The value first and the maximum behind it, each as four bytes from the lowest up.
            // The cast to unsigned makes the shift of a negative number plain.
            for (int32_t word : {value, maximum})
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back(uint8_t(uint32_t(word) >> shift));
        }
        Save(folder, "loadout-" + std::to_string(cheats) + ".bin", bytes);
    }
    // Counts at the integer limits, loaded and saved, whose sums once overflowed.
    Tools::PropertyTextWriter limits;
    for (int32_t n = 0; n < 4; ++n) {
        limits.Int("WeaponSlot" + std::to_string(n), slots[n]);
        limits.Int("StartsOffWithWeapon" + std::to_string(n), 1);
        // Slots with an even number get the smallest int here and the largest in the next key, odd
        // ones the other way round, so sums at both ends of the range occur whichever of the two
        // is added to.
        limits.Int("AmmoUPG0Slot" + std::to_string(n), n % 2 ? INT32_MAX : INT32_MIN);
        limits.Int("AmmoUPG1Slot" + std::to_string(n), n % 2 ? INT32_MIN : INT32_MAX);
    }
    // Once with the loadout's text and once without any, so the second input starts with its NUL
    // and all its counts come from the pairs.
    for (bool loaded : {true, false}) {
        Bytes bytes;
        if (loaded)
            bytes.assign(limits.Str().begin(), limits.Str().end());
        bytes.push_back(0);
        bytes.push_back(0);
        for (int32_t item = 1; item <= 90; ++item) {
            // By the place in the group of six: the first is 1, the second and third 0, the last
            // three a limit. That is the smallest int when the item divides by 4, else the
            // largest: item 4 gives the smallest, items 5 and 6 the largest.
            const int32_t value = item % 6 == 1 ? 1 : item % 6 >= 4 || item % 6 == 0 ? (item % 4 ? INT32_MAX : INT32_MIN) : 0;
            for (int32_t word : {value, int32_t(0x7FFFFFFF)})
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back(uint8_t(uint32_t(word) >> shift));
        }
        Save(folder, loaded ? "loadout-limits.bin" : "loadout-limits-saved.bin", bytes);
    }
    // The all-modes cheat without the loadout, a weapon of its own ammunition
    // given in mode 3 (the third byte after the NUL: type 3, mode 3), which
    // once indexed past the ammunition.
    Bytes cheat(wheel.Str().begin(), wheel.Str().end());
    // Ends the loadout; the bytes pushed next begin with the cheats, so the third of them is the
    // 0x33 the comment above speaks of.
    cheat.push_back(0);
    for (uint8_t b : {0x32, 0x33, 0x33, 0x33, 0x00, 0x00, 0x00, 0x00, 0x7F})
        cheat.push_back(b);
    Save(folder, "loadout-cheat-mode3.bin", cheat);
    // Without the loadout, every type record naming one weapon (the input's
    // size less 2, modulo 20: here 5), once listed once for each record.
    Bytes same{0, 0x20};
    // The length is the point here: 27 bytes less 2 are 25, and 25 % 20 is 5. Another length would
    // name another weapon.
    same.resize(27, 0);
    Save(folder, "loadout-one-type.bin", same);
    // Weapon slots at the integer limit (once overflowed working out the
    // type) and beyond it (once read modulo 2^32).
    for (const char* slot : {"2147483647", "-2147483649", "2147483648"}) {
        // The number is written as raw text, because two of the three do not fit the int that the
        // writer's own call takes.
        Tools::PropertyTextWriter text;
        text.Raw(std::string("* WeaponSlot0 = ") + slot + "\n");
        Bytes bytes(text.Str().begin(), text.Str().end());
        bytes.push_back(0);
        bytes.push_back(0);
        Save(folder, std::string("loadout-weapon-slot-") + slot + ".bin", bytes);
    }
}

// A class byte, a weapon's type file (text and binary), a NUL and buttons.
void WeaponClassFiles(const std::filesystem::path& folder)
{
    // Each byte is taken modulo 12 by the target: 0 fires, 1 lets go, 2 is the second fire, 11 an
    // animation's end. The frame byte 9 | 0x30 is 57, which leaves 9, and its high half gives 3
    // tenths of a second. The two low bits of the first byte also say which other modes the player
    // owns; with 0 it is neither.
    const uint8_t buttons[] = {0, 11, 11, 2, 11, 9 | 0x30, 0, 0, 11, 11, 3, 11, 5, 11, 1, 10, 9 | 0x10, 10, 7, 11, 8, 11};
    for (int32_t type : {1, 5, 6, 7, 8, 9}) {
        Tools::WeaponTypeDescription weapon = Tools::WeaponTypeWriter::Sample(type, "$/weapons/w.atr");
        // Keys of several classes at once. A weapon takes those it knows and passes over the
        // others, so one set serves every row; types 7 and 8 get a set of their own below.
        weapon.extra = {Tools::PropertyNode::Float("RelaxDelay", 0.5f), Tools::PropertyNode::Float("SnipeFOV", 30.0f),
                        Tools::PropertyNode::Float("SKTP", 5.0f), Tools::PropertyNode::Text("DryClick", "S=0")};
        if (type == 7)
            weapon.extra = {Tools::PropertyNode::Text("DryClick", "S=0"), Tools::PropertyNode::Text("SpinSound", "S=1")};
        if (type == 8)
            weapon.extra = {Tools::PropertyNode::Text("CrosshairName", "lock.tga"),
                            Tools::PropertyNode::Text("DryClick", "S=0"), Tools::PropertyNode::Text("LockOnSound", "S=1")};
        const std::string text = Tools::WeaponTypeWriter::Text(weapon);
        // Fifteen rows for each of the six types, so a class also meets the data of a weapon that
        // is not its own.
        for (uint8_t which = 0; which < 15; ++which) {
            // One byte is reserved in front of the text for the class; the copy below starts
            // behind it.
            Bytes bytes(text.size() + 1);
            // The target takes this byte modulo its 15 rows, so the values 0 to 14 pick each row
            // once.
            bytes[0] = which;
            std::copy(text.begin(), text.end(), bytes.begin() + 1);
            bytes.push_back(0);
            bytes.insert(bytes.end(), std::begin(buttons), std::end(buttons));
            Save(folder, "class-" + std::to_string(which) + "-type-" + std::to_string(type) + ".bin", bytes);
        }
        // No class byte here: a binary input must begin with its signature to be known as one. The
        // signature's first byte, 0x01, is then also what picks the class, row 1.
        Bytes binary = Tools::WeaponTypeWriter::Binary(weapon);
        binary.push_back(0);
        binary.insert(binary.end(), std::begin(buttons), std::end(buttons));
        Save(folder, "binary-type-" + std::to_string(type) + ".bin", binary);
    }
    // The thrown and heavy classes (rows 5 to 8) with their own keys.
    const std::pair<uint8_t, int32_t> thrown[] = {{5, 4}, {6, 13}, {7, 10}, {8, 12}};
    // Each row is paired with one type. These types are not among those of the loop above, so the
    // file names do not meet although they follow the same pattern.
    for (const auto& [which, type] : thrown) {
        Tools::WeaponTypeDescription weapon = Tools::WeaponTypeWriter::Sample(type, "$/weapons/w.atr");
        // The keys of all four classes in one set, as above: a row takes its own and leaves the
        // rest.
        weapon.extra = {Tools::PropertyNode::Float("MaxHoldTime", 2.0f), Tools::PropertyNode::Float("MaxThrowDist", 8.0f),
                        Tools::PropertyNode::Float("MinThrowDist", 2.0f), Tools::PropertyNode::Text("FTName", "flame"),
                        Tools::PropertyNode::Text("GDBName", "beam"), Tools::PropertyNode::Text("DryClick", "S=0")};
        const std::string text = Tools::WeaponTypeWriter::Text(weapon);
        Bytes bytes(text.size() + 1);
        bytes[0] = which;
        std::copy(text.begin(), text.end(), bytes.begin() + 1);
        bytes.push_back(0);
        bytes.insert(bytes.end(), std::begin(buttons), std::end(buttons));
        Save(folder, "class-" + std::to_string(which) + "-type-" + std::to_string(type) + ".bin", bytes);
    }
    // The bows (rows 12 to 14): a tap, a long draw, cocking, zoom steps and
    // arrow switches.
    const uint8_t bowButtons[] = {3, 11, 0, 1, 0, 9 | 0x30, 2, 11, 9 | 0xf0, 9 | 0xf0, 9 | 0xf0, 1, 11, 11, 4, 11,
                                  3, 3, 9 | 0x30, 11, 2, 11, 1, 11, 10, 2, 1, 10, 4, 11, 7, 8, 11};
    // Matched to rows 12 to 14 by position, hence the which - 12 below. The first byte of the
    // bows' buttons is 3, so both low bits are set and the player owns the two other modes, which
    // the arrow switches need.
    const int32_t bowTypes[] = {2, 3, 14};
    for (uint8_t which = 12; which < 15; ++which) {
        Tools::WeaponTypeDescription weapon = Tools::WeaponTypeWriter::Sample(bowTypes[which - 12], "$/weapons/w.atr");
        weapon.extra = {Tools::PropertyNode::Float("SnipeFOV", 30.0f), Tools::PropertyNode::Float("HoldMod", 2.0f),
                        Tools::PropertyNode::Float("RandWobble", 50.0f), Tools::PropertyNode::Text("NormalArrow", "a.eff"),
                        Tools::PropertyNode::Text("SPOlName", "o.tga")};
        const std::string text = Tools::WeaponTypeWriter::Text(weapon);
        Bytes bytes(text.size() + 1);
        bytes[0] = which;
        std::copy(text.begin(), text.end(), bytes.begin() + 1);
        bytes.push_back(0);
        bytes.insert(bytes.end(), std::begin(bowButtons), std::end(bowButtons));
        Save(folder, "class-" + std::to_string(which) + "-bow.bin", bytes);
    }
    // A bow whose shot costs a count beyond 32 bits (once read as INT32_MIN,
    // which emptied the weapon in one shot) or at the integer limit (whose
    // spend once overflowed).
    for (const char* cost : {"2147483648", "-2147483648", "2147483647"}) {
        // Built from the general type writer, since the cost must be given as text: two of the
        // three numbers fit an int and one does not.
        Tools::ActorTypeDescription bow;
        bow.name = "$/weapons/w.atr";
        bow.code = "Actor";
        bow.hasVariables = true;
        bow.variables = {Tools::PropertyNode::Int("Weapon", 7),
                         Tools::PropertyNode::RawText(std::string("    * AmmoUsedPerShotBase = ") + cost + "\n")};
        const std::string text = Tools::ActorTypeText({bow});
        Bytes bytes(text.size() + 1);
        // Row 12 is the plain bow, the class these costs are tried on.
        bytes[0] = 12;
        std::copy(text.begin(), text.end(), bytes.begin() + 1);
        bytes.push_back(0);
        bytes.insert(bytes.end(), std::begin(buttons), std::end(buttons));
        Save(folder, std::string("ammo-per-shot-") + cost + ".bin", bytes);
    }
}

// Placed actors and the objects beside them. The target serves the input under the name
// "fuzz.tre", so an actor whose type is that name has this same file as its type, and its keys are
// read a second time in that role.
void InstanceFiles(const std::filesystem::path& folder, const std::filesystem::path& large)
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
    // Its type is another file, unlike the outer actor's, and one of its keys is unknown.
    Tools::InstanceActor nested;
    nested.type = "types\\nested.atr";
    nested.properties = {PropertyNode::Text("Name", "inner"), PropertyNode::Int("Unknown", 1)};
    actor.nested = {nested};
    // The id is given twice, 4 among the properties and 9 in the variables, so it shows which of
    // the two is kept.
    actor.hasVariables = true;
    actor.variables = {PropertyNode::Int("Id", 9)};
    writer.Actor(actor);
    // Objects that are not actors follow the actor: a single value, a path with an id and a block
    // with nothing in it.
    writer.Object(PropertyNode::Int("Level", 1));
    PropertyNode path = PropertyNode::Block("Path", "route");
    path.Add(PropertyNode::Int("Id", 3));
    writer.Object(path);
    writer.Object(PropertyNode::Block("NavData", "nav"));
    std::string text = writer.Text();
    Save(folder, "level.ati", Bytes(text.begin(), text.end()));
    Bytes binary = writer.Binary();
    Save(folder, "level-binary.ati", binary);
    // Five bytes less, so the file ends inside the last, empty block and everything before it is
    // whole.
    binary.resize(binary.size() - 5);
    Save(folder, "level-cut.ati", binary);
    // One byte short of a signature: it must be read neither as binary nor beyond its third byte.
    Save(folder, "three.ati", Bytes{0x01, 'a', 't'});
    // Words and faulty vectors on a placed actor's keys.
    Save(folder, "words-and-vectors.ati",
         Text("* Actor = \"fuzz.tre\"\n{\n  * Name = \"odd\"\n  * Pos = { 1e2 -1.5 8.0 }\n  * Id = abc\n"
              "  * Rot = 0.0 90.0 0.0\n  * Scale = { 1 2 3 4 }\n  * a_gn = 300\n}\n"));

    // Read as its own type file too, the block makes a Deity with world
    // settings, and a camera-less level of the engine's other kinds.
    Tools::InstanceFileWriter kinds;
    // The code key makes this actor the one that holds the world's settings; the other keys are
    // settings of the level, not of an actor.
    Tools::InstanceActor deity;
    deity.type = "fuzz.tre";
    deity.properties = {PropertyNode::Text("Actor_Code", "Deity"), PropertyNode::Int("iTyp", 3),
                        PropertyNode::Float("fGY", -1.0f), PropertyNode::Text("sNa1", "name"),
                        PropertyNode::Float("f_t", 0.5f), PropertyNode::Float("a_shl", 1.0f),
                        PropertyNode::Float("a_alp", 0.5f)};
    kinds.Actor(deity);
    std::string kindsText = kinds.Text();
    Save(folder, "deity.ati", Bytes(kindsText.begin(), kindsText.end()));
    Save(folder, "deity-binary.ati", kinds.Binary());

    // Camera attractors and shapes with every key, turned on by their data.
    Tools::InstanceFileWriter cameras;
    const char* const shapes[] = {"CameraAttractor", "CameraCircle", "CameraPath", "CameraVector"};
    // The four shapes take the same set of keys, whether they use them or not. The name is that of
    // the class, which makes each one easy to find.
    for (const char* code : shapes) {
        Tools::InstanceActor shape;
        shape.type = "fuzz.tre";
        shape.properties = {PropertyNode::Text("Actor_Code", code),
                            PropertyNode::Text("Name", code),
                            PropertyNode::Int("TurnOn", 1),
                            PropertyNode::Float("MaxStrength", 3.0f),
                            PropertyNode::Float("TimeToReachMaxStrength", 0.0f),
                            PropertyNode::Float("TimeToTurnOff", 0.5f),
                            PropertyNode::Int("AffectsTarget", 1),
                            PropertyNode::Float("PlayerCameraHorzOffset", 2.0f),
                            PropertyNode::Float("PlayerCameraVertOffset", 1.0f),
                            PropertyNode::Int("PreventUserCameraControl", 1),
                            PropertyNode::Float("TurnBackOnCountdown", 2.0f),
                            PropertyNode::Int("CinematicPriority", 1),
                            PropertyNode::Float("PlayerVerticalDifference", 1.5f),
                            PropertyNode::Int("CameraYLocked", 1),
                            PropertyNode::Int("Behavior", 2),
                            PropertyNode::Int("WorldRelative", 0),
                            PropertyNode::Vector("Scale", {4, 1, 4})};
        cameras.Actor(shape);
    }
    // Not a camera, but put into the same file so that the level has something of another family
    // beside them.
    Tools::InstanceActor proxy;
    proxy.type = "fuzz.tre";
    proxy.properties = {PropertyNode::Text("Actor_Code", "Widget: Screen proxy"),
                        PropertyNode::Vector("Scale", {2, 1, 1})};
    cameras.Actor(proxy);
    std::string camerasText = cameras.Text();
    Save(folder, "cameras.ati", Bytes(camerasText.begin(), camerasText.end()));
    Save(folder, "cameras-binary.ati", cameras.Binary());

    // Force-field regions of each shape with every field key, water and a
    // spring manager with their keys.
    Tools::InstanceFileWriter forces;
    // The four shapes of region. Each gets all the keys in the two lists below, so every shape
    // meets every field.
    const char* const regions[] = {"BoxRegion", "SphereRegion", "CylinderRegion", "SplitRegion"};
    const char* const fieldKeys[] = {"PointField", "PointRamp", "LinearFieldX", "LinearFieldY", "LinearFieldZ",
                                     "AxialFieldX", "AxialFieldY", "AxialFieldZ", "AxialRampX", "AxialRampY",
                                     "AxialRampZ", "PlanarFieldX", "PlanarFieldY", "PlanarFieldZ", "PlanarRampX",
                                     "PlanarRampY", "PlanarRampZ", "CircularFieldX", "CircularFieldY",
                                     "CircularFieldZ", "CircularRampX", "CircularRampY", "CircularRampZ",
                                     "PathField", "PathRamp", "PathInField", "PathInRamp", "GravityFactorX",
                                     "GravityFactorY", "GravityFactorZ", "AddGravityX", "AddGravityY", "AddGravityZ",
                                     "Drag", "r_np"};
    const char* const modeKeys[] = {"LinearEffect", "PointEffect", "AxialEffect", "PlanarEffect", "CircularEffect",
                                    "PathEffect", "LinearIsRelative", "AxialIsRelative", "PlanarIsRelative",
                                    "CircularIsRelative"};
    // Counts on over all four regions and is not set back: the ten mode keys of the first start at
    // 1, those of the second at 11 % 6 = 5. The same key thus has different values in different
    // regions, all of them from 0 to 5.
    int32_t mode = 0;
    for (const char* code : regions) {
        Tools::InstanceActor region;
        region.type = "fuzz.tre";
        // The path id 3 is that of the route added at the end, so the path fields find a path to
        // follow.
        region.properties = {PropertyNode::Text("Actor_Code", code), PropertyNode::Text("Name", code),
                             PropertyNode::Int("TurnOn", 1), PropertyNode::Vector("Scale", {2, 4, 2}),
                             PropertyNode::Int("r_at", 0), PropertyNode::Int("r_tt", 0), PropertyNode::Int("r_nk", 2),
                             PropertyNode::Int("PathInIsH", 1), PropertyNode::Float("Density", 2.0f),
                             PropertyNode::Int("PathId", 3)};
        for (const char* key : fieldKeys)
            region.properties.push_back(PropertyNode::Float(key, 1.5f));
        for (const char* key : modeKeys)
            region.properties.push_back(PropertyNode::Int(key, ++mode % 6));
        forces.Actor(region);
    }
    // Four times the settings of a water surface with a scale that is not square, 8 by 4, so its
    // two sides cannot be mistaken for each other.
    Tools::InstanceActor water;
    water.type = "fuzz.tre";
    water.properties = {PropertyNode::Text("Actor_Code", "Water"), PropertyNode::Float("Viscosity", 2.0f),
                        PropertyNode::Float("Dampening", 0.5f), PropertyNode::Float("Perturbation", 0.25f),
                        PropertyNode::Int("InitialRipple", 0), PropertyNode::Int("Tesselation", 32),
                        PropertyNode::Vector("Scale", {8, 1, 4})};
    forces.Actor(water);
    Tools::InstanceActor springs;
    springs.type = "fuzz.tre";
    springs.properties = {PropertyNode::Text("Actor_Code", "Spring Manager"), PropertyNode::Float("Damping", 0.3f),
                          PropertyNode::Float("GForce", 1.5f), PropertyNode::Float("DefDamp", 0.2f),
                          PropertyNode::Float("DefMass", 2.0f), PropertyNode::Float("AnchorEnds", 1.0f),
                          PropertyNode::Float("ScaleTime", 1.0f), PropertyNode::Float("SpringTension", 4.0f),
                          PropertyNode::Float("ObjectMassScale", 2.0f)};
    forces.Actor(springs);
    // A path of two nodes, 10 units apart along x, with the id the regions ask for. It stands
    // behind them, so it is not yet read when they are.
    PropertyNode route = PropertyNode::Block("Path", "stream");
    route.Add(PropertyNode::Int("Id", 3));
    route.Add(PropertyNode::Vector("Node", {0, 0, 0}));
    route.Add(PropertyNode::Vector("Node", {10, 0, 0}));
    forces.Object(route);
    std::string forcesText = forces.Text();
    Save(folder, "forces.ati", Bytes(forcesText.begin(), forcesText.end()));
    Save(folder, "forces-binary.ati", forces.Binary());

    // Blocks two deep whose outer names the nested actor of the block before
    // took: attached by name, they once built one tree 12,000 deep.
    Tools::InstanceFileWriter namesakes;
    // Block k is named n(k) and its inner actor n(k + 1), which is the outer name of the next
    // block. An actor that is attached to whoever bears its parent's name would thus hang on the
    // inner actor of the block before, and so on through all 12,000.
    for (int k = 0; k < 12000; ++k) {
        Tools::InstanceActor outer;
        outer.type = "a";
        outer.properties = {PropertyNode::Text("Name", "n" + std::to_string(k))};
        Tools::InstanceActor nested;
        nested.type = "a";
        nested.properties = {PropertyNode::Text("Name", "n" + std::to_string(k + 1))};
        outer.nested = {nested};
        namesakes.Actor(outer);
    }
    std::string names = namesakes.Text();
    // For the large folder; its bytes are replayed but no new inputs are made from them.
    Save(large, "namesakes.ati", Bytes(names.begin(), names.end()));
}

} // namespace

// Reads a file just written back into memory. A file that cannot be opened gives an empty vector
// and no error, so callers must be able to deal with no bytes.
Bytes ReadBack(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Videos(const std::filesystem::path& folder)
{
    // The videos are written by WriteAvi straight to a path and not through Save, so nothing else
    // would have made the folder by then.
    std::filesystem::create_directories(folder);
    // The defaults of the specification: a picture and, as the file's name says, four sound
    // tracks. This file is also the source of the three broken ones below.
    Tools::AviSpec full;
    Tools::WriteAvi((folder / "four-tracks.avi").string(), full);
    Tools::AviSpec raw;
    // Uncompressed pictures, small and few, with one sound track, so the reading of the container
    // is met without a real decoder.
    raw.videoCodec = "rawvideo";
    raw.width = 16;
    raw.height = 8;
    raw.frames = 3;
    raw.toneHz = {500};
    Tools::WriteAvi((folder / "raw.avi").string(), raw);
    Tools::AviSpec sound;
    // No picture at all. The target asks for a height before it decodes, and gets it from a file
    // that has no video.
    sound.video = false;
    sound.toneHz = {300, 600};
    Tools::WriteAvi((folder / "sound-only.avi").string(), sound);
    Tools::AviSpec silent;
    silent.width = 16;
    silent.height = 16;
    silent.frames = 2;
    // An explicit empty list takes away the default tones, so there is no sound stream to choose.
    silent.toneHz = {};
    Tools::WriteAvi((folder / "silent.avi").string(), silent);

    // The broken files need the bytes of the good one, which exist on disk only; this must
    // therefore stay behind the call that writes it.
    Bytes bytes = ReadBack(folder / "four-tracks.avi");
    Bytes half(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    Save(folder, "half.avi", half);
    // At most 512 bytes, or the whole file if it is shorter, so the iterator cannot pass the end.
    // That is the start of the headers with no packet behind it.
    Save(folder, "header.avi", Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<size_t>(512, bytes.size()))));
    Bytes flipped = bytes;
    // Flips bits in 64 bytes from one third of the file on, past the headers for a file of some
    // size. The second test stops at the end should the file be short. Applying the same mask
    // again would restore them.
    for (size_t i = flipped.size() / 3; i < flipped.size() / 3 + 64 && i < flipped.size(); ++i)
        flipped[i] ^= 0xA5;
    Save(folder, "flipped.avi", flipped);
}

// Font files: glyph grids of several sizes, then files whose rectangles or texture name are not as
// the glyph count says.
void FontFiles(const std::filesystem::path& folder)
{
    Save(folder, "grid.fnt", Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "Data\\Fonts\\grid.dds").Build());
    // Three glyphs only, so nearly every character of a text is one the font does not have.
    Save(folder, "small.fnt", Tools::FontFileWriter::Grid(3, 5.0f, 7.0f, "x.dds").Build());
    Save(folder, "empty.fnt", Tools::FontFileWriter().Texture("").Build());
    // Eight glyphs with rectangles kept short by the writer, so the two counts in the file no
    // longer agree.
    Save(folder, "short.fnt", Tools::FontFileWriter::Grid(8, 4.0f, 4.0f, "s.dds").ShortRectangles(2).Build());
    // The chunk that names the texture is absent, which is different from the empty name of the
    // seed before.
    Save(folder, "untextured.fnt", Tools::FontFileWriter::Grid(8, 4.0f, 4.0f, "s.dds").Without("Txtr").Build());
    // Fonts without '?' (60 glyphs) and without 'A' (64): unknown codes and
    // line feeds are nothing, the line height 0.
    Save(folder, "sixty.fnt", Tools::FontFileWriter::Grid(60, 6.0f, 9.0f, "x.dds").Build());
    Save(folder, "sixty-four.fnt", Tools::FontFileWriter::Grid(64, 6.0f, 9.0f, "x.dds").Build());
    // The texture name is written raw and without a NUL at its end, so the chunk's own size must
    // stop the reader.
    Save(folder, "unterminated-texture.fnt", Tools::FontFileWriter::Grid(70, 6.0f, 9.0f, "").RawTexture("x.dds").Build());
    Save(folder, "long-texture.fnt",
         Tools::FontFileWriter::Grid(70, 6.0f, 9.0f, "").RawTexture(std::string(600, 'x') + std::string(1, '\0')).Build());
}

// Widget trees of every key: a menu of focusable items in a navigable list,
// texts by reference with history offsets and substitutions, pictures,
// pixel-placed and stacked widgets, skipped ones, and a screen proxy.
void WidgetScreens(const std::filesystem::path& folder)
{
    using Tools::PropertyNode;
    using Tools::ScreenWidget;
    // The type name given here and the font named below are files on the target's disk; other
    // names would leave the widgets without a type or a font.
    Tools::ScreenWriter screen("widget.atr");
    // The root of a menu. Its children are added to this object and it is handed to the writer
    // once, when it is complete.
    ScreenWidget menu{"menu",
                      {PropertyNode::Int("w_sp", 1), PropertyNode::Int("w_xlay", 1), PropertyNode::Int("w_ylay", 3),
                       PropertyNode::Int("w_bc", 0x203040), PropertyNode::Float("w_ba", 0.75f),
                       PropertyNode::Text("w_bm", "back.tga"), PropertyNode::Text("w_fon", "font.fnt")},
                      {},
                      {}};
    // Three items, each with a different bit (1, 2 and 4) in one key, so they differ in more than
    // their text.
    for (int i = 0; i < 3; ++i) {
        // The text holds a backslash and an n, the escape for a line break as the data write it,
        // not a line break itself.
        ScreenWidget item{"item" + std::to_string(i),
                          {PropertyNode::Text("w_t", "Item\\n" + std::to_string(i)), PropertyNode::Int("w_sp", 1),
                           PropertyNode::Int("w_wc", 1 << i), PropertyNode::Float("w_fsx", 1.5f),
                           PropertyNode::Float("w_dsx", 1.0f), PropertyNode::Float("w_dsy", 1.0f),
                           PropertyNode::Int("w_dsc", 0x101010), PropertyNode::Int("w_fc", 0xC0FFEE)},
                          {},
                          {}};
        menu.children.push_back(item);
    }
    // Has its text from several sources at once: a table with a number, a history file for an
    // offset, a substitution and a literal. The literal ends in a lone percent sign, where a
    // reader of formats would look for one more character.
    ScreenWidget texts{"texts",
                       {PropertyNode::Text("w_tmf", "Menu.txm"), PropertyNode::Int("w_tmn", 2),
                        PropertyNode::Text("w_thf", "Sub"), PropertyNode::Int("w_thi", 1), PropertyNode::Int("w_sub", 1),
                        PropertyNode::Text("w_subm", "#"), PropertyNode::Text("w_suhf", "Sub"), PropertyNode::Int("w_suhi", 2),
                        PropertyNode::Int("w_sub", 1), PropertyNode::Text("w_t", "%d %5i %% %s %")},
                       {},
                       {}};
    menu.children.push_back(texts);
    // Placed by position and scale and not by its parent's layout, with two children, one of which
    // has a layout key of its own.
    ScreenWidget placed{"placed", {PropertyNode::Vector("Pos", {3, -2, 0}), PropertyNode::Vector("Scale", {2, 1, 1})}, {}, {}};
    placed.children.push_back(ScreenWidget{"deep", {PropertyNode::Text("w_t", "deep"), PropertyNode::Int("w_xlay", 3)}, {}, {}});
    placed.children.push_back(ScreenWidget{"under", {PropertyNode::Text("w_t", "under")}, {}, {}});
    // Both trees are complete at this point; what would be added to them afterwards would not be
    // part of the first file.
    screen.Widget(menu).Widget(placed);
    // Its type is the input itself and its class comes from the code key, so no further file is
    // needed for it.
    Tools::InstanceActor proxy;
    proxy.type = "fuzz.tre";
    proxy.properties = {PropertyNode::Text("Actor_Code", "Widget: Screen proxy"), PropertyNode::Vector("Scale", {16, 12, 1})};
    screen.Actor(proxy);
    std::string text = screen.Text();
    Save(folder, "menu.ati", Bytes(text.begin(), text.end()));
    Save(folder, "menu-binary.ati", screen.Binary());

    // A tree four deep without the proxy, and a proxy scaled to nothing.
    Tools::ScreenWriter deep("widget.atr");
    ScreenWidget root{"root", {PropertyNode::Int("w_sp", 1)}, {}, {}};
    // Points at the widget that gets the next children, first the root and then always the first
    // child of the level just made.
    ScreenWidget* at = &root;
    for (int depth = 0; depth < 4; ++depth) {
        at->children.push_back(ScreenWidget{"a" + std::to_string(depth), {PropertyNode::Text("w_t", "ab"), PropertyNode::Int("w_sp", 1)}, {}, {}});
        at->children.push_back(ScreenWidget{"b" + std::to_string(depth), {PropertyNode::Text("w_t", "cd")}, {}, {}});
        // Steps down only after both children are in: adding the second may move the first to new
        // storage, which would leave an older pointer to it dangling. From here on that list is
        // not added to again, so the pointer holds.
        at = &at->children.front();
    }
    // The tree is handed over when all four levels are in place, for the same reason as the menu.
    deep.Widget(root);
    // A copy of the proxy with its scale at 0 in two directions, so a size worked out from it, or
    // a division by it, meets 0.
    Tools::InstanceActor tiny = proxy;
    tiny.properties = {PropertyNode::Text("Actor_Code", "Widget: Screen proxy"), PropertyNode::Vector("Scale", {0, 0, 1})};
    deep.Actor(tiny);
    text = deep.Text();
    Save(folder, "deep.ati", Bytes(text.begin(), text.end()));
    Save(folder, "deep-binary.ati", deep.Binary());
}

// Windows bitmaps and Targa pictures of each kind, and broken ones.
void ImageFiles(const std::filesystem::path& folder)
{
    // Fifteen texels for a picture of 5 x 3: greys from black in equal steps of 0x11, the last
    // 0xEEEEEE.
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 15; ++i)
        texels.push_back(0xFF000000u | (i * 0x111111u));
    // One texel is red with half its alpha, so a channel order that is swapped or an alpha that is
    // lost can be told from the greys.
    texels[3] = 0x80FF0000u;
    // Three depths in two row orders give six bitmaps. At 24 bits a row of five texels has 15
    // bytes and is padded to 16 in a bitmap, which a width of 4 would not have shown.
    for (int bits : {8, 24, 32}) {
        for (bool topDown : {false, true}) {
            Tools::BitmapOptions options;
            options.bits = bits;
            options.topDown = topDown;
            const std::string name = std::to_string(bits) + (topDown ? "-top" : "-bottom");
            Save(folder, name + ".bmp", Tools::MakeBmp(5, 3, texels, options));
            // Targa files are made for 24 and 32 bits; the 8-bit ones exist as bitmaps only.
            if (bits != 8)
                Save(folder, name + ".tga", Tools::MakeTga(5, 3, texels, options));
        }
    }
    Tools::BitmapOptions tall;
    // The picture is announced with two rows more than there are texels for, in both formats.
    tall.extraRows = 2;
    Save(folder, "short-rows.bmp", Tools::MakeBmp(5, 3, texels, tall));
    Save(folder, "short-rows.tga", Tools::MakeTga(5, 3, texels, tall));
    // A good picture at first: byte 2 of a Targa header is the image type, and only this is
    // changed. The texels behind it are not coded in runs.
    Bytes rle = Tools::MakeTga(5, 3, texels);
    rle[2] = 10;  // run-length coded: refused
    Save(folder, "rle.tga", rle);
    // The two letters of a bitmap and two more bytes, so the format is recognised and its header
    // is not there.
    Save(folder, "header.bmp", Bytes{'B', 'M', 0, 0});
}

// A font index (names, one per entry), a NUL byte, then the bytes every
// named font is read from.
void FontIndexes(const std::filesystem::path& folder)
{
    // Makes an index from the names, ends it with a NUL and puts the font's bytes behind it. Every
    // name in the index is served these same bytes.
    auto save = [&](const std::string& name, const std::vector<std::string>& fonts, const Bytes& font) {
        Tools::NameListWriter list;
        for (const std::string& f : fonts)
            list.Add(f);
        std::string text = list.Str();
        Bytes bytes(text.begin(), text.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), font.begin(), font.end());
        Save(folder, name, bytes);
    };
    Bytes grid = Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "Data\\Fonts\\grid.dds").Build();
    // The third name is the first with other slashes and case, so it may count as the same font or
    // as a third one.
    save("two-fonts", {"Data\\Fonts\\Big.fnt", "Data\\Fonts\\Small.fnt", "data/fonts/BIG.fnt"}, grid);
    save("short-rectangles", {"Data\\Fonts\\Cut.fnt"},
         Tools::FontFileWriter::Grid(8, 4.0f, 4.0f, "s.dds").ShortRectangles(2).Build());
    // An index without names, although font bytes follow: nothing refers to them.
    save("no-fonts", {}, grid);
}

// Particle definitions one by one and then a pack in which they refer to each other. main writes
// this set for two targets.
void ParticleFiles(const std::filesystem::path& folder)
{
    using Tools::ParticleFileWriter;
    // The definition is a plain list of values, known by their positions, so the seeds change one
    // by its index.
    const std::vector<std::string> part = ParticleFileWriter::PartDefValues();
    Tools::LinkBlock link;
    link.cause = "Collided";
    link.events.push_back({"Kill", {}});
    Save(folder, "partdef.txt", Text(ParticleFileWriter::PartDef(part, {link})));
    // The number at the end sets how many values are written: 130 here, and 60 in the next seed,
    // where a reader of positions runs out of them halfway.
    Save(folder, "partdef130.txt", Text(ParticleFileWriter::PartDef(part, {}, 130)));
    Save(folder, "partdefcut.txt", Text(ParticleFileWriter::PartDef(part, {}, 60)));
    // The first value is a switch; the copy turns it on and leaves all others as they are.
    std::vector<std::string> mesh = part;
    mesh[0] = "TRUE";
    Save(folder, "mesh.txt", Text(ParticleFileWriter::PartDef(mesh)));
    Save(folder, "emitdef.txt", Text(ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("a", true))));
    // Two pairs: a particle with an emitter, and one whose emitter is empty.
    Save(folder, "effect.txt", Text(ParticleFileWriter::Effect({{"a", "b"}, {"a", ""}})));
    Tools::TreeFileBuilder pack;
    // The names inside the pack begin with a backslash and carry the folder, while the definitions
    // name each other by the bare word.
    pack.Add("\\data\\particle\\a.parx", ParticleFileWriter::PartDef(part, {link}));
    // Names "c" with the flag false. In this pack "c" exists as an effect and not as a particle,
    // so the emitter leads to an effect, which leads on to the particle "a".
    pack.Add("\\data\\particle\\b.emi", ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("c", false)));
    pack.Add("\\data\\particle\\c.eff", ParticleFileWriter::Effect({{"a", ""}}));
    pack.Add("\\data\\particle\\a.eff", ParticleFileWriter::Effect({{"a", "b"}}));
    Save(folder, "pack.tre", pack.Build());
}

// A pack whose particle draws a trail its swoosh file defines, beside an
// effect that emits it from an emitter.
void ParticleTrails(const std::filesystem::path& folder)
{
    using Tools::ParticleFileWriter;
    std::vector<std::string> part = ParticleFileWriter::PartDefValues();
    // Value 107 is set to a name with its quotes, since the list's entries are written as they
    // stand. The name has to be that of a swoosh in the file below, or the particle would have no
    // trail.
    part[107] = "\"tube\"";
    Tools::LinkBlock link;
    link.cause = "Collided";
    link.events.push_back({"Kill", {}});
    Tools::SwooshFileWriter swooshes;
    // Two trails of different shape, of which the particle uses the first. The second is read and
    // not asked for.
    swooshes.Swoosh("tube").Int("VERTS", 4).Float("SAMPLE_FPS", 30.0f).Float("TIME_END_SEG", 0.5f);
    swooshes.Swoosh("ribbon").Int("SHAPE", 1).Int("VERTS", 2).Int("ALIGN_SCREEN", 1).Float("SAMPLE_FPS", 20.0f);
    Tools::TreeFileBuilder pack;
    pack.Add("\\data\\particle\\a.parx", ParticleFileWriter::PartDef(part, {link}));
    pack.Add("\\data\\particle\\b.emi", ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("a", true)));
    pack.Add("\\data\\particle\\c.eff", ParticleFileWriter::Effect({{"a", "b"}}));
    pack.Add("\\data\\swooshes\\swooshes.swh", swooshes.Text());
    Save(folder, "trails.tre", pack.Build());
}

// Trail definitions: good ones with lists and texts among their keys, then one file of lines in
// the wrong places.
void SwooshFiles(const std::filesystem::path& folder)
{
    Tools::SwooshFileWriter file;
    // The keys go to the trail named last, so the order of the calls decides whose they are.
    file.Swoosh("tube").Int("VERTS", 5).Float("SAMPLE_FPS", 30.0f).Words("SIDE_COLOR_START", {0xFF00FF00u, 255});
    file.Swoosh("ribbon").Int("SHAPE", 1).Int("VERTS", 2).Words("TEXTURE_BITSET", {5, 0}).Text("HOTPOINT_NAME", "Tip");
    Save(folder, "swooshes.swh", Text(file.Text()));
    Tools::SwooshFileWriter odd;
    // A key before any trail has been named, then a list with a size in its name, three numbers
    // and no closing brace, with another key after it.
    odd.Int("VERTS", 3).Swoosh("odd").Raw("* SIDE_COLOR_END[12] = { 1 2 3").Int("SHAPE", 1);
    Save(folder, "odd.swh", Text(odd.Text()));
}

// Formulas as text. The first group is the table the program itself carries, row by row, so a
// change there is followed here.
void ParticleFormulas(const std::filesystem::path& folder)
{
    for (size_t i = 0; i < kFormulaTableRows; ++i)
        Save(folder, "row" + std::to_string(i) + ".txt", Text(g_formulaTable[i].text));
    // Edges of the grammar. "2 ^ 3 ^ 2" is 512 or 64 depending on the side it groups from, others
    // lack a bracket or an operator, one number has two points, and the last rounds a negative
    // half.
    const char* edges[] = {"2 ^ 3 ^ 2", "sin sqrt 900", "7.9 % 2.5", "rand(", "1.2.3", "2(3)", "(1", "1)", ".5",
                           "tr + ttd * tmax - n / tsec", "!0.5 | 1 & 0 <= 3 >= 2 != 1 == 0", "round(-2.5) \\ 2"};
    int n = 0;
    for (const char* edge : edges)
        Save(folder, "edge" + std::to_string(n++) + ".txt", Text(edge));
}

void LightKeys(const std::filesystem::path& folder)
{
    // Every key of a light, as the level files write them.
    Tools::PropertyTextWriter text;
    // The numbers are ordinary ones and each is different, so a value read under its neighbour's
    // key is seen.
    text.Int("Status", 1);
    text.Int("SunType", 1);
    text.Float("LightIntensity", 0.75f);
    text.Float("Distance", 6.0f);
    text.Float("Radius", 2.5f);
    text.Int("LightColor", 0x0080FF);
    text.Int("SpecularColor", 0xFFFFFF);
    text.Text("Name", "lamp");
    Save(folder, "light.txt", Text(text.Str()));
    // A word where a colour belongs, and negative numbers for the strength and the kind.
    Tools::PropertyTextWriter bad;
    bad.Text("LightColor", "blue");
    bad.Float("LightIntensity", -3.0f);
    bad.Int("SunType", -7);
    Save(folder, "light-refused.txt", Text(bad.Str()));
    // The binary form begins with the signature of instance files. It has another selection of
    // keys, a distance below 0 and a radius of 1e30, whose square no longer fits a float.
    Tools::BinaryPropertyWriter binary;
    binary.Signature('i');
    binary.Int32s("Status", {0});
    binary.Int32s("SunType", {5});
    binary.Floats("LightIntensity", {2.0f});
    binary.Int32s("LightColor", {0x204060});
    binary.Floats("Distance", {-1.0f});
    binary.Floats("Radius", {1e30f});
    Save(folder, "light.bin", binary.Bytes());
}

// Game actor types with every key of the game actor, accessories of
// three classes (one that carries accessories itself, naming its own type),
// and refused values; the same keys as property streams.
// The game actor target runs the first four types of an input (the others
// are there to be named): a list of more is written as files of four, each
// followed by the types of the list that the four name ("name.atr", then
// "name-2.atr" and on), as text and, with a binary name, as binary files too.
void SaveTypeGroups(const std::filesystem::path& folder, const std::string& name, const std::string& binaryName,
                    const std::vector<Tools::ActorTypeDescription>& types)
{
    // Has to be the number of types the target runs from one input. Were it larger, the types
    // beyond the target's limit would be in the file and never be run themselves.
    constexpr size_t kRun = 4;
    for (size_t first = 0; first < types.size(); first += kRun) {
        // The last group may be shorter: five types give the ranges 0 to 4 and 4 to 5.
        const size_t last = std::min(first + kRun, types.size());
        std::vector<Tools::ActorTypeDescription> group(types.begin() + std::ptrdiff_t(first),
                                                       types.begin() + std::ptrdiff_t(last));
        // The text of the group before anything is added, and the only text that is searched. A
        // type named solely by one of the added types is therefore not added in its turn.
        const std::string runText = Tools::ActorTypeText(group);
        // Adds the types outside the group that it names. The quotes are part of what is looked
        // for, so a path does not match inside a longer one. They go behind the group, which keeps
        // its first places and so its turn in the run.
        for (size_t i = 0; i < types.size(); ++i)
            if ((i < first || i >= last) && runText.find("\"" + types[i].name + "\"") != std::string::npos)
                group.push_back(types[i]);
        // The first file has the plain name; from the second on the number is the group's, so
        // first = 4 gives "-2".
        const std::string suffix = first == 0 ? "" : "-" + std::to_string(first / kRun + 1);
        const std::string text = Tools::ActorTypeText(group);
        Save(folder, name + suffix + ".atr", Bytes(text.begin(), text.end()));
        // An empty name means text only, as for the refused animals.
        if (!binaryName.empty())
            Save(folder, binaryName + suffix + ".atr", Tools::ActorTypeBinary(group));
    }
}

void GameActorKeys(const std::filesystem::path& folder)
{
    using Tools::PropertyNode;
    Tools::GameActorKeys every = Tools::GameActorKeys::Every();
    // The three accessories are of different classes. The second is the soldier itself, so fitting
    // it out would make another soldier with the same three.
    every.accessoryNames[0] = "$/types/helmet.atr";
    every.accessoryNames[1] = "$/types/soldier.atr";
    every.accessoryNames[2] = "$/types/rock.atr";
    Tools::ActorTypeDescription soldier;
    soldier.name = "$/types/soldier.atr";
    soldier.code = "EnemyAI";
    soldier.hasVariables = true;
    soldier.variables = every.Nodes();
    // One key more, behind the full set, so the soldier has health to lose.
    soldier.variables.push_back(PropertyNode::Float("Health", 80.0f));
    soldier.hotPoints = {Tools::TypeHotPoint{"Head", 0, {0.0f, 1.8f, 0.0f}}};
    Tools::ActorTypeDescription helmet;
    helmet.name = "$/types/helmet.atr";
    helmet.code = "EnemyAccessory";
    Tools::ActorTypeDescription rock;
    rock.name = "$/types/rock.atr";
    rock.code = "Thing";
    const std::string text = Tools::ActorTypeText({soldier, helmet, rock});
    Save(folder, "game-actor.atr", Bytes(text.begin(), text.end()));
    Save(folder, "game-actor-binary.atr", Tools::ActorTypeBinary({soldier, helmet, rock}));

    // Each value is of the wrong type, out of range, empty or far too long for its key, and the
    // class is the plain game actor.
    Tools::ActorTypeDescription bad;
    bad.name = "$/types/bad.atr";
    bad.code = "GameActor";
    bad.hasVariables = true;
    bad.variables = {PropertyNode::Text("KavanAIType", "hostile"), PropertyNode::Text("FDMult", "lots"),
                     PropertyNode::Int("AccessoryName1", 7), PropertyNode::Float("AIRadius", -1e30f),
                     PropertyNode::Text("AccessoryName2", std::string(300, 'x')),
                     PropertyNode::Text("AccessoryPoint3", ""), PropertyNode::Float("PSMPOS", 1e30f)};
    const std::string badText = Tools::ActorTypeText({bad});
    Save(folder, "game-actor-refused.atr", Bytes(badText.begin(), badText.end()));

    // The missiles with their keys, and a bore whose keys are out of range.
    using Missiles = Tools::MissileWeaponTypes;
    // A good set of keys with two values changed: a speed below 0 and a turn without practical
    // limit.
    Tools::MissileKeys unbounded = Missiles::Bore();
    unbounded.speed = -1.0f;
    unbounded.maxTurn = 1e30f;
    const std::string missiles = Tools::ActorTypeText({Missiles::Missile("$/types/rocket.atr", Missiles::SwarmRocket()),
        Missiles::Missile("$/types/bore.atr", Missiles::Bore()),
        Missiles::Missile("$/types/bullet.atr", Missiles::SmartBullet()), Missiles::Missile("$/types/wild.atr", unbounded)});
    Save(folder, "missiles.atr", Bytes(missiles.begin(), missiles.end()));

    // The same keys without an actor around them, as text and as a stream with the instance
    // signature, for a reader of properties alone.
    Save(folder, "keys.txt", Text(PropertyNode::DocumentText(Tools::GameActorKeys::Every().Nodes())));
    Save(folder, "keys.bin", PropertyNode::DocumentBinary(Tools::GameActorKeys::Every().Nodes(), 'i'));

    // A creature with every key of its own, its weapon in slot 1 and its
    // gear; a test creature; and one of refused values.
    Tools::ActorTypeDescription creature;
    creature.name = "$/types/creature.atr";
    creature.code = "EnemyAI";
    creature.hasVariables = true;
    creature.variables = Tools::EnemyAIKeysEvery();
    creature.variables.push_back(PropertyNode::Float("Health", 60.0f));
    // The creature names its gear and its weapon by path, so both must be in the same file;
    // SaveTypeGroups sees to that by looking for these paths.
    creature.variables.push_back(PropertyNode::Text("AccessoryName1", "$/types/gear.atr"));
    creature.variables.push_back(PropertyNode::Text("WeaponName1", "$/types/claw.atr"));
    creature.hotPoints = {Tools::TypeHotPoint{"FireBone", 0, {0.0f, 1.0f, -0.5f}}};
    Tools::ActorTypeDescription claw;
    claw.name = "$/types/claw.atr";
    claw.code = "EnemyWeapon";
    claw.hasVariables = true;
    claw.variables = Tools::EnemyWeaponKeysEvery();
    Tools::ActorTypeDescription gear;
    gear.name = "$/types/gear.atr";
    gear.code = "EnemyAccessory";
    gear.hasVariables = true;
    gear.variables = Tools::EnemyAccessoryKeysEvery();
    // A copy of the creature with all it carries, so only the class differs.
    Tools::ActorTypeDescription tester = creature;
    tester.name = "$/types/tester.atr";
    tester.code = "TestEnemyAI";
    // A soldier: the creature's keys and every one of its own.
    Tools::ActorTypeDescription human = creature;
    // Also a copy, made after the creature was completed: what is added to the creature later
    // would not reach it.
    human.name = "$/types/human.atr";
    human.code = "HumanAI";
    const std::vector<PropertyNode> humanKeys = Tools::HumanAIKeysEvery();
    human.variables.insert(human.variables.end(), humanKeys.begin(), humanKeys.end());
    // Five types, so two files: the first has creature, claw, gear and tester, the second the
    // human and, since it names them, claw and gear.
    const std::vector<Tools::ActorTypeDescription> creatures = {creature, claw, gear, tester, human};
    SaveTypeGroups(folder, "creature", "creature-binary", creatures);

    // Every device and level actor class with every key of its own, and a
    // rock for the generators to spawn.
    std::vector<Tools::ActorTypeDescription> devices = {rock};
    // One type for each entry of the device table, named after its class. The rock stands first in
    // the list, and groups that name it get it added again.
    for (const Tools::DeviceKeys& device : Tools::DeviceKeysEvery()) {
        Tools::ActorTypeDescription type;
        type.name = "$/types/" + device.code + ".atr";
        type.code = device.code;
        // A device without keys has no variables section at all rather than an empty one.
        type.hasVariables = !device.keys.empty();
        type.variables = device.keys;
        devices.push_back(type);
    }
    SaveTypeGroups(folder, "devices", "devices-binary", devices);

    Tools::ActorTypeDescription wild;
    wild.name = "$/types/wild.atr";
    wild.code = "EnemyAI";
    wild.hasVariables = true;
    // A radius below 0, states and modes that do not exist, chances that are negative or 0 in
    // every range, so that their sum is no use as a divisor, and a weapon that is a rock.
    wild.variables = {PropertyNode::Float("SIGHTRADIUS", -1e30f), PropertyNode::Text("InitialState", "Nowhere"),
                      PropertyNode::Text("InitialMode", ""), PropertyNode::Int("InitialAlert", -7),
                      PropertyNode::Int("CloseRangeChance", -3), PropertyNode::Int("MediumRangeChance", 0),
                      PropertyNode::Int("LongRangeChance", 0), PropertyNode::Float("RDelay", 1e30f),
                      PropertyNode::Int("HeadBoneIndex", 32767), PropertyNode::Int("HeadYawAxis", 200),
                      PropertyNode::Text("WeaponName2", "$/types/rock.atr"), PropertyNode::Text("LDSound", "S=x"),
                      PropertyNode::Float("ewThrowDist", 0.0f)};
    // The claw's class with other variables: the list is replaced and not extended. The least
    // number of shots, 9, is above the greatest, -2, so a random choice between them has no range.
    Tools::ActorTypeDescription slack = claw;
    slack.name = "$/types/slack.atr";
    slack.variables = {PropertyNode::Float("ewThrowDist", -4.0f), PropertyNode::Int("ewAltChance", 99),
                       PropertyNode::Int("ewMinFires", 9), PropertyNode::Int("ewMaxFires", -2)};
    const std::string wildText = Tools::ActorTypeText({wild, slack, rock});
    Save(folder, "creature-refused.atr", Bytes(wildText.begin(), wildText.end()));

    // A soldier whose death spawn is the input itself ("fuzz.tre"), whose
    // second type has no name: the spawn's read of it ends in the fatal
    // path, from within the soldier's run.
    Tools::ActorTypeDescription spawner;
    spawner.name = "$/types/spawner.atr";
    spawner.code = "HumanAI";
    spawner.hasVariables = true;
    // The chance of 100 makes the spawn certain, so the seed does the same on every run.
    spawner.variables = {PropertyNode::Text("SpawnActor1", "fuzz.tre"), PropertyNode::Int("SpawnActor1Chance", 100)};
    Tools::ActorTypeDescription unnamed;
    unnamed.code = "Thing";
    const std::string spawnerText = Tools::ActorTypeText({spawner, unnamed});
    Save(folder, "death-spawn-unnamed.atr", Bytes(spawnerText.begin(), spawnerText.end()));

    // The player's corpse, the cinema's attractor and the riding raptor,
    // each as its own class.
    {
        // Has the two named points the class may look for, and health of 1, so little is needed to
        // finish it.
        Tools::ActorTypeDescription corpse;
        corpse.name = "$/types/corpse.atr";
        corpse.code = "DeadPlayer";
        corpse.hasVariables = true;
        corpse.variables = {PropertyNode::Text("BodyPartPrefix", "quelor"), PropertyNode::Float("Health", 1.0f)};
        corpse.hotPoints = {Tools::TypeHotPoint{"Root", 0, {0.0f, 0.0f, 0.0f}}, Tools::TypeHotPoint{"Chest", 0, {0.0f, 1.0f, 0.0f}}};
        Tools::ActorTypeDescription cinema;
        cinema.name = "$/types/cinema.atr";
        cinema.code = "CinemaCameraAttractor";
        cinema.hasVariables = true;
        cinema.variables = {PropertyNode::Float("MaxStrength", 1.0f)};
        Tools::ActorTypeDescription raptor;
        raptor.name = "$/types/raptor.atr";
        raptor.code = "RidingRaptorAI";
        raptor.modes = {Tools::TypeMode{"RaptorRideIdle", {}, {}}, Tools::TypeMode{"RaptorRideBiteAttack", {}, {}}};
        const std::string playerText = Tools::ActorTypeText({corpse, cinema, raptor});
        Save(folder, "player-actors.atr", Bytes(playerText.begin(), playerText.end()));
        Save(folder, "player-actors-binary.atr", Tools::ActorTypeBinary({corpse, cinema, raptor}));
    }

    // The animals: a type of each class with every key (the bird and its
    // flying form, the herd animal with the creature's keys too), and one
    // of refused values each.
    {
        std::vector<Tools::ActorTypeDescription> animals;
        // Twelve classes, all with the creature's full set first. Those with keys of their own get
        // them behind it.
        for (const char* code : {"AnimalAI", "IndigenousAI", "AquaticAI", "AquaticIndigenousAI",
                                 "FlyingIndigenousAI", "GroupAnimalAI", "FlyingEnemyAI", "TRexAI", "Steracosaur", "PlesiosaurAI", "RiderAI", "MountAI"}) {
            Tools::ActorTypeDescription animal;
            animal.name = std::string("$/types/") + code + ".atr";
            animal.code = code;
            animal.hasVariables = true;
            animal.variables = Tools::EnemyAIKeysEvery();
            animal.variables.push_back(PropertyNode::Float("Health", 40.0f));
            // Picks the additional keys by the class name; a class that is in none of the
            // comparisons gets an empty list. A class added above needs a branch here if it has
            // keys of its own.
            const std::vector<PropertyNode> own = std::string(code) == "FlyingIndigenousAI"
                                                      ? Tools::FlyingIndigenousKeysEvery()
                                                      : std::string(code) == "GroupAnimalAI"
                                                            ? Tools::GroupAnimalKeysEvery()
                                                            : std::string(code) == "FlyingEnemyAI"
                                                                  ? Tools::FlyingEnemyKeysEvery()
                                                                  : std::string(code) == "PlesiosaurAI"
                                                                        ? Tools::PlesiosaurKeysEvery()
                                                                        : std::string(code) == "MountAI"
                                                                              ? Tools::MountKeysEvery()
                                                                              : std::vector<PropertyNode>{};
            animal.variables.insert(animal.variables.end(), own.begin(), own.end());
            animals.push_back(animal);
        }
        // The tree is no creature, so it has its own keys and health and not the creature's set.
        Tools::ActorTypeDescription tree;
        tree.name = "$/types/tree.atr";
        tree.code = "SwayingTreeAI";
        tree.hasVariables = true;
        tree.variables = Tools::SwayingTreeKeysEvery();
        tree.variables.push_back(PropertyNode::Float("Health", 5.0f));
        animals.push_back(tree);
        // The same class as one of the above with its own keys alone, so the bird is also read
        // without the creature's keys.
        Tools::ActorTypeDescription flying;
        flying.name = "$/types/bird-flying.atr";
        flying.code = "FlyingIndigenousAI";
        flying.hasVariables = true;
        flying.variables = Tools::FlyingIndigenousKeysEvery();
        animals.push_back(flying);
        // Fourteen types in runs of four are four files, the last with two types and whatever they
        // name.
        SaveTypeGroups(folder, "animals", "animals-binary", animals);
        std::vector<Tools::ActorTypeDescription> refusedAnimals;
        for (const char* code :
             {"FlyingIndigenousAI", "GroupAnimalAI", "AquaticIndigenousAI", "SwayingTreeAI", "FlyingEnemyAI", "PlesiosaurAI", "MountAI"}) {
            Tools::ActorTypeDescription animal;
            animal.name = std::string("$/types/bad-") + code + ".atr";
            animal.code = code;
            animal.hasVariables = true;
            // The same refused values for all seven classes; a class passes over the keys it does
            // not have.
            animal.variables = Tools::AnimalKeysRefused();
            refusedAnimals.push_back(animal);
        }
        SaveTypeGroups(folder, "animals-refused", "", refusedAnimals);
    }
    {
        // The multiplayer pickup spawner (with a pickup of its own in the
        // same bytes), the bag and the empathy blast.
        std::vector<Tools::ActorTypeDescription> multiplayer;
        Tools::ActorTypeDescription pickup;
        pickup.name = "$/types/mp-pickup.atr";
        pickup.code = "KavanPickup";
        pickup.hasVariables = true;
        pickup.variables = {PropertyNode::Int("PickupType", 5)};
        multiplayer.push_back(pickup);
        Tools::ActorTypeDescription spawner;
        spawner.name = "$/types/mp-spawner.atr";
        spawner.code = "MPPickup";
        spawner.hasVariables = true;
        // The first choice names a type that is not in the file and the second one that is, so the
        // spawner has to go on to the next after a failure.
        spawner.variables = {PropertyNode::Int("ModeFlags", 4), PropertyNode::Text("PreferredPickup1", "$/types/none.atr"),
            PropertyNode::Text("PreferredPickup2", "$/types/mp-pickup.atr"), PropertyNode::Float("RespawnTime", 0.5f),
            PropertyNode::Int("Random", 1)};
        multiplayer.push_back(spawner);
        Tools::ActorTypeDescription bag;
        bag.name = "$/types/mp-bag.atr";
        bag.code = "BagActor";
        bag.hasVariables = true;
        bag.variables = {PropertyNode::Text("PickupSound", "bag.wav")};
        multiplayer.push_back(bag);
        Tools::ActorTypeDescription blast;
        blast.name = "$/types/mp-blast.atr";
        blast.code = "EmpathyBlast";
        blast.hasVariables = true;
        blast.variables = {PropertyNode::Float("Speed", 30.0f)};
        multiplayer.push_back(blast);
        // Four types fit one run of the target, so they are written directly and not through
        // SaveTypeGroups.
        const std::string text = Tools::ActorTypeText(multiplayer);
        Save(folder, "multiplayer.atr", Bytes(text.begin(), text.end()));
        Save(folder, "multiplayer-binary.atr", Tools::ActorTypeBinary(multiplayer));
    }
    {
        // The multiplayer players' and the bag's every key, then values they refuse.
        std::vector<Tools::ActorTypeDescription> players;
        // The list is filled from the table below: the name, the class and the keys of each kind.
        const struct {
            const char* name;
            const char* code;
            std::vector<PropertyNode> keys;
        } kinds[] = {{"$/types/mp-player.atr", "DMPlayer", Tools::DMPlayerKeysEvery()},
                     {"$/types/mp-compy.atr", "CompyPlayer", Tools::CompyPlayerKeysEvery()},
                     {"$/types/mp-bag-keys.atr", "BagActor", Tools::BagActorKeysEvery()},
                     {"$/types/mp-refused.atr", "DMPlayer", Tools::MultiplayerKeysRefused()},
                     {"$/types/mp-bag-refused.atr", "BagActor", Tools::MultiplayerKeysRefused()}};
        for (const auto& kind : kinds) {
            Tools::ActorTypeDescription type;
            type.name = kind.name;
            type.code = kind.code;
            type.hasVariables = true;
            type.variables = kind.keys;
            players.push_back(type);
        }
        // Five types make two files; the refused bag is alone in the second unless it names
        // another.
        SaveTypeGroups(folder, "mp-players", "mp-players-binary", players);
    }

    {
        // The kinds a level's data place: each with its keys.
        auto kind = [](const std::string& name, const std::string& code, std::vector<PropertyNode> keys) {
            // Builds a type from a short name, a class and its keys.
            Tools::ActorTypeDescription type;
            type.name = "$/types/" + name + ".atr";
            type.code = code;
            // Must come before the keys are moved away in the next line: asked afterwards, the
            // list might be empty and the section would be left out.
            type.hasVariables = !keys.empty();
            type.variables = std::move(keys);
            return type;
        };
        // Ten kinds, some without keys. The text values of the sounds are in the form the sound
        // reader takes, so they are parsed and not just stored.
        const std::vector<Tools::ActorTypeDescription> kinds = {
            kind("camera", "Camera", {}),
            kind("spawn-point", "SpawnPoint", {PropertyNode::Int("TEAMNAME", 1), PropertyNode::Int("ModeFlags", 6)}),
            kind("flag-point", "FlagSpawnPoint", {PropertyNode::Int("TEAMNAME", 2), PropertyNode::Int("ModeFlags", -1)}),
            kind("flag", "Flag",
                 {PropertyNode::Int("TEAMNAME", 1), PropertyNode::Text("PickupSound", "S=1 V=1,2"),
                  PropertyNode::Text("DroppedSound1", "S=2"), PropertyNode::Text("DroppedSound2", "S=3"),
                  PropertyNode::Text("ReturnedSound", "S=4"), PropertyNode::Text("CaptureSound", "S=5")}),
            kind("pickup", "KavanPickup",
                 {PropertyNode::Int("PickupType", 3), PropertyNode::Int("AmmoAmount", 20),
                  PropertyNode::Float("HealthAmount", 25.0f), PropertyNode::Int("Dances", 1),
                  PropertyNode::Float("DanceSpeed", 0.5f), PropertyNode::Float("DanceAmount", 0.3f),
                  PropertyNode::Float("RSpwnt", 0.5f)}),
            kind("pile", "StackManager",
                 {PropertyNode::Int("UDmass", 1), PropertyNode::Float("Imppwr", 4.0f), PropertyNode::Float("DMass", 2.0f),
                  PropertyNode::Int("UCog", 1), PropertyNode::Float("MDmg", 5.0f), PropertyNode::Float("MRss", 0.5f),
                  PropertyNode::Float("TDam", 10.0f)}),
            kind("crate", "Stackable", {PropertyNode::Float("Health", 30.0f)}),
            kind("bird-rocket", "RocketPteranadon", {PropertyNode::Float("Health", 1.0f)}),
            kind("guided", "GuidedDevice", {}),
        };
        // Ten types make three files, of four, four and two.
        SaveTypeGroups(folder, "placed-kinds", "placed-kinds-binary", kinds);
    }
    {
        // Types that name each other, two by two: accessories, death spawns,
        // generator slots and flying forms. Weapon slots and riders, whose
        // spawns are set up within the spawn, each in a file of their own.
        auto named = [](const std::string& name, const std::string& code, std::vector<PropertyNode> keys) {
            // Like the helper above, but with variables in every case, because health is added to
            // whatever keys are given.
            Tools::ActorTypeDescription type;
            type.name = "$/types/" + name + ".atr";
            type.code = code;
            type.hasVariables = true;
            type.variables = std::move(keys);
            type.variables.push_back(PropertyNode::Float("Health", 20.0f));
            return type;
        };
        // The path of a type from its short name. It has to be built the same way as in named, or
        // the types would name files that are not there.
        auto to = [](const std::string& name) { return "$/types/" + name + ".atr"; };
        // The keys of a generator whose first slot makes the named type. The numbers of -1 stand
        // beside a total of 3 spawns, which is what bounds a pair of generators that make each
        // other.
        auto generator = [&](const std::string& other) {
            return std::vector<PropertyNode>{PropertyNode::Text("Actor0", to(other)), PropertyNode::Text("ActorName0", "made"),
                PropertyNode::Int("ActorChance0", 1), PropertyNode::Int("ActorQuantity0", -1),
                PropertyNode::Float("SpawnInterval", 0.25f), PropertyNode::Float("WaitInterval", 0.0f),
                PropertyNode::Int("TotalSpawns", 3), PropertyNode::Int("ActiveSpawns", -1), PropertyNode::Int("TurnOn", 1)};
        };
        // The pairs stand next to each other, two in each run of four, so neither half needs to be
        // added from outside its run.
        const std::vector<Tools::ActorTypeDescription> cycles = {
            named("worn-a", "GameActor", {PropertyNode::Text("AccessoryName1", to("worn-b"))}),
            named("worn-b", "GameActor", {PropertyNode::Text("AccessoryName1", to("worn-a"))}),
            named("dying-a", "TestEnemyAI",
                  {PropertyNode::Text("SpawnActor1", to("dying-b")), PropertyNode::Int("SpawnActor1Chance", 100)}),
            named("dying-b", "TestEnemyAI",
                  {PropertyNode::Text("SpawnActor1", to("dying-a")), PropertyNode::Int("SpawnActor1Chance", 100)}),
            named("maker-a", "GeneratorObject", generator("maker-b")),
            named("maker-b", "GeneratorObject", generator("maker-a")),
            named("form-a", "FlyingIndigenousAI", {PropertyNode::Text("AlternateType", to("form-b")), PropertyNode::Int("BirdForm", 0)}),
            named("form-b", "FlyingIndigenousAI", {PropertyNode::Text("AlternateType", to("form-a")), PropertyNode::Int("BirdForm", 0)}),
        };
        SaveTypeGroups(folder, "cycles", "cycles-binary", cycles);
        // Written directly as one file: each of the two types arms itself with the other, and the
        // spawn of one happens while the other is still being set up.
        const std::string weapons = Tools::ActorTypeText(
            {named("armed-a", "TestEnemyAI", {PropertyNode::Text("WeaponName1", to("armed-b"))}),
             named("armed-b", "TestEnemyAI", {PropertyNode::Text("WeaponName1", to("armed-a"))})});
        Save(folder, "cycle-weapons.atr", Bytes(weapons.begin(), weapons.end()));
        // The same circle through the rider of a mount.
        const std::string riders = Tools::ActorTypeText(
            {named("mount-a", "MountAI", {PropertyNode::Text("RiderName", to("mount-b"))}),
             named("mount-b", "MountAI", {PropertyNode::Text("RiderName", to("mount-a"))})});
        Save(folder, "cycle-riders.atr", Bytes(riders.begin(), riders.end()));
        // A generator that spawns itself without limits or waits; a mount
        // naming itself in all nine spawn slots; a pickup of the largest type.
        std::vector<PropertyNode> self = generator("self-maker");
        // Replaces two of the keys in place and keeps their positions: no wait between spawns, and
        // -1 instead of the total of 3. The new value is chosen from the key's name before the key
        // is overwritten.
        for (PropertyNode& key : self)
            if (key.Key() == "SpawnInterval" || key.Key() == "TotalSpawns")
                key = key.Key() == "SpawnInterval" ? PropertyNode::Float("SpawnInterval", 0.0f)
                                                   : PropertyNode::Int("TotalSpawns", -1);
        const std::string selfText = Tools::ActorTypeText({named("self-maker", "GeneratorObject", self)});
        Save(folder, "generator-self.atr", Bytes(selfText.begin(), selfText.end()));
        std::vector<PropertyNode> fan;
        // Nine keys, each naming the type itself. Were nothing to stop it, each level would have
        // nine times as many as the one above: 9, 81, 729.
        for (const char* key : {"WeaponName1", "WeaponName2", "WeaponName3", "WeaponName4", "WeaponName5",
                                "AccessoryName1", "AccessoryName2", "AccessoryName3", "RiderName"})
            fan.push_back(PropertyNode::Text(key, to("fan9")));
        const std::string fanText = Tools::ActorTypeText({named("fan9", "MountAI", fan)});
        Save(folder, "fan9.atr", Bytes(fanText.begin(), fanText.end()));
        // The largest int as a pickup's type, far beyond any table, and one that overflows when 1
        // is added.
        const std::string pickupText = Tools::ActorTypeText(
            {named("pickup-largest", "KavanPickup", {PropertyNode::Int("PickupType", INT32_MAX)})});
        Save(folder, "pickup-type-largest.atr", Bytes(pickupText.begin(), pickupText.end()));
    }

    {
        // Decimals beyond the float range, once read as endless: a creature
        // that throws itself on death at such a speed, an empathy blast of
        // such a speed.
        Tools::ActorTypeDescription thrower;
        // The type bears the input's own file name, and its spawn names it too, so what it throws
        // on its death is another of itself.
        thrower.name = "fuzz.tre";
        thrower.code = "EnemyAI";
        thrower.hasVariables = true;
        // The velocity is raw text because 1e39 is above the largest float, about 3.4e38, and
        // could not be passed as one. It must stay last in the list, as it is replaced by position
        // below.
        thrower.variables = {PropertyNode::Text("SpawnActor1", "fuzz.tre"), PropertyNode::Int("SpawnActor1Chance", 100),
                             PropertyNode::RawText("    * SpawnActor1Velocity = 1e39\n")};
        const std::string throwerText = Tools::ActorTypeText({thrower});
        Save(folder, "spawn-endless-velocity.atr", Bytes(throwerText.begin(), throwerText.end()));
        Tools::ActorTypeDescription blast;
        blast.name = "b";
        blast.code = "EmpathyBlast";
        blast.hasVariables = true;
        blast.variables = {PropertyNode::RawText("    * Speed = 1e39\n")};
        const std::string blastText = Tools::ActorTypeText({blast});
        Save(folder, "blast-endless-speed.atr", Bytes(blastText.begin(), blastText.end()));
        // The same stored in a binary type, which holds any float: endless
        // speeds, and a position that is no number.
        const float endless = std::numeric_limits<float>::infinity();
        // back() is the velocity, the last key given above. Here it is a true infinity, which a
        // text of digits can only lead to by overflow.
        thrower.variables.back() = PropertyNode::Float("SpawnActor1Velocity", endless);
        Save(folder, "spawn-endless-velocity-binary.atr", Tools::ActorTypeBinary({thrower}));
        blast.variables = {PropertyNode::Float("Speed", endless)};
        Save(folder, "blast-endless-speed-binary.atr", Tools::ActorTypeBinary({blast}));
        Tools::ActorTypeDescription placed = thrower;
        // Copies the thrower and then replaces all its variables, so neither the spawn nor the
        // velocity is left. One part of the position is no number and the others are ordinary, so
        // a check of the length alone could miss it.
        placed.variables = {PropertyNode::Vector("Pos", {std::numeric_limits<float>::quiet_NaN(), 1.0078f, -0.5f})};
        Save(folder, "pos-not-finite-binary.atr", Tools::ActorTypeBinary({placed}));
    }

    // The player's 99 table keys and 33 sounds, then sounds and values it refuses.
    std::vector<PropertyNode> player;
    // Runs over the table the player itself reads with, up to the row without a key that ends it.
    for (const PropertyTableRow* row = PlayerProperties::kTable; row->key; ++row) {
        // The row's number becomes its value, so each key has a value of its own: row 5 gives 5,
        // the four ints 5 to 8, the text "point5" or the number 2.5, by the row's type.
        const int32_t n = int32_t(row - PlayerProperties::kTable);
        if (row->type == PropertyReader::kInt)
            player.push_back(PropertyNode::Int(row->key, n));
        else if (row->type == PropertyReader::kInt4)
            player.push_back(PropertyNode::Ints(row->key, {n, n + 1, n + 2, n + 3}));
        else if (row->type == PropertyReader::kString)
            player.push_back(PropertyNode::Text(row->key, "point" + std::to_string(n)));
        else
            player.push_back(PropertyNode::Float(row->key, float(n) * 0.5f));
    }
    // The sounds are not part of the table and have their names in a list of their own.
    for (int i = 0; i < kPlayerSoundCount; ++i)
        player.push_back(PropertyNode::Text(kPlayerSoundKeys[i], "S=" + std::to_string(i) + " V=1,2 V=3,4"));
    Save(folder, "player-keys.txt", Text(PropertyNode::DocumentText(player)));
    Save(folder, "player-keys.bin", PropertyNode::DocumentBinary(player, 'i'));
    // The same key twice, first good and then not, which shows whether a refused value removes the
    // earlier one. Then a word for a number, a number for a text, and a text of 300 characters.
    const std::vector<PropertyNode> refused = {PropertyNode::Text("FootSnd", "S=4"), PropertyNode::Text("FootSnd", "loud"),
        PropertyNode::Text("JmpSnd", "V=1,2 S=3"), PropertyNode::Text("EYEHEIGHT", "tall"),
        PropertyNode::Int("PT_RiderName", 7), PropertyNode::Text("PT_RiderPoint", std::string(300, 'p'))};
    Save(folder, "player-refused.txt", Text(PropertyNode::DocumentText(refused)));
    Save(folder, "player-refused.bin", PropertyNode::DocumentBinary(refused, 'i'));
}

// Creature runs: a type file (two bytes of its length first) and a
// navigation graph. The sample's creature and claw, a creature with every
// key, one of refused values; graphs in text and binary, one with links to
// nowhere, and none.
void AIRuns(const std::filesystem::path& folder)
{
    using Tools::NavLinkDescription;
    using Tools::PropertyNode;
    // Puts the length of the types in front, low byte first: 300 becomes 0x2C 0x01. Two bytes hold
    // up to 65535, so longer types would be split at the wrong place. The graph has no length; it
    // is the rest, and may be empty.
    auto join = [](const Bytes& types, const Bytes& graph) {
        Bytes input = {uint8_t(types.size() & 0xFF), uint8_t(types.size() >> 8 & 0xFF)};
        input.insert(input.end(), types.begin(), types.end());
        input.insert(input.end(), graph.begin(), graph.end());
        return input;
    };
    std::vector<std::vector<float>> positions;
    std::vector<NavLinkDescription> links;
    for (int i = 0; i < 9; ++i) {
        // A 3 x 3 lattice around the origin with 8 units between nodes, so the coordinates are -8,
        // 0 and 8.
        positions.push_back({float(i % 3) * 8.0f - 8.0f, 0.0f, float(i / 3) * 8.0f - 8.0f});
        if (i % 3 != 2)
            links.push_back(NavLinkDescription{i, i + 1, 0, {}});
        // The link from the middle node 4 to node 7 is the only one of type 1, so one way is of
        // another kind than those around it.
        if (i < 6)
            links.push_back(NavLinkDescription{i, i + 3, i == 4 ? 1 : 0, {}});
    }
    // The good graph has to be made here, before the two links to nowhere are added to the same
    // list.
    Tools::InstanceFileWriter lattice;
    lattice.Object(Tools::NavDataObject(Tools::NavGraph(positions, links)));
    const std::string latticeText = lattice.Text();
    // From here on the list has a link to node 40 and one from node -1; only the graph built after
    // this has them.
    links.push_back(NavLinkDescription{2, 40, 0, {}});
    links.push_back(NavLinkDescription{-1, 3, 1, {}});
    Tools::InstanceFileWriter broken;
    broken.Object(Tools::NavDataObject(Tools::NavGraph(positions, links)));

    const std::vector<Tools::ActorTypeDescription> sample = Tools::SampleCreatureTypes();
    const std::string sampleText = Tools::ActorTypeText(sample);
    Tools::ActorTypeDescription every;
    every.name = "$/types/every.atr";
    every.code = "EnemyAI";
    every.hasVariables = true;
    every.variables = Tools::EnemyAIKeysEvery();
    // The weapon's path is that of the sample's claw, which is why the second type of the sample
    // is put into this file as well.
    every.variables.push_back(PropertyNode::Text("WeaponName1", Tools::SampleCreature::kClaw));
    Tools::ActorTypeDescription tester = every;
    tester.name = "$/types/tester.atr";
    tester.code = "TestEnemyAI";
    std::vector<Tools::ActorTypeDescription> everyTypes = {every, tester, sample[1]};
    Tools::ActorTypeDescription refused;
    refused.name = "$/types/refused.atr";
    refused.code = "EnemyAI";
    refused.hasVariables = true;
    // Numbers far outside what a creature can use: a speed of 1e30 moves it out of any level in
    // one step, and the negative radii make comparisons of distance come out one way only.
    refused.variables = {PropertyNode::Float("SIGHTRADIUS", -1e30f), PropertyNode::Float("MovementSpeed", 1e30f),
                         PropertyNode::Float("TurningSpeed", -1e30f), PropertyNode::Int("CloseRangeChance", -3),
                         PropertyNode::Float("CloseRangeDist", -5.0f), PropertyNode::Text("InitialState", "Hunt"),
                         PropertyNode::Int("KavanAIType", 6), PropertyNode::Float("LEASHRADIUS", -1.0f),
                         PropertyNode::Int("LEASHED", 1)};
    const std::string everyText = Tools::ActorTypeText(everyTypes);
    const std::string refusedText = Tools::ActorTypeText({refused});
    // Text with text, binary with binary, and below them the mixed pairs: the two halves are read
    // apart from each other and need not agree in form.
    Save(folder, "sample-lattice", join(Bytes(sampleText.begin(), sampleText.end()), Bytes(latticeText.begin(), latticeText.end())));
    Save(folder, "sample-binary", join(Tools::ActorTypeBinary(sample), lattice.Binary()));
    Save(folder, "every-broken", join(Bytes(everyText.begin(), everyText.end()), broken.Binary()));
    Save(folder, "refused-lattice", join(Bytes(refusedText.begin(), refusedText.end()), lattice.Binary()));
    // The length is followed by the types and then by nothing, so the creature has no graph to
    // find its way with.
    Save(folder, "sample-no-graph", join(Bytes(sampleText.begin(), sampleText.end()), Bytes()));
    // The sample's soldier and its rifle among the level's devices; a
    // soldier with every key.
    std::vector<Tools::ActorTypeDescription> soldiers;
    // Takes the soldier and the weapon out of the sample by class and leaves its other types.
    for (const Tools::ActorTypeDescription& type : Tools::SampleSoldierTypes())
        if (type.code == "HumanAI" || type.code == "EnemyWeapon")
            soldiers.push_back(type);
    // A copy of the creature with all keys, so it also carries the claw's path. The soldier's own
    // keys are added to it one by one.
    Tools::ActorTypeDescription everySoldier = every;
    everySoldier.name = "$/types/soldier.atr";
    everySoldier.code = "HumanAI";
    for (const PropertyNode& key : Tools::HumanAIKeysEvery())
        everySoldier.variables.push_back(key);
    soldiers.push_back(everySoldier);
    const std::string soldierText = Tools::ActorTypeText(soldiers);
    Save(folder, "soldier-lattice", join(Bytes(soldierText.begin(), soldierText.end()), Bytes(latticeText.begin(), latticeText.end())));
    Save(folder, "soldier-binary", join(Tools::ActorTypeBinary(soldiers), broken.Binary()));
    // A binary type's mass of NaN and endless gravity (the first once made
    // the soldier's position NaN on its first step).
    std::vector<Tools::ActorTypeDescription> unweighed = soldiers;
    // By reference, so the types in the list are changed; the list is a copy and the soldiers
    // above stay as they were.
    for (Tools::ActorTypeDescription& type : unweighed) {
        if (type.code != "HumanAI")
            continue;
        type.hasVariables = true;
        // NaN and infinity are put in as floats and written in binary, which stores their bits.
        // NaN compares as false with everything, so a test such as mass <= 0 lets it pass.
        type.variables.push_back(PropertyNode::Float("Mass", std::nanf("")));
        type.variables.push_back(PropertyNode::Float("Gravity", INFINITY));
    }
    Save(folder, "soldier-no-number-mass", join(Tools::ActorTypeBinary(unweighed), lattice.Binary()));
    // A creature whose weapon is its own type (the input's name), and a
    // soldier with all five slots so (the spawns nest to their bound and
    // each spawned one is refused as a weapon); a mass whose inverse is
    // endless.
    Tools::ActorTypeDescription itself;
    // The target gives the input this name, so the weapon slot leads back to the file being read.
    itself.name = "fuzz.tre";
    itself.code = "EnemyAI";
    itself.hasVariables = true;
    itself.variables = {PropertyNode::Text("WeaponName1", "fuzz.tre"), PropertyNode::Float("Health", 10.0f)};
    const std::string itselfText = Tools::ActorTypeText({itself});
    Save(folder, "weapon-names-itself", join(Bytes(itselfText.begin(), itselfText.end()), Bytes()));
    // The copy takes over the name and gives up the weapon and the health with its variables.
    Tools::ActorTypeDescription armedWithItself = itself;
    armedWithItself.code = "HumanAI";
    armedWithItself.variables.clear();
    // All five slots name the input, so one soldier asks for five more, and each of these for five
    // again.
    for (int32_t slot = 1; slot <= 5; ++slot)
        armedWithItself.variables.push_back(PropertyNode::Text("WeaponName" + std::to_string(slot), "fuzz.tre"));
    const std::string armedText = Tools::ActorTypeText({armedWithItself});
    Save(folder, "soldier-weapons-name-itself", join(Bytes(armedText.begin(), armedText.end()), Bytes()));
    // A creature whose eight slots name a mount that names itself in all
    // nine of its own.
    Tools::ActorTypeDescription fanned = itself;
    // A name of its own this time, not the input's: the two types of this file name each other by
    // path.
    fanned.name = "$/types/f.atr";
    fanned.variables.clear();
    Tools::ActorTypeDescription fan = fanned;
    fan.name = "$/types/g.atr";
    fan.code = "MountAI";
    // The creature gets eight of these keys, all but the rider, and the mount all nine. Both lists
    // name the mount, so the creature starts it and the mount multiplies itself.
    for (const char* key : {"WeaponName1", "WeaponName2", "WeaponName3", "WeaponName4", "WeaponName5",
                            "AccessoryName1", "AccessoryName2", "AccessoryName3", "RiderName"}) {
        if (std::string(key) != "RiderName")
            fanned.variables.push_back(PropertyNode::Text(key, fan.name));
        fan.variables.push_back(PropertyNode::Text(key, fan.name));
    }
    const std::string fanText = Tools::ActorTypeText({fanned, fan});
    Save(folder, "mount-fan9", join(Bytes(fanText.begin(), fanText.end()), Bytes()));
    // The shortest type that still has a class and a mass; it is reused for the seeds below, with
    // its one variable replaced each time.
    Tools::ActorTypeDescription light;
    light.name = "c";
    light.code = "EnemyAI";
    light.hasVariables = true;
    // 1e-40 is below the smallest normal float, about 1.18e-38, and can be held only with fewer
    // bits. Its inverse, 1e40, is above the largest float and becomes infinite.
    light.variables = {PropertyNode::RawText("    * Mass = 1e-40\n")};
    const std::string lightText = Tools::ActorTypeText({light});
    Save(folder, "tiny-mass", join(Bytes(lightText.begin(), lightText.end()), Bytes()));
    // The same mass as a stored float, so it does not depend on how the text is read.
    light.variables = {PropertyNode::Float("Mass", 1e-40f)};
    Save(folder, "tiny-mass-binary", join(Tools::ActorTypeBinary({light}), Bytes()));
    // The smallest normal mass, and one just above it: finite inverses
    // that a frame's force would once take past the floats.
    light.variables = {PropertyNode::Float("Mass", std::numeric_limits<float>::min())};
    Save(folder, "least-normal-mass-binary", join(Tools::ActorTypeBinary({light}), Bytes()));
    // The inverse of 1.2e-38 is about 8.3e37 and still finite, but a force above 4 times that
    // scale takes the product past 3.4e38.
    light.variables = {PropertyNode::RawText("    * Mass = 1.2e-38\n")};
    const std::string leastText = Tools::ActorTypeText({light});
    Save(folder, "least-normal-mass", join(Bytes(leastText.begin(), leastText.end()), Bytes()));

    // Types that name each other, two by two, around the creature: death
    // spawns; a soldier whose death spawns a generator that makes the
    // soldier; weapon slots; a weapon slot and a mount's rider.
    auto named = [](const std::string& name, const std::string& code, std::vector<PropertyNode> keys) {
        // Makes a type from its parts, with health behind the keys in every case, so that each one
        // can die and set off its spawn.
        Tools::ActorTypeDescription type;
        type.name = "$/types/" + name + ".atr";
        type.code = code;
        type.hasVariables = true;
        type.variables = std::move(keys);
        type.variables.push_back(PropertyNode::Float("Health", 10.0f));
        return type;
    };
    auto to = [](const std::string& name) { return "$/types/" + name + ".atr"; };
    // The keys of a certain spawn on death: the other type and a chance of 100.
    auto death = [&](const std::string& other) {
        return std::vector<PropertyNode>{PropertyNode::Text("SpawnActor1", to(other)), PropertyNode::Int("SpawnActor1Chance", 100)};
    };
    // Writes two types and the good graph in text form, so the circles run in a level in which the
    // creatures can walk.
    auto pair = [&](const std::string& name, const Tools::ActorTypeDescription& a, const Tools::ActorTypeDescription& b) {
        const std::string text = Tools::ActorTypeText({a, b});
        Save(folder, name, join(Bytes(text.begin(), text.end()), Bytes(latticeText.begin(), latticeText.end())));
    };
    // Each death makes the other creature, so there is one alive for as long as something kills
    // it.
    pair("cycle-death-spawns", named("dying-a", "EnemyAI", death("dying-b")), named("dying-b", "EnemyAI", death("dying-a")));
    // Here the circle has three steps: the soldier's death makes the generator, the generator
    // makes soldiers, and each of those can make a generator again.
    pair("cycle-soldier-generator", named("drafted", "HumanAI", death("depot")),
         named("depot", "GeneratorObject",
               {PropertyNode::Text("Actor0", to("drafted")), PropertyNode::Text("ActorName0", "recruit"),
                PropertyNode::Int("ActorChance0", 1), PropertyNode::Int("ActorQuantity0", -1),
                PropertyNode::Float("SpawnInterval", 0.5f), PropertyNode::Float("WaitInterval", 0.0f),
                PropertyNode::Int("TotalSpawns", 3), PropertyNode::Int("ActiveSpawns", -1), PropertyNode::Int("TurnOn", 1)}));
    pair("cycle-weapons", named("armed-a", "EnemyAI", {PropertyNode::Text("WeaponName1", to("armed-b"))}),
         named("armed-b", "EnemyAI", {PropertyNode::Text("WeaponName1", to("armed-a"))}));
    // The circle changes its kind on the way: a weapon slot leads to the mount, the mount's rider
    // back to the first.
    pair("cycle-weapon-rider", named("rider", "EnemyAI", {PropertyNode::Text("WeaponName1", to("mount"))}),
         named("mount", "MountAI", {PropertyNode::Text("RiderName", to("rider"))}));
}

void FogKeys(const std::filesystem::path& folder)
{
    // A Deity's settings block: world keys, then the fog's.
    Tools::PropertyTextWriter text;
    // A key of the world's settings stands in front of the fog's, so the fog reader is offered one
    // that is not its own.
    text.Float("fGY", -9.8f);
    text.Int("f_f", 7);
    text.Float("f_t", 0.5f);
    text.Float("f_bd", 10.0f);
    text.Float("f_ed", 110.0f);
    text.Int("f_c", 0x00408020);
    Save(folder, "fog.txt", Text(text.Str()));
    // Small and odd values: a thickness near 0, a colour with all bits set and a negative
    // distance.
    Tools::PropertyTextWriter thin;
    thin.Float("f_t", 0.005f);
    thin.Int("f_c", -1);
    thin.Float("f_ed", -50.0f);
    Save(folder, "fog-thin.txt", Text(thin.Str()));
    // In the signature's type form. f_bd is 200 and f_ed 100, the other way round than in fog.txt
    // with its 10 and 110, so their difference is negative. The colour has every bit but the sign.
    Tools::BinaryPropertyWriter binary;
    binary.Signature('r');
    binary.Int32s("f_f", {-1});
    binary.Floats("f_t", {3.0f});
    binary.Floats("f_bd", {200.0f});
    binary.Floats("f_ed", {100.0f});
    binary.Int32s("f_c", {0x7FFFFFFF});
    Save(folder, "fog.bin", binary.Bytes());
}

void PerformanceFiles(const std::filesystem::path& folder)
{
    using Tools::PerformanceFileWriter;
    using Tools::PerformanceStreamWriter;
    // One switch for each of seven values. The second set has only the first on, so a record can
    // be as short as one value.
    PerformanceStreamWriter::Fields all{true, true, true, true, true, true, true};
    PerformanceStreamWriter::Fields x{true, false, false, false, false, false, false};
    PerformanceStreamWriter stream;
    // The stream starts with an absolute record, as the changes behind it need something to be
    // added to. The last one has a single value, and the zeros passed with it are not written.
    stream.Absolute(all, 1, 2, 3, 0.1f, 0.2f, 0.3f, 4).Delta(all, 5, -5, 1, 10, -10, 90, 2).Delta(x, 100, 0, 0, 0, 0, 0);
    PerformanceFileWriter file;
    // Has every setting that a performance knows, and the stream made above; the order is that of
    // the file.
    file.Add("actor", {PerformanceFileWriter::Float("Start", 0.5f), PerformanceFileWriter::Float("Rate", 2.0f),
                       PerformanceFileWriter::Int("BeginWith", 1), PerformanceFileWriter::Int("EndWith", 1),
                       PerformanceFileWriter::Text("EndMode", "Idle"), PerformanceFileWriter::Int("AbortWith", 2),
                       PerformanceFileWriter::Float("Time", 0.3f)},
             stream.Bytes());
    // A stream of loose bytes instead of records, so the first byte decides what the rest is taken
    // for.
    file.Add("other", {PerformanceFileWriter::Float("Sample", 0.01f)}, PerformanceStreamWriter().Raw({0x21, 0x40, 0xFD, 9, 0x80}).Bytes());
    // A part that is no performance, at the end of the file and behind two good ones.
    file.Foreign("Other", "x");
    Save(folder, "two.pg", file.Bytes());
    // Three bytes of a record, which breaks off before its values are complete.
    Save(folder, "cut-record.pg", PerformanceFileWriter().Add("actor", {}, PerformanceStreamWriter().Raw({0x60, 0, 0}).Bytes()).Bytes());
    Save(folder, "empty.pg", PerformanceFileWriter().Bytes());
    // The size says 2000000000 and the stream has two characters, so room must not be made by the
    // size alone. An unknown key follows.
    Save(folder, "text.pg", Text("* Performance = \"actor\" {\n* Rate = 0.5\n* Size = 2000000000\n* Stream = \"@@\"\n* Bogus = 1\n}\n"));
    // A second, larger "Size" after one over half the cap (it once doubled the storage past it).
    Save(folder, "sizes.pg", Text("* Performance = \"actor\" {\n* Size = 600000\n* Stream = \"@@\"\n* Size = 2000000000\n}\n"));
}

// Shader effects as text: the samples, two about the syntax around the shaders, and a row of
// bodies that are legal in form and extreme in size.
void EffectFiles(const std::filesystem::path& folder)
{
    // The first of each pair is the file's name and the second its text.
    for (const auto& effect : Tools::SampleEffects())
        Save(folder, effect.first, Text(effect.second));
    // The parts of the effect layer the samples leave out.
    Save(folder, "layer.fx",
         Text("float4 gColour = {1, 0.5, -2, 1};\nstatic int kCount = 3;\n"
              "sampler2D gMap : register(s2) = sampler_state { MinFilter = Linear; };\n"
              "struct V { float4 p : POSITION; };\nV F(float3 p : POSITION) { V v; v.p = float4(p, 1); return v; }\n"
              "technique T < string note = \"x\"; > { pass { CullMode = None; ColorOp[1] = Modulate; "
              "MinFilter[0] = Point; AlphaRef = 0x80; VertexShader = compile vs_2_0 F(); PixelShader = NULL; } }\n"));
    // An include asks for a file that is not there; the technique behind it is complete.
    Save(folder, "refused.fx", Text("#include \"other.fx\"\ntechnique T { pass { } }\n"));
    // Bodies that once ran the compiler's stack out or kept a driver busy
    // for minutes: deep brackets, a long sum, a long else-if chain and a
    // huge local array.
    auto effect = [](const std::string& body) {
        // Wraps a body into a whole effect, as the pixel shader's function with the input b. The
        // text around it is the same for all, so what a seed does comes from its body.
        return Text("struct V { float4 p : POSITION; };\nV VS(float3 p : POSITION) { V v; v.p = float4(p, 1); return v; }\n"
                    "float4 PS(float b : TEXCOORD0) : COLOR0 {\n" + body +
                    "\n}\ntechnique T { pass { VertexShader = compile vs_2_0 VS(); "
                    "PixelShader = compile ps_2_0 PS(); } }\n");
    };
    // Five thousand brackets around one name. They are balanced, so the expression is correct and
    // is simply b.
    Save(folder, "deep-brackets.fx", effect("return float4(1, 1, 1, " + std::string(5000, '(') + "b" +
                                            std::string(5000, ')') + ");"));
    // b and 20000 times more of it. A parser that makes a tree of two-sided sums gets one 20000
    // levels deep, although there is no bracket in it.
    std::string sum = "float a = b";
    for (int i = 0; i < 20000; ++i)
        sum += " + b";
    Save(folder, "long-sum.fx", effect(sum + ";\nreturn float4(a, a, a, a);"));
    // Each "else if" is inside the one before it as the language has it, so 3000 in a row nest as
    // deep as they are long.
    std::string chain = "float a = 0;\nif (b < 0) a = 1;";
    for (int i = 0; i < 3000; ++i)
        chain += "\nelse if (b < " + std::to_string(i) + ") a = 2;";
    Save(folder, "else-if-chain.fx", effect(chain + "\nreturn float4(a, a, a, a);"));
    // A row of minus signs, which a parser may take one by one or in pairs.
    Save(folder, "prefixes.fx", effect("return float4(1, 1, 1, " + std::string(5000, '-') + "b);"));
    // A hundred million entries of 16 bytes are 1.6 GB. The index comes from an input, so the
    // array cannot be worked out beforehand.
    Save(folder, "huge-array.fx", effect("float4 a[100000000];\na[int(b)] = b;\nreturn a[int(b * 2)];"));
}

// Material sections: one in which most features are used, one whose counts are at odds with its
// lists, and a cut one.
void MaterialSections(const std::filesystem::path& folder)
{
    Tools::MaterialSectionWriter full;
    full.AddTexturedMaterial("wall.tga", 0, 0, "wall");
    full.AddTexturedMaterial("water.atl", 2, 0x100, "pool_diswater");
    // A stage with its own motion settings and a period below 0. It names texture 7, while two
    // textured materials have been added so far.
    Tools::MaterialSectionWriter::Stage scroll;
    scroll.texture = 7;
    scroll.animKind = 1;
    scroll.wave = 3;
    scroll.periodU = -2.0f;
    Tools::MaterialSectionWriter::Pass pass;
    // AddStage returns the stage's number in the file. Both calls happen in the order written, so
    // the moving stage has the lower one; the -1 at the end names no stage.
    pass.stages = {full.AddStage(scroll), full.AddStage({}), -1};
    pass.effectKey = 0xFAFAFAFAF0F0F0F0ull;
    Tools::MaterialSectionWriter::Material two;
    // AddPass returns the number of the new pass. The material uses that one first and then pass
    // 0, so a pass is shared with what was added before.
    two.passes = {full.AddPass(pass), 0};
    two.flags = 0x81;
    full.AddMaterial(two, "two");
    full.AddEffect(0x1234);
    full.SetAmbientVolume("light.vol");
    Save(folder, "full.msh", full.BuildFile());
    Tools::MaterialSectionWriter wild;
    Tools::MaterialSectionWriter::Pass wide;
    // Six stages in the list, while the count says 900 and the third number cuts what is written.
    // None of the stages 0 to 5 has been added to this writer.
    wide.stages = {0, 1, 2, 3, 4, 5};
    wide.count = 900;
    wide.cut = 3;
    Tools::MaterialSectionWriter::Material many;
    // Five passes and a count of -2: the same contradiction one level higher, with a sign.
    many.passes = {0, 0, 0, 0, 0};
    many.count = -2;
    wild.AddPass(wide);
    // A stage count near the integer limit (its skip was counted in 32 bits).
    Tools::MaterialSectionWriter::Pass huge;
    // Eight stages are given and 2147483647 are claimed. At 4 bytes each that is nearly 8 GiB,
    // which 32 bits cannot express.
    huge.stages = {0, 1, 2, 3, 4, 5, 6, 7};
    huge.count = 0x7FFFFFFF;
    Tools::MaterialSectionWriter::Material hugeOne;
    // Adds the pass as it makes the material's list, so the pass is in the file whether or not the
    // material can be used.
    hugeOne.passes = {wild.AddPass(huge)};
    wild.AddMaterial(many, "m");
    wild.AddMaterial(hugeOne, "h");
    // A texture name of 300 characters beside the short ones of the first file.
    wild.AddTexture(std::string(300, 'n'));
    Save(folder, "wild.msh", wild.BuildFile());
    // Taken from the good section and not from the contradictory one, with 9 bytes less.
    Bytes cut = full.BuildFile();
    cut.resize(cut.size() - 9);
    Save(folder, "cut.msh", cut);
}

// Textures made of several frames: a name, a rate and the frames' files.
void AnimatedTextures(const std::filesystem::path& folder)
{
    Tools::AnimatedTextureWriter fire;
    fire.rate = 12.0f;
    fire.name = "fire";
    fire.frames = {"fire0.dds", "fire1.dds", "fire2.dds", "fire3.dds"};
    Save(folder, "fire.atlx", fire.Build());
    // A copy with the same four frames and a count of 5000, so the names end long before the count
    // does.
    Tools::AnimatedTextureWriter lying = fire;
    lying.count = 5000;
    Save(folder, "lying.atlx", lying.Build());
    // Leaves out the chunk with the data, so the file has its outer form and nothing in it.
    Tools::AnimatedTextureWriter empty;
    empty.omitChunk = true;
    Save(folder, "empty.atlx", empty.Build());
}

// Volumes of light samples in each of their layouts, then sizes that do not fit the samples.
void AmbientVolumes(const std::filesystem::path& folder)
{
    // The layout that the writer has by default, with a base light of three different channels.
    // The two broken seeds further down and the cut one start from it.
    Tools::AmbientVolumeWriter raw;
    raw.ambient = std::vector<float>{0.2f, 0.3f, 0.4f};
    Save(folder, "raw.vol", raw.Build());
    // Another layout with a longer first side, the other sides left as the writer has them.
    Tools::AmbientVolumeWriter block;
    block.kind = 2;
    block.n[0] = 8;
    Save(folder, "block.vol", block.Build());
    Tools::AmbientVolumeWriter tree;
    tree.kind = 3;
    tree.n[0] = tree.n[1] = tree.n[2] = 8;
    Tools::AmbientVolumeWriter::OctreeNode root;
    // The root's eight children are the eight parts of the cube, each a node with default
    // contents. A node has eight children or none.
    root.children.assign(8, Tools::AmbientVolumeWriter::OctreeNode{});
    tree.octree = root;
    Save(folder, "tree.vol", tree.Build());
    // Ten bytes of samples, while the sides still describe the full grid.
    Tools::AmbientVolumeWriter bad = raw;
    bad.samples = Bytes(10, 1);
    Save(folder, "short.vol", bad.Build());
    // Sides whose product is 2 to the 64 (it once passed as an empty grid).
    Tools::AmbientVolumeWriter wrapped = raw;
    // 2 to the 21 twice and 2 to the 22 make 2 to the 64, which is 0 in 64 bits. With no samples
    // in the file, the wrapped product would agree with what is there.
    wrapped.n[0] = wrapped.n[1] = 1 << 21;
    wrapped.n[2] = 1 << 22;
    wrapped.samples = Bytes();
    Save(folder, "wrapped-sides.vol", wrapped.Build());
    // Its chunk table cut: the reader once stopped the game here.
    Bytes cut = raw.Build();
    // Sixteen bytes, so the file's start can be read and its table of chunks is not complete.
    cut.resize(16);
    Save(folder, "cut-table.vol", cut);
}

// A static mesh: a root over two leaves, one with 16- and 32-bit chunks and
// a translucent set, one with a chunk whose stride does not match its type.
Tools::MeshFileWriter StaticMeshSeed()
{
    // Built anew on each call, so the seeds that change the result do not affect one another. It
    // is used for the mesh files and, with other parts beside it, for the resource pools.
    Tools::MeshFileWriter w;
    w.SetTime(5);
    w.Materials().AddMaterial({}, "grass");
    // The four corners of a unit square, each with a matching pair of texture coordinates. All
    // pieces of the mesh use this one list with different indices.
    const std::vector<Tools::MeshFileWriter::Vertex> square{
        {{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{1, 0, 1}, {1, 1}}, {{0, 0, 1}, {0, 1}}};
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    Tools::MeshFileWriter::Geom odd = Tools::MeshFileWriter::TriangleList(1, 2, square, {0, 1, 2});
    // Changed after the vertices were laid out for another type, so the size of a vertex and its
    // type no longer belong together. The piece goes into the second leaf, which leaves the first
    // one good.
    odd.vertexType = 2;
    // The first leaf: the square as two triangles, a second piece of one triangle, and a set of
    // two triangles beside them.
    w.Root().children.push_back(Tools::MeshFileWriter::Leaf(
        lo, hi,
        {Tools::MeshFileWriter::TriangleList(0, 1, square, {0, 1, 2, 0, 2, 3}),
         Tools::MeshFileWriter::TriangleList(-1, 1, square, {0, 2, 3}, true)},
        {Tools::MeshFileWriter::Triangles(0, 3, 2)}));
    w.Root().children.push_back(Tools::MeshFileWriter::Leaf(lo, hi, {odd}));
    return w;
}

// A shorthand for a part of a skinned mesh: the bones it uses and its triangles as a strip, as a
// list or as both. The lists are taken by value and moved, so nothing is copied twice.
Tools::MeshFileWriter::SubChunk SubChunkSeed(std::vector<int16_t> map, std::vector<uint16_t> strip,
                                             std::vector<uint16_t> list)
{
    Tools::MeshFileWriter::SubChunk s;
    s.boneMap = std::move(map);
    s.strip = std::move(strip);
    s.list = std::move(list);
    return s;
}

// A dynamic mesh of three bones and four vertices with two levels of detail.
Tools::MeshFileWriter DynamicMeshSeed()
{
    // A skeleton, its vertices, the full mesh and two coarser versions. The parts refer to each
    // other by number: joints by their order, vertices by theirs, bones through each part's map.
    Tools::MeshFileWriter w;
    w.SetType(2);
    // The first joint has no parent, -1, and each further one hangs on the one before it, which
    // must already be there. The last three numbers are its place, so each is one unit above its
    // parent.
    w.Skeleton().AddJoint(-1, 0, 0, 0);
    w.Skeleton().AddJoint(0, 0, 1, 0);
    w.Skeleton().AddJoint(1, 0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        Tools::MeshFileWriter::SkinnedVertex v;
        v.position[0] = float(i);
        v.bones[1] = 7;
        v.bones[2] = 14;
        // Vertices 1 and 3 have half their weight on the second bone, and vertex 3 another quarter
        // on the third. So some vertices follow one bone, one follows two and one all three, if
        // the rest of the weight is the first bone's.
        v.weights[1] = i % 2 ? 0.5f : 0.0f;
        v.weights[2] = i == 3 ? 0.25f : 0.0f;
        w.AddVertex(v);
    }
    // The full mesh has its bones in a different order (2, 0, 1) and both kinds of triangles,
    // while the coarser ones map them straight.
    w.AddChunk({{SubChunkSeed({2, 0, 1}, {0, 1, 2, 3}, {3, 2, 1})}});
    // Of the two coarser versions this one has a list only and the next a strip only, so both are
    // tried without the other. The first number of each grows from 4 to 9.
    w.AddLod({4.0f, 3, {{{SubChunkSeed({0, 1, 2}, {}, {0, 1, 2})}}}, std::nullopt});
    w.AddLod({9.0f, 3, {{{SubChunkSeed({0, 1, 2}, {1, 2, 3}, {})}}}, std::nullopt});
    w.SetMorph(true);
    return w;
}

void MeshFiles(const std::filesystem::path& folder)
{
    Save(folder, "static.geo", StaticMeshSeed().Build());
    Tools::MeshFileWriter old = StaticMeshSeed();
    // The same mesh with an older version number, so the reader takes its branch for files of that
    // age with contents of the present form.
    old.SetVersion(2.5f);
    Save(folder, "static-old.geo", old.Build());
    Save(folder, "dynamic.geo", DynamicMeshSeed().Build());
    // A type with neither a tree nor a skeleton given to it.
    Tools::MeshFileWriter none;
    none.SetType(3);
    Save(folder, "none.geo", none.Build());
    Tools::MeshFileWriter bad = StaticMeshSeed();
    // One index of a piece with four vertices becomes 9. The others are good, so every index must
    // be compared.
    bad.Root().children[0].geoms[0].indices[1] = 9;
    Save(folder, "bad-index.geo", bad.Build());
    Tools::MeshFileWriter unmapped = DynamicMeshSeed();
    // Adds a part that maps bone 0 alone, while its vertices 0 to 2 also carry weights for other
    // bones.
    unmapped.AddChunk({{SubChunkSeed({0}, {}, {0, 1, 2})}});
    Save(folder, "unmapped.geo", unmapped.Build());
    // Nine bytes are missing at the end of the skinned mesh, after its skeleton and vertices.
    Bytes cut = DynamicMeshSeed().Build();
    cut.resize(cut.size() - 9);
    Save(folder, "cut.geo", cut);
}

// Geometry files with every part, and animation files: one pool parses
// each, the other refuses it.
void ResourcePoolFiles(const std::filesystem::path& folder)
{
    // The static and the skinned mesh go through the same steps. The array's elements give the
    // type in full because a braced list of pairs would not tell the compiler what they are.
    for (const auto& [name, mesh] :
         {std::pair<const char*, Tools::MeshFileWriter>{"static-all.geo", StaticMeshSeed()},
          std::pair<const char*, Tools::MeshFileWriter>{"dynamic-all.geo", DynamicMeshSeed()}}) {
        Tools::IffWriter w;
        // One outer form for all three parts: the mesh, the collision floor and the planes are
        // written into it one after the other, so each reader must find its own part and leave the
        // others.
        w.BeginForm("FILE");
        mesh.Write(w);
        Floor().Write(w);
        Tools::SplitPlanesWriter planes;
        planes.Add({"door", {0, 1, 0, -2.5f}, {1, 2}, {7, 8, 9}, {}, {}, {}});
        planes.Write(w);
        w.EndForm();
        Save(folder, name, w.Build());
    }
    // The mesh as its own writer builds it, so the readers of the other two parts find nothing.
    Save(folder, "mesh-only.geo", StaticMeshSeed().Build());
    Tools::AnimationFileWriter walk = Walk(3, 6);
    Save(folder, "plain.ani", walk.Build(0));
    // Needed before the build with 1, whose packing it describes; the plain file above is built
    // without it.
    walk.SetCed({4, 1, 0.0f, 0.0f, {}, {}});
    Save(folder, "ced.ani", walk.Build(1));
}

// Runs every maker once, in no order that matters: each writes to its own folder, apart from the
// two that share the particle run's. Existing files of the same names are replaced and others are
// left alone, so seeds that are no longer made stay in the folder until someone removes them.
int main(int argc, char** argv)
{
    // Exactly one argument is wanted. Anything else ends with the usage on the error stream and 2,
    // before a file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Need not exist; the folders are made as the first seed of each is saved.
    std::filesystem::path root(argv[1]);
    // The folder's name is the target's, here and below: FuzzTreeFileDirectory.cpp has
    // TreeFileDirectory. A name that differs would leave that target without seeds, and nothing
    // here would notice.
    TreeFiles(root / "TreeFileDirectory");
    BinaryStreams(root / "BinaryProperties");
    Texts(root / "TextProperties");
    ChunkedFiles(root / "Iff");
    AnimPacks(root / "AnimPack");
    AnimationFiles(root / "AnimationFile");
    DdsImages(root / "Dds");
    KeyValueTables(root / "KeyValueTable");
    HistoryTables(root / "HistoryTable");
    TextTables(root / "TextTables");
    RegistryFiles(root / "ConfigSettings");
    InputBindings(root / "InputBindings");
    PadScripts(root / "PadScript");
    StaticGeometries(root / "StaticGeometry");
    SplitPlaneFiles(root / "SplitPlanes");
    Videos(root / "VideoGraph");
    SoundBanks(root / "SoundBank");
    SampleFiles(root / "SampleFile");
    WaveFiles(root / "WaveFile");
    LinkBlocks(root / "LinkBlocks");
    // Makers with a second folder put their largest or slowest seeds there, under the same target
    // name one level further down.
    ActorTypeFiles(root / "ActorTypeFile", root / "large" / "ActorTypeFile");
    InstanceFiles(root / "InstanceFile", root / "large" / "InstanceFile");
    FontFiles(root / "FontFile");
    WidgetScreens(root / "WidgetScreen");
    ImageFiles(root / "ImageFiles");
    FontIndexes(root / "FontIndex");
    PrecacheLists(root / "PrecacheList");
    LevelArchives(root / "LevelArchive", root / "large" / "LevelArchive");
    GameSettingsFiles(root / "GameSettings");
    SaveSlotFiles(root / "SaveSlots");
    ScriptEvents(root / "ScriptEvents", root / "large" / "ScriptEvents");
    Expressions(root / "Expression");
    ParticleFiles(root / "ParticleFiles");
    // The particle run loads what the particle files load.
    ParticleFiles(root / "ParticleRun");
    // Adds to the folder of the call before it. Its one file has a name that the particle files do
    // not use, so nothing is replaced.
    ParticleTrails(root / "ParticleRun");
    SwooshFiles(root / "SwooshFile");
    ParticleFormulas(root / "ParticleFormula");
    PathDataFiles(root / "PathData");
    NavDataFiles(root / "NavData");
    LightKeys(root / "Lights");
    GameActorKeys(root / "GameActorProperties");
    AIRuns(root / "AIRun");
    FogKeys(root / "FogSettings");
    PerformanceFiles(root / "PerformanceFile");
    EffectFiles(root / "EffectFile");
    MaterialSections(root / "MaterialSection");
    AnimatedTextures(root / "AnimatedTexture");
    AmbientVolumes(root / "AmbientVolume");
    MeshFiles(root / "MeshFile");
    // The pools read what the mesh and animation targets read, but get files of their own, as here
    // one file holds several parts.
    ResourcePoolFiles(root / "ResourcePools");
    SaveBuffers(root / "SaveBuffer");
    WeaponTypeFiles(root / "WeaponTypes");
    LoadoutFiles(root / "Loadout");
    WeaponClassFiles(root / "WeaponClasses");
    GameHistories(root / "GameHistory");
    return 0;
}
