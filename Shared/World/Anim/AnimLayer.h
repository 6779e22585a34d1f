#pragma once
// One playing animation as pose evaluation samples it: the stream and its
// state (frame, next frame, fraction and weight).
class SkeletonStream;
struct AnimState;

struct AnimLayer {
    SkeletonStream* stream = nullptr;
    AnimState* state = nullptr;
};
