/*
 * Checks the slot bitmap and the particle allocator that hands out pieces of one block supplied by
 * the caller. Particles, sub-particle arrays and byte runs grow upwards from m_base, while
 * emitters grow downwards from m_top. Both sides cover the same bytes, so each has its own bitmap
 * and the highest set bit of one limits the other. A room flag per side remembers that a search
 * failed, and a release opens it again. The tests read these fields directly, give each piece back
 * with the size or count it was taken with, and also cover heap mode and an allocator that never
 * got a block.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Shared/Particle/Runtime/ParticleAllocator.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/SubParticle.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

namespace {

// Owns the words that the bitmap only points into. The pointers are taken once in the constructor,
// so a copied Bits would still point at the words of the source, and resizing the vector would
// leave them dangling.
struct Bits {
    explicit Bits(std::vector<uint32_t> w) : words(std::move(w))
    {
        map.m_first = words.data();
        map.m_end = words.data() + words.size();
    }
    std::vector<uint32_t> words;
    SlotBitmap map;
};

// A set bit is a taken slot, and a slot's index is 32 * word + bit. Each search answers the lowest
// match, or -1 if there is none. In the last case 0x5 takes slots 0 and 2: slot 1 is free but
// alone, so the first pair starts at 3. In the case before it, 0xFFFFFFF3 leaves bits 2 and 3 of
// word 1 clear, which gives 32 + 2 = 34.
TEST(SlotBitmapTest, Searches)
{
    struct Case {
        std::vector<uint32_t> words;
        int32_t free, pair;
    };
    const Case cases[] = {
        { { 0xFFFFFFFFu, 0xFFFFFFFFu }, -1, -1 },
        { { 0x7FFFFFFFu, 0xFFFFFFFFu }, 31, -1 },
        { { 0xFFFFFFFEu, 0xFFFFFFFEu }, 0, -1 },
        // Bit 31 of word 0 and bit 0 of word 1 are the first free pair.
        { { 0x7FFFFFFFu, 0xFFFFFFF0u }, 31, 31 },
        { { 0xFFFFFFFEu, 0xFFFFFFF3u }, 0, 34 },
        { { 0x5u, 0u }, 1, 3 },
    };
    for (const Case& c : cases) {
        Bits b(c.words);
        EXPECT_EQ(b.map.FindFree(), c.free);
        EXPECT_EQ(b.map.FindFreePair(), c.pair);
    }
}

TEST(SlotBitmapTest, RunsAndHighest)
{
    // Clear runs: 1-2 (too short), 4-9.
    Bits b({ 0xFFFFFC09u, 0xFFFFFFFFu });
    int32_t length = 0;
    // A run that is too short still reports its length: slots 1 and 2 are clear and 3 is taken, so
    // the answer is false with length 2.
    EXPECT_FALSE(b.map.RunLength(1, 3, &length));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(b.map.FindFreeRun(3), 4);
    EXPECT_EQ(b.map.FindFreeRun(6), 4);
    // The longest clear run is 4-9, six slots, so a request for seven finds nothing.
    EXPECT_EQ(b.map.FindFreeRun(7), -1);
    EXPECT_EQ(b.map.FindNextFree(3), 4);

    Bits c({ 0u, 0u });
    // Slots 30-33 straddle the word boundary: two bits go to the top of word 0 and two to the
    // bottom of word 1.
    c.map.SetRun(30, 4);
    EXPECT_EQ(c.map.m_highest, 33);
    EXPECT_EQ(c.words[0], 0xC0000000u);
    EXPECT_EQ(c.words[1], 0x3u);
    // Clearing does not lower m_highest. It stays at 33, an upper bound, until RecomputeHighest
    // looks for the highest bit still set, here 31. An empty map gives -1.
    c.map.ClearRun(32, 2);
    EXPECT_EQ(c.map.m_highest, 33);
    c.map.RecomputeHighest();
    EXPECT_EQ(c.map.m_highest, 31);
    c.map.ClearRun(30, 2);
    c.map.RecomputeHighest();
    EXPECT_EQ(c.map.m_highest, -1);
}

class Allocator : public ::testing::Test {
protected:
    // Passing 0 particle slots lets the allocator derive their number from the emitter area. The
    // block is made of 64-bit words to have their alignment, and size / 8 + 1 covers any
    // remainder: 20 bytes need 3 words. The block must outlive every piece taken from it, so a
    // second call would invalidate the pieces of the first.
    void Make(uint32_t particleSlots, uint32_t emitterSlots)
    {
        const uint32_t size = ParticleAllocator::BlockSize(particleSlots, emitterSlots);
        block.assign(size / 8 + 1, 0);
        allocator.Init(block.data(), size, particleSlots, emitterSlots);
    }
    std::vector<uint64_t> block;
    ParticleAllocator allocator;
};

// One area of 1000 emitter slots is seen by both sides, so the particle count is that area divided
// by the smaller particle slot, rounded down. A bitmap has one bit per slot in whole words: 1000
// bits need 32 words, the last one partly used.
TEST_F(Allocator, DefaultPoolLayout)
{
    Make(0, 1000);
    const size_t p = ParticleAllocator::ParticleSlotSize();
    const size_t e = ParticleAllocator::EmitterSlotSize();
    EXPECT_LT(p, e);
    EXPECT_EQ(allocator.EmitterSlotCount(), 1000);
    EXPECT_EQ(allocator.ParticleSlotCount(), int32_t(1000 * e / p));
    EXPECT_EQ(allocator.m_emitterBits.m_end - allocator.m_emitterBits.m_first, 32);
    EXPECT_EQ(allocator.m_particleBits.m_end - allocator.m_particleBits.m_first,
        (allocator.ParticleSlotCount() + 31) / 32);
    EXPECT_EQ(allocator.m_top - allocator.m_base, ptrdiff_t(1000 * e));
    EXPECT_EQ(allocator.m_guard0, ParticleAllocator::kGuard);
}

TEST_F(Allocator, ParticlesFillTheAreaThenFail)
{
    Make(0, 10);
    std::vector<Particle*> taken;
    // Taking particles until null leaves every particle slot in use, which the count below
    // confirms.
    while (Particle* p = allocator.AllocParticle(false))
        taken.push_back(p);
    ASSERT_EQ(int32_t(taken.size()), allocator.ParticleSlotCount());
    for (Particle* p : taken) {
        EXPECT_GE(reinterpret_cast<char*>(p), allocator.m_base);
        EXPECT_LE(reinterpret_cast<char*>(p + 1), allocator.m_top);
    }
    // Either the bitmap is full (room 0) or the overlap test refused (room 1);
    // no emitter fits any more.
    const bool fullWords = allocator.ParticleSlotCount() % 32 == 0;
    // When the slot count is a multiple of 32, no clear bit is left and the search itself fails,
    // which clears the flag. Otherwise the search still finds a clear bit past the area, and the
    // refusal leaves the flag at 1.
    EXPECT_EQ(allocator.m_roomForParticles, fullWords ? 0 : 1);
    EXPECT_EQ(allocator.AllocEmitter(), nullptr);
    EXPECT_EQ(allocator.m_roomForEmitters, 0);
    EXPECT_EQ(allocator.AllocEmitter(), nullptr);
    // Freeing the topmost particle leaves its mark stale: the emitter side
    // gets the space after recomputing it.
    const size_t perEmitter = (ParticleAllocator::EmitterSlotSize() + ParticleAllocator::ParticleSlotSize() - 1)
        / ParticleAllocator::ParticleSlotSize();
    // ceil(E / P) particle slots cover one emitter, and one more is freed as a margin. They are
    // taken from the back of the list because the highest particles block the emitter side;
    // freeing low ones would not bring ParticleTop down.
    for (size_t k = 0; k < perEmitter + 1; ++k) {
        allocator.FreeParticle(taken.back());
        taken.pop_back();
    }
    EXPECT_EQ(allocator.m_roomForEmitters, 1);
    ParticleEmitter* e = allocator.AllocEmitter();
    ASSERT_NE(e, nullptr);
    // The emitter must start at or above the recomputed end of the particles, otherwise the two
    // sides would share bytes.
    EXPECT_GE(reinterpret_cast<char*>(e), allocator.ParticleTop());
    allocator.FreeEmitter(e);
    for (Particle* p : taken)
        allocator.FreeParticle(p);
}

// A full area fails one of two ways: with every bit of the words set the
// search fails and closes the particle side until a release; with clear bits
// left beyond the area the overlap test refuses and the side stays open.
TEST(AllocatorFull, AFullBitmapClosesTheParticleSideUntilARelease)
{
    const size_t p = ParticleAllocator::ParticleSlotSize();
    const size_t e = ParticleAllocator::EmitterSlotSize();
    // Which pool sizes fill whole words depends on the slot sizes of the build, so both kinds are
    // searched for instead of written down. 0 means not found yet, which is why n starts at 1, and
    // the loop stops once it has one of each.
    uint32_t fullWords = 0, partWord = 0;
    for (uint32_t n = 1; n < 4096 && (!fullWords || !partWord); ++n) {
        const size_t slots = n * e / p;
        if (slots % 32 == 0 && !fullWords)
            fullWords = n;
        if (slots % 32 != 0 && !partWord)
            partWord = n;
    }
    ASSERT_NE(fullWords, 0u);
    ASSERT_NE(partWord, 0u);
    for (uint32_t n : { fullWords, partWord }) {
        const bool full = n == fullWords;
        const uint32_t size = ParticleAllocator::BlockSize(0, n);
        std::vector<uint64_t> block(size / 8 + 1, 0);
        ParticleAllocator allocator;
        allocator.Init(block.data(), size, 0, n);
        std::vector<Particle*> taken;
        while (Particle* q = allocator.AllocParticle(false))
            taken.push_back(q);
        ASSERT_EQ(int32_t(taken.size()), allocator.ParticleSlotCount()) << n;
        EXPECT_EQ(allocator.m_roomForParticles, full ? 0 : 1) << n;
        // Further requests, for a particle or for one or two slots of bytes, must fail as well and
        // leave the flag as the first failure set it.
        EXPECT_EQ(allocator.AllocParticle(false), nullptr) << n;
        EXPECT_EQ(allocator.AllocBytes(uint32_t(p)), nullptr) << n;
        EXPECT_EQ(allocator.AllocBytes(uint32_t(2 * p)), nullptr) << n;
        EXPECT_EQ(allocator.m_roomForParticles, full ? 0 : 1) << n;
        // No emitter fits either, of either kind, and the emitter side closes.
        EXPECT_EQ(allocator.AllocEmitter(), nullptr) << n;
        EXPECT_EQ(allocator.m_roomForEmitters, 0) << n;
        EXPECT_EQ(allocator.AllocSubEmitter(), nullptr) << n;
        // A release opens both sides again, and the freed slot is taken.
        Particle*& middle = taken[taken.size() / 2];
        // The address is kept apart because middle is a reference into taken. Storing the new
        // particle through it keeps the list valid for the final release, and a failed allocation
        // leaves a null that the loop skips.
        Particle* freed = middle;
        allocator.FreeParticle(freed);
        EXPECT_EQ(allocator.m_roomForParticles, 1) << n;
        EXPECT_EQ(allocator.m_roomForEmitters, 1) << n;
        middle = allocator.AllocParticle(false);
        // Only one slot is free at this point, so the same address has to come back.
        EXPECT_EQ(middle, freed) << n;
        for (Particle* q : taken)
            if (q)
                allocator.FreeParticle(q);
    }
}

TEST_F(Allocator, EmittersFromTheTopAndBorrowing)
{
    Make(0, 4);
    ParticleEmitter* e[4];
    for (auto& x : e)
        x = allocator.AllocEmitter();
    // Emitter slot 0 is the topmost one and later slots lie below it, so e[3] sits lowest, at the
    // base of the area.
    EXPECT_EQ(reinterpret_cast<char*>(e[0]), allocator.m_top - ParticleAllocator::EmitterSlotSize());
    EXPECT_EQ(allocator.AllocEmitter(), nullptr);
    EXPECT_EQ(allocator.m_roomForEmitters, 0);
    // No particle slot fits below the emitters; a priority-0 particle
    // borrows a freed emitter slot and is released into the emitter bitmap.
    EXPECT_EQ(allocator.AllocParticle(false), nullptr);
    // Permission to borrow does not help while all four emitter slots are taken. This refusal
    // leaves the particle side open.
    EXPECT_EQ(allocator.AllocParticle(true), nullptr);
    EXPECT_EQ(allocator.m_roomForParticles, 1);
    allocator.FreeEmitter(e[0]);
    // An ordinary particle still fails after e[0] is freed, because e[3] holds the bottom of the
    // area, where particles start. Only a caller that passes true may use the hole at the top.
    EXPECT_EQ(allocator.AllocParticle(false), nullptr);
    Particle* borrowed = allocator.AllocParticle(true);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(borrowed), reinterpret_cast<char*>(e[0]));
    EXPECT_TRUE(allocator.m_emitterBits.IsSet(0));
    // FreeParticle is told nothing about the borrowing and still has to clear the bit in the
    // emitter bitmap. The particle bitmap was never touched, so its highest mark stays at -1.
    allocator.FreeParticle(borrowed);
    EXPECT_FALSE(allocator.m_emitterBits.IsSet(0));
    EXPECT_EQ(allocator.m_particleBits.m_highest, -1);
    // With the top slot free again the particles may grow into the space
    // the lowest emitter left.
    allocator.FreeEmitter(e[3]);
    Particle* low = allocator.AllocParticle(false);
    EXPECT_EQ(reinterpret_cast<char*>(low), allocator.m_base);
    allocator.FreeParticle(low);
    allocator.FreeEmitter(e[1]);
    allocator.FreeEmitter(e[2]);
}

TEST_F(Allocator, SubParticleArrays)
{
    Make(0, 8);
    const size_t p = ParticleAllocator::ParticleSlotSize();
    // Three slots' worth of records plus one record just spills into a fourth slot. The single
    // record of a takes slot 0, so b takes slots 1-4.
    const int32_t count = int32_t(3 * p / ParticleAllocator::SubParticleSize()) + 1;
    SubParticle* a = allocator.AllocSubParticles(1);
    SubParticle* b = allocator.AllocSubParticles(count);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int32_t k = 0; k < count; ++k)
        EXPECT_FALSE(b[k].IsAlive());
    // ceil(count R / P) = 4 slots after the first one.
    EXPECT_EQ(allocator.m_particleBits.m_highest, 4);
    allocator.FreeSubParticles(a, 1);
    // Two free slots are found by the pair search, beyond the first slot.
    void* pair = allocator.AllocBytes(uint32_t(2 * p));
    // Slot 0 is free again but has no free neighbour, as b still holds 1-4. The first pair is
    // therefore 5 and 6.
    EXPECT_EQ(static_cast<char*>(pair), allocator.m_base + 5 * p);
    allocator.FreeBytes(pair, uint32_t(2 * p));
    allocator.FreeSubParticles(b, count);
    EXPECT_EQ(allocator.m_particleBits.m_first[0], 0u);
    // A count whose records overflow 32 bits gets no array.
    EXPECT_EQ(allocator.AllocSubParticles(INT32_MAX), nullptr);
}

// Mixed allocations and frees in a random order: no two live pieces share
// a byte, and each lies inside the block.
TEST_F(Allocator, LivePiecesNeverOverlap)
{
    Make(0, 12);
    const size_t p = ParticleAllocator::ParticleSlotSize();
    const size_t e = ParticleAllocator::EmitterSlotSize();
    enum Kind { kParticle, kEmitter, kSubEmitter, kSubParticles, kBytes };
    static const char* const kNames[] = {"particle", "emitter", "sub-emitter", "sub-particle array", "byte run"};
    // Keeps what a release needs besides the address: the byte size for byte runs and the record
    // count for sub-particle arrays. The size also serves the overlap check.
    struct Piece {
        Kind kind;
        char* begin;
        size_t size;
        int32_t count;
    };
    auto release = [this](const Piece& piece) {
        switch (piece.kind) {
        case kParticle: allocator.FreeParticle(reinterpret_cast<Particle*>(piece.begin)); break;
        case kEmitter: allocator.FreeEmitter(reinterpret_cast<ParticleEmitter*>(piece.begin)); break;
        case kSubEmitter: allocator.FreeSubEmitter(reinterpret_cast<SubParticleEmitter*>(piece.begin)); break;
        case kSubParticles: allocator.FreeSubParticles(reinterpret_cast<SubParticle*>(piece.begin), piece.count); break;
        case kBytes: allocator.FreeBytes(piece.begin, uint32_t(piece.size)); break;
        }
    };
    std::vector<Piece> live;
    const char* blockBegin = static_cast<const char*>(allocator.GetBlock());
    const char* blockEnd = blockBegin + allocator.m_blockSize;
    // The fixed seed makes each run repeat the same sequence, so the step number in a failure
    // message can be reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 6000; ++step) {
        const uint32_t roll = random() % 10;
        // About four steps in ten release a random live piece. The rest allocate, so the pool
        // tends to fill up and the refusal paths are exercised too. With nothing live, the step
        // allocates instead.
        if (roll < 4 && !live.empty()) {
            const size_t at = random() % live.size();
            release(live[at]);
            live.erase(live.begin() + long(at));
            continue;
        }
        // The 5 must match the number of kinds, and kNames must keep the order of the enum, since
        // it is indexed by kind.
        Piece piece{Kind(random() % 5), nullptr, 0, 0};
        switch (piece.kind) {
        case kParticle:
            piece.begin = reinterpret_cast<char*>(allocator.AllocParticle(random() % 2 == 0));
            piece.size = p;
            break;
        case kEmitter:
            piece.begin = reinterpret_cast<char*>(allocator.AllocEmitter());
            piece.size = e;
            break;
        case kSubEmitter:
            piece.begin = reinterpret_cast<char*>(allocator.AllocSubEmitter());
            piece.size = e;
            break;
        case kSubParticles:
            piece.count = int32_t(1 + random() % 40);
            piece.begin = reinterpret_cast<char*>(allocator.AllocSubParticles(piece.count));
            piece.size = size_t(piece.count) * ParticleAllocator::SubParticleSize();
            break;
        case kBytes:
            piece.size = 1 + random() % (3 * p);
            piece.begin = static_cast<char*>(allocator.AllocBytes(uint32_t(piece.size)));
            break;
        }
        // A null is a normal answer from a full pool, so the step is dropped and nothing is
        // recorded.
        if (!piece.begin)
            continue;
        ASSERT_TRUE(piece.begin >= blockBegin && piece.begin + piece.size <= blockEnd)
            << "step " << step << ": the " << kNames[piece.kind] << " lies outside the block";
        // Pieces are half-open ranges, so neighbours may touch: [0, 64) and [64, 128) do not
        // overlap, while [0, 65) and [64, 128) do.
        for (const Piece& other : live)
            ASSERT_FALSE(piece.begin < other.begin + other.size && other.begin < piece.begin + piece.size)
                << "step " << step << ": the " << kNames[piece.kind] << " at offset " << (piece.begin - blockBegin)
                << " (" << piece.size << " bytes) overlaps the " << kNames[other.kind] << " at offset "
                << (other.begin - blockBegin) << " (" << other.size << " bytes)";
        live.push_back(piece);
    }
    for (const Piece& piece : live)
        release(piece);
}

// The heap mode takes nothing from the block, and more than it holds.
TEST_F(Allocator, HeapModeLeavesTheBlockAlone)
{
    // The block has only two emitter slots, so the three emitters and the sub-emitter taken below
    // cannot all come from it. Both highest marks staying at -1 shows that no bit was set.
    Make(0, 2);
    allocator.UseHeap(true);
    std::vector<Particle*> particles;
    for (int32_t i = 0; i < 40; ++i)
        particles.push_back(allocator.AllocParticle(false));
    ParticleEmitter* e[3] = {allocator.AllocEmitter(), allocator.AllocEmitter(), allocator.AllocEmitter()};
    SubParticleEmitter* sub = allocator.AllocSubEmitter();
    SubParticle* records = allocator.AllocSubParticles(5);
    for (Particle* p : particles)
        ASSERT_NE(p, nullptr);
    ASSERT_NE(e[2], nullptr);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(allocator.m_particleBits.m_highest, -1);
    EXPECT_EQ(allocator.m_emitterBits.m_highest, -1);
    // The limit on the record count holds in heap mode too: a byte size that does not fit 32 bits
    // is refused.
    EXPECT_EQ(allocator.AllocSubParticles(INT32_MAX), nullptr);
    for (Particle* p : particles)
        allocator.FreeParticle(p);
    for (ParticleEmitter* x : e)
        allocator.FreeEmitter(x);
    allocator.FreeSubEmitter(sub);
    allocator.FreeSubParticles(records, 5);
}

// Without Init there are no slots to search, so each kind of request has to answer null instead of
// reaching into a block.
TEST(AllocatorWithoutBlock, AnswersNull)
{
    ParticleAllocator allocator;
    EXPECT_EQ(allocator.AllocParticle(true), nullptr);
    EXPECT_EQ(allocator.AllocEmitter(), nullptr);
    EXPECT_EQ(allocator.AllocSubEmitter(), nullptr);
    EXPECT_EQ(allocator.AllocSubParticles(4), nullptr);
    EXPECT_EQ(allocator.TakeTopSlot(), nullptr);
}

} // namespace
