#pragma once
// Links fired at animation times: one "LINKS" entry of an actor type.
#include <cstdint>

class LinkList;

struct AnimationLinkList {
    uint32_t animationKey = 0;  // CRC-32 of the normalised resolved file name
    float time = 0.0f;          // "ANIM_TIME"
    LinkList* links = nullptr;  // owned

    AnimationLinkList();
    AnimationLinkList(const AnimationLinkList&) = delete;
    AnimationLinkList& operator=(const AnimationLinkList&) = delete;
    ~AnimationLinkList();
};
