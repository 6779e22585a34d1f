/*
 * Follows animation streams from file bytes to sampled frames. Files come from the tools' writer
 * or are put together byte by byte, go through an Iff into a SkeletonStream, and are then sampled
 * by bone and frame. The results are compared with the Walking formula or with numbers worked out
 * by hand. Refused files are checked through the headless log, and packed streams through an
 * AnimationPool that needs a loader installed for the time of the test. The AnimMath tests at the
 * end of the sampling tests need no stream at all.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Resources/AnimPack.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Shared/World/Anim/AnimMath.h"
#include "Shared/World/Anim/AnimTestSupport.h"
#include "Shared/World/Anim/SkeletonStreamLoader.h"
#include "Support/TempDir.h"
#include "tools/AnimPackWriter.h"

using namespace AnimTest;

namespace {

// Rotations agree up to sign.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance, const std::string& what)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations. It is 1 or -1 when they agree, because q and -q turn alike.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(d), 1.0f, tolerance) << what;
}

std::vector<uint8_t> I32s(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        // Low byte first: 258 becomes 02 01 00 00. The shift works on an unsigned value, so -1
        // gives four FF bytes.
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    return out;
}

void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t w;
    // Copies the bits and converts nothing: 1.0f is written as 00 00 80 3F.
    std::memcpy(&w, &v, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(w >> (8 * i)));
}

// The CED "STRM" bytes around hand-made block data.
std::vector<uint8_t> CedStream(int16_t perBlock, int16_t flag, float rotationScale, float translationScale,
                               const std::vector<uint8_t>& data, int32_t size)
{
    // The header takes 16 bytes: two 16-bit fields, two floats and the data size. The size is an
    // argument of its own, so a test can claim a length that the data doesn't have.
    std::vector<uint8_t> out{uint8_t(perBlock), uint8_t(uint16_t(perBlock) >> 8), uint8_t(flag),
                             uint8_t(uint16_t(flag) >> 8)};
    PutF32(out, rotationScale);
    PutF32(out, translationScale);
    auto s = I32s({size});
    out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Each test gets its own Fixture and with it a new memory manager.
class SkeletonStreamTest : public ::testing::Test, public Fixture {};

} // namespace

TEST_F(SkeletonStreamTest, PlainAndCedFilesGiveTheWrittenFrames)
{
    // Eleven frames in blocks of four: the last block holds three.
    Writer w = Walking(3, 11, 30, {0, 2});
    // Type 0 is the plain layout and type 1 the CED one; both must give the same frames from the
    // same writer.
    for (int32_t type : {0, 1}) {
        w.SetCed({4, 1, 0.0f, 0.0f, {}, {}});
        LoadedStream s = Load(w.Build(type));
        ASSERT_TRUE(s.stream) << type << Log();
        EXPECT_EQ(s.stream->GetCompressionType(), type);
        EXPECT_EQ(s.stream->GetBoneCount(), 3);
        EXPECT_EQ(s.stream->GetFrameCount(), 11);
        // The length counts the intervals between frames, so eleven frames make ten steps of 1/30
        // s.
        EXPECT_FLOAT_EQ(s.stream->GetLength(), 10.0f / 30.0f);
        EXPECT_TRUE(s.stream->HasTranslation(2));
        EXPECT_FALSE(s.stream->HasTranslation(1));
        Writer expected = Walking(3, 11, 30, {0, 2});
        for (int32_t f = 0; f < 11; ++f) {
            for (int32_t b = 0; b < 3; ++b) {
                std::string what = "type " + std::to_string(type) + " frame " + std::to_string(f) + " bone " +
                                   std::to_string(b);
                Quaternion q;
                s.stream->GetRotation(b, f, q);
                float k = 1.0f / std::sqrt(3.0f);
                ExpectSameRotation(q, ToQuaternion(AxisAngle(k, k, -k, 0.1f * float(f + 1) * float(b + 1))), 2e-4f,
                                   what);
                Vec3 t;
                s.stream->GetTranslation(b, f, t);
                if (b == 1) {
                    EXPECT_EQ(t.x, 0.0f) << what;  // a bone without translation
                    EXPECT_EQ(t.z, 0.0f) << what;
                } else {
                    EXPECT_NEAR(t.x, float(f), 1e-3f) << what;
                    EXPECT_NEAR(t.y, 2.0f - float(f), 1e-3f) << what;
                    EXPECT_NEAR(t.z, 0.5f * float(b), 1e-3f) << what;
                }
            }
        }
        // The array from GetRotations is scratch memory, so it is read before PopMark gives the
        // memory back.
        FrameScratch::PushMark();
        const Quaternion* all = s.stream->GetRotations(7);
        ASSERT_NE(all, nullptr);
        Quaternion one;
        s.stream->GetRotation(2, 7, one);
        // The array holds one rotation per bone for the frame, and its third element has to match
        // the single lookup of bone 2 exactly.
        EXPECT_EQ(all[2].x, one.x);
        FrameScratch::PopMark();
    }
}

TEST_F(SkeletonStreamTest, CedChannelCodingsDecodeAlike)
{
    // Runs of every length change width mid-channel; the velocity carries on.
    Writer w = Walking(2, 9, 24, {0, 1});
    // Four run lengths without the fixed flag and one entry with it. The coding changes only how
    // the bits are laid out, so the frames have to agree.
    const Tools::CedChannelOptions codings[] = {{0, false}, {1, false}, {2, false}, {3, false}, {0, true}};
    for (const auto& coding : codings) {
        Writer::CedOptions options;
        // All nine frames share one block, so each channel is decoded in one pass without a new
        // start value.
        options.framesPerBlock = 9;
        options.channels = coding;
        w.SetCed(options);
        LoadedStream s = Load(w.Build(1));
        ASSERT_TRUE(s.stream) << coding.runLength << Log();
        for (int32_t f = 0; f < 9; ++f) {
            Vec3 t;
            s.stream->GetTranslation(1, f, t);
            EXPECT_NEAR(t.y, 2.0f - float(f), 1e-3f) << coding.runLength << " " << coding.fixed << " frame " << f;
        }
    }
}

TEST_F(SkeletonStreamTest, HandAssembledBlockDecodes)
{
    // One bone with translation only, three frames in one block:
    // x: start 100, a width-3 run {+2, -1}, then a width-2 run {0}: 102 103 104;
    // y: look-ahead 0, fixed 16-bit differences {1, 1, -2}: 6 8 8;
    // z: a width-1 run {0}, then a run of width 0 ends the channel: 7 7 7.
    Tools::CedBitWriter bits;
    // Each channel begins with a 16-bit start value, then a 4-bit width. The codes that follow
    // change the velocity, not the position: from 100, +2 gives velocity 2 and 102, then -1 gives
    // velocity 1 and 103.
    bits.Write(100, 16);
    bits.Write(3, 4);
    bits.Write(2, 3);
    // Codes are a sign bit over a magnitude, so 101 is -1. The code 100 would be minus zero and
    // marks the end of the run instead; with width 2 that is 10, and with width 1 it is 1.
    bits.Write(0b101, 3);
    bits.Write(0b100, 3);
    bits.Write(2, 4);
    bits.Write(0, 2);
    bits.Write(0b10, 2);
    bits.Write(5, 16);
    // A width of 0 straight after the start value selects the fixed 16-bit form. From 5 the
    // velocity goes 1, 2, 0, which gives 6, 8, 8.
    bits.Write(0, 4);
    bits.Write(1, 16);
    bits.Write(1, 16);
    bits.Write(uint16_t(-2), 16);
    bits.Write(7, 16);
    bits.Write(1, 4);
    bits.Write(0, 1);
    bits.Write(1, 1);
    // After a run, a width of 0 ends the channel instead. The velocity is 0 by then, so the frames
    // left over stay at 7.
    bits.Write(0, 4);
    std::vector<uint8_t> data = bits.Bytes();

    Writer w(1, 10);
    w.SetTranslated(0, true);
    // The last list says for each bone whether it has a rotation channel. Bone 0 has none, so the
    // block begins with the translation's x.
    w.SetCed({3, 1, 0, 0, {}, {false}});
    for (int i = 0; i < 3; ++i)
        w.AddFrame(w.EmptyFrame());
    // The chunk gives a count and then the offsets. One block needs two of them, its start and its
    // end.
    w.ReplaceChunk("BKBY", I32s({2, 0, int32_t(data.size())}));
    w.ReplaceChunk("STRM", CedStream(3, 1, 1.0f, 0.5f, data, int32_t(data.size())));
    LoadedStream s = Load(w.Build(1));
    ASSERT_TRUE(s.stream) << Log();
    const float expected[3][3] = {{102, 6, 7}, {103, 8, 7}, {104, 8, 7}};
    for (int32_t f = 0; f < 3; ++f) {
        Vec3 t;
        s.stream->GetTranslation(0, f, t);
        // The stream's translation scale of 0.5 applies to the decoded integers, so 102 comes out
        // as 51.
        EXPECT_EQ(t.x, expected[f][0] * 0.5f) << f;
        EXPECT_EQ(t.y, expected[f][1] * 0.5f) << f;
        EXPECT_EQ(t.z, expected[f][2] * 0.5f) << f;
        Quaternion q;
        s.stream->GetRotation(0, f, q);  // no rotation channel: identity
        EXPECT_EQ(q.w, 1.0f);
    }

    // The block cut inside x's second code: its one bit left reads 1 and the
    // missing bits 0 (d = +1), and decoding ends with the block.
    w.ReplaceChunk("BKBY", I32s({2, 0, 3}));
    w.ReplaceChunk("STRM", CedStream(3, 1, 1.0f, 1.0f, data, int32_t(data.size())));
    LoadedStream cut = Load(w.Build(1));
    ASSERT_TRUE(cut.stream) << Log();
    Vec3 t;
    // Three bytes are 24 bits: 16 for the start, 4 for the width and 3 for the first code leave
    // one. The first code gives 102; the cut one raises the velocity to 3 and gives 105. Frame 2
    // has no code left and keeps 105 instead of going on to 108.
    cut.stream->GetTranslation(0, 2, t);
    EXPECT_EQ(t.x, 105.0f);
}

TEST_F(SkeletonStreamTest, RotationCodesNameAndSignTheDroppedComponent)
{
    // Code 7: w dropped and negative; code 1: y dropped, x, z and w kept.
    Tools::CedBitWriter bits;
    // The codes of both frames come first, three bits each, and the three kept channels follow
    // them.
    bits.Write(7, 3);
    bits.Write(1, 3);
    // One row for each kept channel, one column for each frame. Frame 0 keeps x, y, z as 0, 16384,
    // 0; frame 1 keeps x, z, w as 0, 0, 16384.
    const int16_t kept[3][2] = {{0, 0}, {16384, 0}, {0, 16384}};
    for (const auto& channel : kept) {
        // Start value, width 0 for the fixed form, then one velocity change per frame. The row
        // {16384, 0} is written as 16384, 0, 0 and -16384, the last one wrapped to 16 bits.
        bits.Write(uint16_t(channel[0]), 16);
        bits.Write(0, 4);
        bits.Write(0, 16);
        bits.Write(uint16_t(channel[1] - channel[0]), 16);
    }
    Writer w(1, 10);
    w.SetCed({2, 1, 0, 0, {}, {}});
    w.AddFrame(w.EmptyFrame());
    w.AddFrame(w.EmptyFrame());
    auto data = bits.Bytes();
    w.ReplaceChunk("BKBY", I32s({2, 0, int32_t(data.size())}));
    // The rotation scale is 1/32768, so 16384 decodes to 0.5.
    w.ReplaceChunk("STRM", CedStream(2, 1, 1.0f / 16384.0f / 2.0f, 1.0f, data, int32_t(data.size())));
    LoadedStream s = Load(w.Build(1));
    ASSERT_TRUE(s.stream) << Log();
    Quaternion q;
    s.stream->GetRotation(0, 0, q);
    EXPECT_FLOAT_EQ(q.y, 0.5f);
    // The dropped component is rebuilt from the unit length: 1 - 0.5 * 0.5 leaves 0.75, and the
    // code's sign makes the root negative here and positive for y in frame 1.
    EXPECT_NEAR(q.w, -std::sqrt(0.75f), 1e-4f);
    s.stream->GetRotation(0, 1, q);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_NEAR(q.y, std::sqrt(0.75f), 1e-4f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(q.w, 0.5f);
}

TEST_F(SkeletonStreamTest, CacheKeepsFourFramesAndEvictsTheLeastRecentlyUsed)
{
    Writer w = Walking(2, 8, 10, {});
    w.SetCed({8, 1, 0, 0, {}, {}});
    LoadedStream s = Load(w.Build(1));
    ASSERT_TRUE(s.stream) << Log();
    Quaternion q;
    // The first four lookups miss and fill the cache. The two repeats of frame 0 hit and make it
    // the most recent, which leaves frame 1 as the oldest.
    for (int32_t f : {0, 1, 2, 3, 0, 0})
        s.stream->GetRotation(0, f, q);
    EXPECT_EQ(s.stream->GetCacheMissCount(), 4);
    EXPECT_EQ(s.stream->GetCacheEntriesInUse(), 4);
    s.stream->GetRotation(1, 4, q);  // frame 1 is the least recently used
    EXPECT_EQ(s.stream->GetCacheMissCount(), 5);
    EXPECT_EQ(s.stream->GetCachedFrame(0), 0);
    // The new frame takes over the slot of the one it evicts; the other slots don't move.
    EXPECT_EQ(s.stream->GetCachedFrame(1), 4);
    EXPECT_EQ(s.stream->GetCachedFrame(2), 2);
    EXPECT_EQ(s.stream->GetCachedFrame(3), 3);
    Quaternion again;
    // A cached frame serves all bones: frame 2 was decoded for bone 0, and bone 1 now reads it
    // without a miss.
    s.stream->GetRotation(1, 2, again);
    EXPECT_EQ(s.stream->GetCacheMissCount(), 5);
    Writer plain = Walking(2, 8, 10, {});
    float k = 1.0f / std::sqrt(3.0f);
    ExpectSameRotation(q, ToQuaternion(AxisAngle(k, k, -k, 0.1f * 5 * 2)), 2e-4f, "frame 4 after eviction");
}

TEST_F(SkeletonStreamTest, StepFollowsThePlayModes)
{
    // Eleven frames at 10 per second: length 1 s.
    LoadedStream s = Load(Walking(1, 11, 10, {}).Build(0));
    ASSERT_TRUE(s.stream);
    struct Case {
        int32_t mode;
        float time, dt, speed;
        int32_t result;
        float timeAfter;
        int16_t frame;
    };
    // Mode 0 wraps: 0.9 + 0.25 = 1.15 becomes 0.15 with result 1. Mode 1 plays once: 0.5 + 0.25 *
    // 2 reaches 1.0, stops one frame interval early at 0.9 and reports 3. Mode 2 runs backward and
    // wraps: 0.1 - 0.25 becomes 0.85 with result 2. Mode 3 runs backward and stops at 0 with
    // result 4. Mode 5 leaves the time alone.
    const Case cases[] = {
        {0, 0.5f, 0.25f, 1.0f, 0, 0.75f, 7},
        {0, 0.9f, 0.25f, 1.0f, 1, 0.15f, 1},
        {0, 0.5f, 2.25f, 1.0f, 1, 0.75f, 7},
        {1, 0.5f, 0.25f, 2.0f, 3, 0.9f, 9},
        {1, 0.5f, 0.3f, 1.0f, 0, 0.8f, 8},
        {2, 0.1f, 0.25f, 1.0f, 2, 0.85f, 8},
        {3, 0.1f, 0.25f, 1.0f, 4, 0.0f, 0},
        {3, 0.5f, 0.25f, 1.0f, 0, 0.25f, 2},
        {5, 0.5f, 0.25f, 1.0f, 0, 0.5f, 5},
    };
    for (const Case& c : cases) {
        AnimState state;
        state.playMode = c.mode;
        state.time = c.time;
        state.speed = c.speed;
        EXPECT_EQ(s.stream->Step(state, c.dt), c.result) << c.mode << " " << c.time;
        EXPECT_NEAR(state.time, c.timeAfter, 1e-5f) << c.mode << " " << c.time;
        // The frame is the time in frames with the fraction cut off: 0.75 s at 10 per second is
        // 7.5, so frame 7, next frame 8 and fraction 0.5.
        EXPECT_EQ(state.frame, c.frame) << c.mode << " " << c.time;
        EXPECT_EQ(state.nextFrame, c.frame + 1) << c.mode << " " << c.time;
        EXPECT_NEAR(state.fraction, 10.0f * state.time - float(c.frame), 1e-4f) << c.mode << " " << c.time;
    }

    // One frame: always frame 0, fraction 0, nothing to report.
    LoadedStream one = Load(Walking(1, 1, 10, {}).Build(0));
    ASSERT_TRUE(one.stream);
    AnimState state;
    state.time = 3.0f;
    EXPECT_EQ(one.stream->Step(state, 5.0f), 0);
    EXPECT_EQ(state.frame, 0);
    EXPECT_EQ(state.nextFrame, 0);
    EXPECT_EQ(state.fraction, 0.0f);

    // Once forward over one frame interval stops at 0 on the first step.
    LoadedStream two = Load(Walking(1, 2, 10, {}).Build(0));
    ASSERT_TRUE(two.stream);
    AnimState once;
    // Two frames at 10 per second last 0.1 s, and one interval before that end is 0. So even a
    // step of 0.01 is past the stopping point.
    once.playMode = 1;
    EXPECT_EQ(two.stream->Step(once, 0.01f), 3);
    EXPECT_EQ(once.time, 0.0f);

    // A huge step still ends.
    AnimState far;
    // A float of 1e30 doesn't change when 1 is subtracted, so wrapping by taking off one length at
    // a time would never finish.
    EXPECT_EQ(s.stream->Step(far, 1e30f), 1);
    EXPECT_LT(far.time, 1.0f);
}

TEST_F(SkeletonStreamTest, BadFilesAreRefusedWithALine)
{
    struct Case {
        const char* what;
        int32_t type;
        const char* tag;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    Writer base = Walking(2, 5, 10, {1});
    base.SetCed({4, 1, 0, 0, {}, {}});
    std::vector<uint8_t> strm = base.StreamData(1);
    // The first 16 bytes are the CED header; size counts only the block data after them.
    int32_t size = int32_t(strm.size()) - 16;
    std::vector<uint8_t> data(strm.begin() + 16, strm.end());
    // Each row swaps one chunk of a good file and gives a piece of the expected log line. Forty
    // plain bytes are too few, since two bones over five frames need 80 for the rotations alone.
    // One DOF byte can't describe two bones in a plain file. The offsets 0 and size make a single
    // block of four frames, one short of the five.
    const Case cases[] = {
        {"frame rate 0", 0, "HDR", I32s({2, 0, 5, 0, 0}), "frame rate below 1"},
        {"no frames", 0, "HDR", I32s({2, 0, 0, 10, 0}), "frame count"},
        {"short header", 0, "HDR", I32s({2, 0, 5}), "\"HDR\" is short"},
        {"short plain data", 0, "STRM", std::vector<uint8_t>(40, 0), "\"STRM\" does not hold"},
        {"short DOF", 0, "DOF", {4}, "\"DOF\" is shorter"},
        {"no STRM", 0, "-STRM", {}, "no \"STRM\""},
        {"too many offsets", 1, "BKBY", I32s({9000}), "compressedBlockByteIndexSize"},
        {"decreasing offsets", 1, "BKBY", I32s({3, 0, 2, 1}), "offsets decrease"},
        {"offset past the data", 1, "BKBY", I32s({3, 0, 1, size + 1}), "offsets decrease or leave"},
        {"blocks short of the frames", 1, "BKBY", I32s({2, 0, size}), "do not cover"},
        {"compressed flag 0", 1, "STRM", CedStream(4, 0, 1, 1, data, size), "compressed flag is 0"},
        {"rotation scale 0", 1, "STRM", CedStream(4, 1, 0, 1, data, size), "rotation scale for (bad.ani)"},
        {"translation scale -1", 1, "STRM", CedStream(4, 1, 1, -1, data, size), "translation scale for"},
        {"data size -1", 1, "STRM", CedStream(4, 1, 1, 1, data, -1), "compressed data size in CED"},
        {"size beyond the chunk", 1, "STRM", CedStream(4, 1, 1, 1, data, size + 1), "\"STRM\" does not hold"},
        {"no frames per block", 1, "STRM", CedStream(0, 1, 1, 1, data, size), "frames per block"},
    };
    for (const Case& c : cases) {
        // A copy for each case, so that a replaced chunk doesn't carry over into the next one.
        Writer w = base;
        // A leading minus in the tag means that the chunk is left out instead of replaced.
        if (c.tag[0] == '-')
            w.OmitChunk(c.tag + 1);
        else
            w.ReplaceChunk(c.tag, c.bytes);
        // Empties the log so that the line found below comes from this case.
        headless->ClearStdout();
        LoadedStream s = Load(w.Build(c.type), "bad.ani");
        EXPECT_FALSE(s.stream) << c.what;
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.what << ": " << Log();
        EXPECT_NE(Log().find("bad.ani"), std::string::npos) << c.what;
    }
    Writer unknown = base;
    // The last header field is the compression type, and 2 is neither plain nor CED.
    unknown.ReplaceChunk("HDR", I32s({2, 0, 5, 10, 2}));
    EXPECT_FALSE(Load(unknown.Build(0)).stream);
}

TEST_F(SkeletonStreamTest, PackedStreamsSampleInPlace)
{
    SkeletonStreamLoader loader(&manager);
    // The pool makes its streams through the installed service, which is global. The inner block
    // below ends the pool before the service is taken out again, and the loader outlives both.
    SkeletonStreamServices::Install(&loader);
    Writer walk = Walking(3, 6, 15, {0});
    walk.SetCed({4, 1, 0, 0, {}, {}});
    Tools::AnimPackWriter pack;
    // A pack member is a header image and its stream data, kept apart. The plain form goes in
    // first and the CED form second, so the stream index is also the compression type below.
    pack.Add("anims\\walk.ani", walk.HeaderImage(0), walk.StreamData(0));
    pack.Add("anims\\run.ani", walk.HeaderImage(1), walk.StreamData(1));
    TestSupport::TempDir dir;
    std::string path = dir.Write("hero.pak", pack.Build());
    {
        AnimationPool pool(&manager, nullptr, 4);
        AnimPack* loaded = pool.AcquirePack(path.c_str(), 0);
        ASSERT_NE(loaded, nullptr) << Log();
        ASSERT_EQ(loaded->GetStreamCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            SkeletonStream* s = loaded->GetStream(i);
            EXPECT_EQ(s->GetCompressionType(), i);
            Vec3 t;
            s->GetTranslation(0, 5, t);
            // Frame 5 has y = 2 - 5 = -3.
            EXPECT_NEAR(t.y, -3.0f, 1e-3f) << i;
            Quaternion q;
            s->GetRotation(2, 5, q);
            float k = 1.0f / std::sqrt(3.0f);
            ExpectSameRotation(q, ToQuaternion(AxisAngle(k, k, -k, 0.1f * 6 * 3)), 2e-4f, "packed");
        }
        pool.ReleasePack(loaded);

        // Data cut short of the second member's: the pack is refused.
        Tools::AnimPackWriter cut;
        std::vector<uint8_t> shortData = walk.StreamData(1);
        // Two bytes less than the header calls for are enough to have the whole pack refused, not
        // just the member.
        shortData.resize(shortData.size() - 2);
        cut.Add("anims\\run.ani", walk.HeaderImage(1), shortData);
        EXPECT_EQ(pool.AcquirePack(dir.Write("cut.pak", cut.Build()).c_str(), 0), nullptr);
    }
    SkeletonStreamServices::Install(nullptr);
}

// A member taken by hand: its header image opened from the block alone, its
// stream data attached without a size; the bytes taken are the member's.
TEST_F(SkeletonStreamTest, AMemberAttachesWithoutItsSize)
{
    Writer walk = Walking(3, 6, 15, {0});
    walk.SetCed({4, 1, 0, 0, {}, {}});
    for (int32_t type : {0, 1}) {
        std::vector<uint8_t> header = walk.HeaderImage(type);
        std::vector<uint8_t> data = walk.StreamData(type);
        SkeletonStream s(&manager);
        Iff image;
        // No size is passed: the length has to come from the image itself.
        ASSERT_EQ(image.openMemory("AnimPAK", header.data()), 1);
        ASSERT_EQ(s.ReadHeader(image), 1) << Log();
        // The return value is the number of bytes used, worked out from the header and the data,
        // so it must equal the size the stream was never told.
        EXPECT_EQ(s.AttachPacked(data.data()), int32_t(data.size())) << type;
        Vec3 t;
        s.GetTranslation(0, 5, t);
        EXPECT_NEAR(t.y, -3.0f, 1e-3f) << type;
    }
}

TEST(AnimMath, NlerpTakesTheShorterWayAndStaysUnit)
{
    Quaternion a{0, 0, 0, 1};
    Quaternion b = Quaternion::FromAxisAngle({0, 1, 0}, 1.2f);
    // The same rotation as b with every sign turned.
    Quaternion negated{-b.x, -b.y, -b.z, -b.w};
    for (const Quaternion& to : {b, negated}) {
        Quaternion r;
        QuaternionNlerp(r, a, to, 0.5f);
        // Halfway is a turn of 0.6 radians, and cos(0.3) is about 0.955. Without the sign change,
        // blending toward the negated b would give a negative y and a w far below 0.9.
        EXPECT_GT(r.w, 0.9f);
        EXPECT_GT(r.y, 0.0f);  // toward +y, whichever sign b was given
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 2e-3f);
        QuaternionNlerp(r, a, to, 1.0f);
        // At the far end the result has b's signs even when the negated form was passed in.
        EXPECT_NEAR(r.y, b.y, 2e-3f);
    }
}

TEST(AnimMath, LogAndExpInvertEachOther)
{
    Quaternion q = Quaternion::FromAxisAngle({0.6f, 0.0f, 0.8f}, 1.0f);
    Quaternion v, back;
    QuaternionLog(v, q);
    // The log is the axis times half the angle: 0.6 * 0.5 = 0.3 for x, with w set to 0.
    EXPECT_NEAR(v.x, 0.6f * 0.5f, 2e-4f);
    EXPECT_EQ(v.w, 0.0f);
    QuaternionExp(back, v);
    EXPECT_NEAR(back.x, q.x, 2e-4f);
    EXPECT_NEAR(back.w, q.w, 2e-4f);
    Quaternion identity{0, 0, 0, 1};
    // The identity has no axis and a sine of 0, so the log must give zeros and the exp must lead
    // back to w = 1.
    QuaternionLog(v, identity);
    EXPECT_EQ(v.x, 0.0f);
    QuaternionExp(back, v);
    EXPECT_NEAR(back.w, 1.0f, 2e-4f);  // the engine's cosine
}

TEST(AnimMath, RotationOfAMatrixComesBackForEveryLargestComponent)
{
    const Quaternion cases[] = {
        Quaternion::FromAxisAngle({0, 0, 1}, 0.3f),   // w largest
        Quaternion::FromAxisAngle({1, 0, 0}, 3.0f),   // x
        Quaternion::FromAxisAngle({0, 1, 0}, -3.0f),  // y, w negative before the flip
        Quaternion::FromAxisAngle({0, 0.6f, 0.8f}, 2.9f),  // z
    };
    // A conversion from a matrix divides by the largest component, so each case makes a different
    // one the largest. The turn of -3 about y has y near -0.997 and w near 0.07.
    for (const Quaternion& q : cases) {
        Matrix m;
        q.ToMatrix(m);
        Quaternion back;
        back.SetFromMatrix(m);
        EXPECT_GE(back.w, 0.0f);
        // SetFromMatrix answers with w at or above 0, so the expected values are negated when q
        // itself has a negative w.
        float sign = q.w < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x, sign * q.x, 2e-4f);
        EXPECT_NEAR(back.y, sign * q.y, 2e-4f);
        EXPECT_NEAR(back.z, sign * q.z, 2e-4f);
        EXPECT_NEAR(back.w, sign * q.w, 2e-4f);
    }
}

namespace {

// Little-endian fields put together by hand, as a file's layout gives them.
struct LayoutBytes {
    std::vector<uint8_t> b;
    LayoutBytes& U8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    LayoutBytes& I16(int16_t v)
    {
        return U8(uint8_t(v)).U8(uint8_t(uint16_t(v) >> 8));
    }
    LayoutBytes& I32(int32_t v)
    {
        // The low half goes first, and each half is written low byte first: 65538 becomes 02 00 01
        // 00.
        return I16(int16_t(uint32_t(v))).I16(int16_t(uint32_t(v) >> 16));
    }
    LayoutBytes& F32(float v)
    {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        return I32(int32_t(w));
    }
};

// Doesn't check the length: four bytes must follow the offset. The caller below asserts at least
// 16 bytes before it reads at 12.
uint32_t LoadI32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> ChunkOf(const std::vector<uint8_t>& file, const char* tag)
{
    Iff iff;
    std::vector<uint8_t> out;
    // A missing chunk gives one marker byte, so a comparison with the expected bytes fails and an
    // absent chunk isn't taken for an empty one.
    if (!iff.openMemory("f", file.data(), file.size()) || !iff.seekForm("ANIM", 0) || !iff.seekFirstChunk(tag, 0))
        return {std::uint8_t(0xEE)};
    out.resize(size_t(iff.chunkLength()));
    if (!out.empty())
        iff.readBytes(out.data(), int32_t(out.size()));
    return out;
}

} // namespace

TEST_F(SkeletonStreamTest, TheLayoutFieldByField)
{
    // Plain: three bones, two frames at 5 a second; bones 1 and 2 move.
    // Rotations frame-major, translations bone-major after them.
    auto q = [](int32_t f, int32_t b, int32_t c) { return int16_t((f * 3 + b) * 1000 + c * 100 - 9000); };
    // Bone, frame and component each change the number, so a mixed-up index shows as a wrong
    // value: t(2, 1, 2) is 21.5. Quarters are exact in a float, which lets the translations be
    // compared without a tolerance.
    auto t = [](int32_t b, int32_t f, int32_t c) { return float(b * 10 + f) + 0.25f * float(c); };
    LayoutBytes hdr, dof, strm;
    hdr.I32(3).F32(99.0f).I32(2).I32(5).I32(0);  // the float is not used
    // The plain layout has one byte per bone, where 2 stands for rotation and 4 for translation.
    // Bone 2 has only the 4, yet the stream data still holds rotations for all three bones.
    dof.U8(0x02).U8(0x06).U8(0x04);
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t b = 0; b < 3; ++b)
            for (int32_t c = 0; c < 4; ++c)
                strm.I16(q(f, b, c));
    // Bone 0 has no translation flag and takes no room here; the data goes straight from the
    // rotations to bone 1.
    for (int32_t b = 1; b < 3; ++b)
        for (int32_t f = 0; f < 2; ++f)
            for (int32_t c = 0; c < 3; ++c)
                strm.F32(t(b, f, c));
    Tools::IffWriter plain;
    plain.BeginForm("ANIM");
    plain.Chunk("TYPE", {9});
    plain.Chunk("VERS", LayoutBytes().I32(77).b);
    plain.Chunk("HDR", hdr.b);
    plain.Chunk("DOF", dof.b);
    plain.Chunk("STRM", strm.b);
    plain.EndForm();
    LoadedStream s = Load(plain.Build());
    ASSERT_TRUE(s.stream) << Log();
    EXPECT_EQ(s.stream->GetBoneCount(), 3);
    EXPECT_EQ(s.stream->GetFrameCount(), 2);
    EXPECT_EQ(s.stream->GetFrameRate(), 5);
    EXPECT_EQ(s.stream->GetCompressionType(), 0);
    EXPECT_FLOAT_EQ(s.stream->GetLength(), 0.2f);
    EXPECT_EQ(s.stream->GetTranslatedBoneCount(), 2);
    EXPECT_EQ(s.stream->GetChannelFlags(1), 6);
    EXPECT_FALSE(s.stream->HasTranslation(0));
    EXPECT_TRUE(s.stream->HasTranslation(2));
    for (int32_t f = 0; f < 2; ++f) {
        for (int32_t b = 0; b < 3; ++b) {
            Quaternion r;
            s.stream->GetRotation(b, f, r);
            // Plain components are just divided by 32767 and not normalised, so these values come
            // back although they don't form a unit quaternion.
            EXPECT_FLOAT_EQ(r.x, float(q(f, b, 0)) / 32767.0f) << f << " " << b;
            EXPECT_FLOAT_EQ(r.y, float(q(f, b, 1)) / 32767.0f) << f << " " << b;
            EXPECT_FLOAT_EQ(r.z, float(q(f, b, 2)) / 32767.0f) << f << " " << b;
            EXPECT_FLOAT_EQ(r.w, float(q(f, b, 3)) / 32767.0f) << f << " " << b;
            if (b == 0)
                continue;
            Vec3 v;
            s.stream->GetTranslation(b, f, v);
            EXPECT_EQ(v.x, t(b, f, 0)) << f << " " << b;
            EXPECT_EQ(v.y, t(b, f, 1)) << f << " " << b;
            EXPECT_EQ(v.z, t(b, f, 2)) << f << " " << b;
        }
    }

    // Bytes past the frames (or past the CED data) are not read.
    for (int32_t type : {0, 1}) {
        Writer longer = Walking(2, 5, 10, {1});
        longer.SetCed({4, 1, 0, 0, {}, {}});
        std::vector<uint8_t> data = longer.StreamData(type);
        data.insert(data.end(), {1, 2, 3, 4});
        longer.ReplaceChunk("STRM", data);
        LoadedStream l = Load(longer.Build(type));
        ASSERT_TRUE(l.stream) << type << Log();
        Vec3 v;
        l.stream->GetTranslation(1, 4, v);
        EXPECT_NEAR(v.x, 4.0f, 1e-3f) << type;
    }

    // CED header: three bits a bone from the first byte's low bit up, so
    // bone 2 (rotation and translation) straddles the two bytes.
    Tools::IffWriter ced;
    ced.BeginForm("ANIM");
    ced.Chunk("HDR", LayoutBytes().I32(3).F32(0).I32(4).I32(10).I32(1).b);
    // Packed from the low bit up, the flags 2, 4 and 6 give 2 + 4 * 8 + 6 * 64 = 418, or 0x1A2.
    // The low byte A2 holds two of bone 2's bits and the next byte the third.
    ced.Chunk("DOF", {0xA2, 0x01});
    ced.Chunk("BKBY", LayoutBytes().I32(2).I32(0).I32(0).b);
    ced.EndForm();
    std::vector<uint8_t> cedFile = ced.Build();
    Iff iff;
    ASSERT_EQ(iff.openMemory("ced.ani", cedFile.data(), cedFile.size()), 1);
    SkeletonStream header(&manager);
    // Only the header is read, so the file needs no STRM chunk.
    ASSERT_EQ(header.ReadHeader(iff), 1) << Log();
    EXPECT_EQ(header.GetCompressionType(), 1);
    EXPECT_EQ(header.GetChannelFlags(0), 2);
    EXPECT_EQ(header.GetChannelFlags(1), 4);
    EXPECT_EQ(header.GetChannelFlags(2), 6);
    EXPECT_FLOAT_EQ(header.GetLength(), 0.3f);

    // The writer's chunks for a small input, field by field.
    Writer w(2, 4);
    w.SetTranslated(1, true);
    Writer::Frame frame = w.EmptyFrame();
    frame.rotations = {{1000 / 32767.0f, -2000 / 32767.0f, 3000 / 32767.0f, 1.0f}, {0, 0, -1.0f, 0}};
    // Bone 0 isn't marked as translated, so its nines must not turn up in the written data.
    frame.translations = {{9, 9, 9}, {1.5f, -2.0f, 3.25f}};
    w.AddFrame(frame);
    frame.translations[1] = {4, 5, 6};
    w.AddFrame(frame);
    std::vector<uint8_t> file = w.Build(0);
    // The float is the length in seconds, one interval at 4 frames per second. The loader took no
    // notice of the 99 in this place above.
    EXPECT_EQ(ChunkOf(file, "HDR"), LayoutBytes().I32(2).F32(0.25f).I32(2).I32(4).I32(0).b);
    EXPECT_EQ(ChunkOf(file, "DOF"), (std::vector<uint8_t>{0x02, 0x06}));
    LayoutBytes expected;
    // Components are written as value * 32767, so 1.0 becomes 32767 and -1.0 becomes -32767. Only
    // a translation changed between the two frames, hence the same rotations twice.
    for (int f = 0; f < 2; ++f)
        expected.I16(1000).I16(-2000).I16(3000).I16(32767).I16(0).I16(0).I16(-32767).I16(0);
    expected.F32(1.5f).F32(-2.0f).F32(3.25f).F32(4).F32(5).F32(6);
    EXPECT_EQ(ChunkOf(file, "STRM"), expected.b);
    // Blocks of eight hold both frames in one block, and bone 1 is written without a rotation
    // channel.
    w.SetCed({8, 1, 0, 0, {}, {true, false}});
    std::vector<uint8_t> packed = w.Build(1);
    EXPECT_EQ(ChunkOf(packed, "DOF"), (std::vector<uint8_t>{0x22}));  // bone 0: 2, bone 1: 4
    std::vector<uint8_t> stream = ChunkOf(packed, "STRM");
    std::vector<uint8_t> bkby = ChunkOf(packed, "BKBY");
    ASSERT_GE(stream.size(), 16u);
    ASSERT_EQ(bkby.size(), 12u);
    // The data size follows two 16-bit fields and two floats, so it sits at byte 12.
    int32_t size = int32_t(LoadI32(stream, 12));
    EXPECT_EQ(LayoutBytes().I16(8).I16(1).b, std::vector<uint8_t>(stream.begin(), stream.begin() + 4));
    EXPECT_EQ(stream.size(), 16u + size_t(size));
    // Two offsets for one block: it starts at 0 and ends where the data ends.
    EXPECT_EQ(bkby, LayoutBytes().I32(2).I32(0).I32(size).b);
}
