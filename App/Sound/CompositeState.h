#pragma once
// What a composite voice keeps of its children: its own copy of the child
// table (the switch slots {id, current value}, then one entry per child:
// {child sound id, [weight or next entry], the child's switch values}), the
// child voice of each entry (null when it was not made; kept apart from the
// 32-bit words of the table), the children of the current round and, by
// kind, the sequence (131) or the chain's current segment (135).
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"

class SoundVoice;

struct CompositeState {
    int32_t switchCount = 0;
    int32_t childCount = 0;
    int32_t stride = 0;          // words per entry: switches + 2 (129, 130, 135), else + 1
    Vector<int32_t> words;
    PtrVector<SoundVoice> children;
    // Kinds 128 to 130: the children of this round; kind 131: the round list.
    PtrVector<SoundVoice> round;
    // Kind 131: every eligible child in table order.
    PtrVector<SoundVoice> sequence;
    // Kind 135: the segment playing and the entry that follows it.
    SoundVoice* segment = nullptr;
    int32_t nextIndex = -1;
    // At the top of a tree of composites: the voices made below it.
    int32_t treeVoices = 0;
    bool reportedTree = false;

    int32_t SlotId(int32_t slot) const { return words[2 * size_t(slot)]; }
    int32_t& SlotValue(int32_t slot) { return words[2 * size_t(slot) + 1]; }
    const int32_t* Entry(int32_t index) const { return &words[2 * size_t(switchCount) + size_t(index) * size_t(stride)]; }
    int32_t ChildId(int32_t index) const { return Entry(index)[0]; }
    // The weight (129, 130) or the next entry's index (135).
    int32_t Second(int32_t index) const { return Entry(index)[1]; }
    int32_t ChildSwitch(int32_t index, int32_t slot) const { return Entry(index)[stride - switchCount + slot]; }
};
