/*
 * Hands out slots for particles, emitters and sub-particle arrays from one block. Init lays it out
 * as a guard word, the particle bitmap, the slot area, the emitter bitmap and a second guard word.
 * Particle slots count up from m_base and emitter slots count down from m_top, so a slot beyond
 * the highest one in use is first compared with the edge of the other side. The room flags let
 * requests return at once after a failure, until a free raises them again. No slot stores a size,
 * so array frees must repeat the size or count of the allocation.
 */
#include "Shared/Particle/Runtime/ParticleAllocator.h"

#include <new>

#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/SubParticle.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

namespace {

constexpr size_t RoundUp(size_t n, size_t a)
{
    return (n + a - 1) / a * a;
}

// A partial word still needs a whole one: 33 bits give 64 / 32 = 2 words. The 64-bit sum cannot
// wrap for a 32-bit count.
uint32_t Words(uint64_t bits)
{
    return uint32_t((bits + 31) / 32);
}

} // namespace

size_t ParticleAllocator::ParticleSlotSize()
{
    return RoundUp(sizeof(Particle), kSlotAlign);
}

size_t ParticleAllocator::EmitterSlotSize()
{
    return RoundUp(sizeof(SubParticleEmitter), kSlotAlign);
}

size_t ParticleAllocator::SubParticleSize()
{
    return sizeof(SubParticle);
}

// Either kind may fill the whole area, so both bitmaps are sized for all of it. Supposing 320-byte
// particle slots and 640-byte emitter slots, a request for 0 and 100 gives an area of 64000 bytes,
// 7 + 4 bitmap words, 2 guard words and 16 bytes of padding: 64068. A total above 32 bits answers
// 0, which the caller must treat as no block.
uint32_t ParticleAllocator::BlockSize(uint32_t particleSlots, uint32_t emitterSlots)
{
    const uint64_t p = ParticleSlotSize();
    const uint64_t e = EmitterSlotSize();
    const uint64_t s = particleSlots * p + emitterSlots * e;
    const uint64_t total = s + 4ull * (Words(s / e) + Words(s / p) + 2) + kSlotAlign;
    return total > 0xFFFFFFFFull ? 0 : uint32_t(total);
}

void ParticleAllocator::Init(void* block, uint32_t blockSize, uint32_t particleSlots, uint32_t emitterSlots)
{
    const size_t p = ParticleSlotSize();
    const size_t e = EmitterSlotSize();
    const size_t s = particleSlots * p + emitterSlots * e;
    // The counts come from the area, not from the arguments: an area asked for as emitter slots
    // alone still has a particle count.
    m_particleSlots = int32_t(s / p);
    m_emitterSlots = int32_t(s / e);
    const uint32_t particleWords = Words(uint64_t(m_particleSlots));
    const uint32_t emitterWords = Words(uint64_t(m_emitterSlots));

    m_block = block;
    m_blockSize = blockSize;
    uint32_t* words = static_cast<uint32_t*>(block);
    words[0] = kGuard;
    m_particleBits.m_first = words + 1;
    m_particleBits.m_end = m_particleBits.m_first + particleWords;
    // -1 means no slot is taken, which puts ParticleTop at m_base and EmitterBottom at m_top.
    m_particleBits.m_highest = -1;
    // The slot area starts at the next aligned address after the bitmap.
    const uintptr_t afterBits = reinterpret_cast<uintptr_t>(m_particleBits.m_end);
    m_base = reinterpret_cast<char*>(RoundUp(afterBits, kSlotAlign));
    m_top = m_base + s;
    m_emitterBits.m_first = reinterpret_cast<uint32_t*>(m_top);
    m_emitterBits.m_end = m_emitterBits.m_first + emitterWords;
    m_emitterBits.m_highest = -1;
    *m_emitterBits.m_end = kGuard;
    for (uint32_t* w = m_particleBits.m_first; w < m_particleBits.m_end; ++w)
        *w = 0;
    for (uint32_t* w = m_emitterBits.m_first; w < m_emitterBits.m_end; ++w)
        *w = 0;
    m_guard0 = kGuard;
    m_guard1 = kGuard;
    m_roomForParticles = 1;
    m_roomForEmitters = 1;
}

// The memory itself is not freed here, so the caller has to fetch GetBlock first. Afterwards
// allocations find m_block null and fail.
void ParticleAllocator::Release()
{
    m_block = nullptr;
    m_blockSize = 0;
    m_base = m_top = nullptr;
    m_particleBits = SlotBitmap{};
    m_emitterBits = SlotBitmap{};
    m_particleSlots = m_emitterSlots = 0;
}

char* ParticleAllocator::ParticleTop() const
{
    return m_base + ParticleSlotSize() * size_t(m_particleBits.m_highest + 1);
}

char* ParticleAllocator::EmitterBottom() const
{
    return m_top - EmitterSlotSize() * size_t(m_emitterBits.m_highest + 1);
}

// Emitter slot j starts at m_top - size * (j + 1), and this inverts it: with 640-byte slots, an
// address 1280 below m_top is slot 1.
int32_t ParticleAllocator::EmitterIndex(const void* slot) const
{
    return int32_t((m_top - static_cast<const char*>(slot)) / ptrdiff_t(EmitterSlotSize())) - 1;
}

Particle* ParticleAllocator::AllocParticle(bool mayBorrow)
{
    if (!m_block || !m_roomForParticles)
        return nullptr;
    if (m_heap)
        return new (::operator new(ParticleSlotSize())) Particle();
    const int32_t i = m_particleBits.FindFree();
    // Bits beyond the area in the last word count as taken.
    if (i == -1) {
        m_roomForParticles = 0;
        return nullptr;
    }
    const size_t p = ParticleSlotSize();
    // A slot at or below the highest taken one is already on the particle side; a higher one has
    // to end at or before EmitterBottom. The emitters' highest index is recomputed before the
    // request gives up, in case freed emitters left it too high.
    if (i > m_particleBits.m_highest && m_base + p * size_t(i + 1) > EmitterBottom()) {
        m_emitterBits.RecomputeHighest();
        if (m_base + p * size_t(i + 1) > EmitterBottom()) {
            if (!mayBorrow)
                return nullptr;
            void* slot = TakeTopSlot();
            return slot ? new (slot) Particle() : nullptr;
        }
    }
    m_particleBits.SetRun(i, 1);
    return new (m_base + p * size_t(i)) Particle();
}

void* ParticleAllocator::TakeTopSlot()
{
    if (!m_block)
        return nullptr;
    const int32_t j = m_emitterBits.FindFree();
    if (j == -1)
        return nullptr;
    const size_t e = EmitterSlotSize();
    if (j > m_emitterBits.m_highest) {
        // A slot below the area (a bit of the last word beyond it) is refused
        // as one that would reach into the particles.
        const auto reaches = [&] {
            // The size test comes first, so that ParticleTop is compared with an address inside
            // the area.
            return size_t(j + 1) * e > size_t(m_top - m_base) || m_top - e * size_t(j + 1) < ParticleTop();
        };
        if (reaches()) {
            m_particleBits.RecomputeHighest();
            if (reaches())
                return nullptr;
        }
    }
    m_emitterBits.SetRun(j, 1);
    return m_top - e * size_t(j + 1);
}

ParticleEmitter* ParticleAllocator::AllocEmitter()
{
    if (!m_block || !m_roomForEmitters)
        return nullptr;
    if (m_heap)
        return new (::operator new(EmitterSlotSize())) ParticleEmitter();
    void* slot = TakeTopSlot();
    if (!slot) {
        m_roomForEmitters = 0;
        return nullptr;
    }
    return new (slot) ParticleEmitter();
}

SubParticleEmitter* ParticleAllocator::AllocSubEmitter()
{
    if (!m_block || !m_roomForEmitters)
        return nullptr;
    if (m_heap)
        return new (::operator new(EmitterSlotSize())) SubParticleEmitter();
    void* slot = TakeTopSlot();
    if (!slot) {
        m_roomForEmitters = 0;
        return nullptr;
    }
    return new (slot) SubParticleEmitter();
}

void* ParticleAllocator::AllocBytes(uint32_t bytes)
{
    if (!m_block || !m_roomForParticles)
        return nullptr;
    const size_t p = ParticleSlotSize();
    // Requests are rounded up to whole slots: 1000 bytes in 320-byte slots take 1319 / 320 = 4.
    // Zero bytes answer null.
    const uint64_t n64 = (uint64_t(bytes) + p - 1) / p;
    if (n64 == 0 || n64 > uint64_t(m_particleSlots))
        return nullptr;
    if (m_heap)
        return ::operator new(bytes);
    const int32_t n = int32_t(n64);
    const int32_t i = n == 1 ? m_particleBits.FindFree() : n == 2 ? m_particleBits.FindFreePair()
                                                                    : m_particleBits.FindFreeRun(n);
    // m_roomForParticles stays 1 here, since a shorter run or a single slot may still be free.
    if (i == -1)
        return nullptr;
    if (i + n - 1 > m_particleBits.m_highest && m_base + p * size_t(i + n) > EmitterBottom()) {
        m_emitterBits.RecomputeHighest();
        if (m_base + p * size_t(i + n) > EmitterBottom())
            return nullptr;
    }
    m_particleBits.SetRun(i, n);
    return m_base + p * size_t(i);
}

SubParticle* ParticleAllocator::AllocSubParticles(int32_t count)
{
    const uint64_t bytes = uint64_t(count) * SubParticleSize();
    // A count whose records do not fit 32 bits gets no array.
    if (count <= 0 || bytes > 0xFFFFFFFFull)
        return nullptr;
    char* start = static_cast<char*>(AllocBytes(uint32_t(bytes)));
    if (!start)
        return nullptr;
    for (int32_t k = 0; k < count; ++k)
        new (start + SubParticleSize() * size_t(k)) SubParticle();
    return reinterpret_cast<SubParticle*>(start);
}

void ParticleAllocator::FreeParticle(Particle* particle)
{
    m_roomForParticles = 1;
    m_roomForEmitters = 1;
    particle->~Particle();
    if (m_heap) {
        ::operator delete(particle);
        return;
    }
    const char* at = reinterpret_cast<const char*>(particle);
    const int32_t i = int32_t((at - m_base) / ptrdiff_t(ParticleSlotSize()));
    // A borrowed slot lies at or above ParticleTop, so its particle index is past the highest one
    // in use and its bit belongs to the emitters. With 320-byte slots and a highest index of 9, an
    // offset of 6400 gives 20 and clears an emitter bit.
    if (i > m_particleBits.m_highest)
        m_emitterBits.ClearRun(EmitterIndex(at), 1);
    else
        m_particleBits.ClearRun(i, 1);
}

void ParticleAllocator::FreeEmitter(ParticleEmitter* emitter)
{
    m_roomForParticles = 1;
    m_roomForEmitters = 1;
    emitter->~ParticleEmitter();
    if (m_heap) {
        ::operator delete(emitter);
        return;
    }
    m_emitterBits.ClearRun(EmitterIndex(emitter), 1);
}

void ParticleAllocator::FreeSubEmitter(SubParticleEmitter* emitter)
{
    m_roomForEmitters = 1;
    emitter->~SubParticleEmitter();
    if (m_heap) {
        ::operator delete(emitter);
        return;
    }
    m_emitterBits.ClearRun(EmitterIndex(emitter), 1);
}

// count must be the one given to AllocSubParticles: it sets how many destructors run and, through
// FreeBytes, how many slot bits are cleared.
void ParticleAllocator::FreeSubParticles(SubParticle* records, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        records[k].~SubParticle();
    FreeBytes(records, uint32_t(uint64_t(count) * SubParticleSize()));
}

void ParticleAllocator::FreeBytes(void* pointer, uint32_t bytes)
{
    m_roomForParticles = 1;
    if (m_heap) {
        ::operator delete(pointer);
        return;
    }
    const size_t p = ParticleSlotSize();
    const int32_t i = int32_t((static_cast<char*>(pointer) - m_base) / ptrdiff_t(p));
    m_particleBits.ClearRun(i, int32_t((uint64_t(bytes) + p - 1) / p));
}
