#pragma once
// The memory of every object a particle manager creates, in one block made
// once: particle slots grow from the bottom of a shared slot area, emitter
// slots from its top, each kind with its own occupancy bitmap. Runs of
// particle slots also hold sub-particle arrays. Main thread only.
//
// Every allocation failure answers null without a message; without a block
// every allocation answers null.
#include <cstddef>
#include <cstdint>

#include "Shared/Particle/Runtime/SlotBitmap.h"

class Particle;
class ParticleEmitter;
class SubParticleEmitter;
struct SubParticle;

class ParticleAllocator {
public:
    static constexpr uint32_t kGuard = 0xBEEFCACEu;
    // Slots are placed at this alignment; the block carries the padding.
    static constexpr size_t kSlotAlign = 16;

    static size_t ParticleSlotSize();
    static size_t EmitterSlotSize();
    static size_t SubParticleSize();

    ParticleAllocator() = default;
    ParticleAllocator(const ParticleAllocator&) = delete;
    ParticleAllocator& operator=(const ParticleAllocator&) = delete;

    static uint32_t BlockSize(uint32_t particleSlots, uint32_t emitterSlots);
    void Init(void* block, uint32_t blockSize, uint32_t particleSlots, uint32_t emitterSlots);

    Particle* AllocParticle(bool mayBorrow);
    ParticleEmitter* AllocEmitter();
    SubParticleEmitter* AllocSubEmitter();
    SubParticle* AllocSubParticles(int32_t count);
    void* AllocBytes(uint32_t bytes);
    void* TakeTopSlot();

    void FreeParticle(Particle* particle);
    void FreeEmitter(ParticleEmitter* emitter);
    void FreeSubEmitter(SubParticleEmitter* emitter);
    void FreeSubParticles(SubParticle* records, int32_t count);
    void FreeBytes(void* pointer, uint32_t bytes);

    // Every slot and array from operator new and back to delete in place of
    // the block (which must still be there): what the block is measured
    // against. Switched only while nothing is allocated.
    void UseHeap(bool heap) { m_heap = heap; }

    void* GetBlock() const { return m_block; }
    // Forgets the block (the manager frees it).
    void Release();

    int32_t ParticleSlotCount() const { return m_particleSlots; }
    int32_t EmitterSlotCount() const { return m_emitterSlots; }
    char* ParticleTop() const;
    char* EmitterBottom() const;

    uint32_t m_guard0 = 0;
    int32_t m_roomForParticles = 1;
    int32_t m_roomForEmitters = 1;
    uint32_t m_blockSize = 0;
    void* m_block = nullptr;
    char* m_base = nullptr;
    char* m_top = nullptr;
    SlotBitmap m_particleBits;
    SlotBitmap m_emitterBits;
    uint32_t m_guard1 = 0;

private:
    int32_t EmitterIndex(const void* slot) const;

    int32_t m_particleSlots = 0;
    int32_t m_emitterSlots = 0;
    bool m_heap = false;
};
