/*
 * Turns fractions of the screen into widget placements on the proxy, and pad buttons into link
 * blocks.
 */
#include "tools/SampleScreenParts.h"

#include <utility>

namespace Tools {

float SampleScreen::FromTop(float fraction)
{
    // The proxy's centre is 0 and up is positive: 0.25 from the top gives 6 - 3 = 3.
    return kProxyHeight / 2 - kProxyHeight * fraction;
}

PropertyNode SampleScreen::Placement(float fromTop)
{
    return PropertyNode::Vector("Pos", {0.0f, FromTop(fromTop), 0.0f});
}

PropertyNode SampleScreen::Size(float widthFraction, float heightFraction)
{
    return PropertyNode::Vector("Scale", {kProxyWidth * widthFraction, kProxyHeight * heightFraction, 1.0f});
}

LinkBlock SampleScreen::Button(int32_t state, int32_t button, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = "CoBu";
    block.causeKeys = {LinkKey::Int("C", state), LinkKey::Int("B", button)};
    block.events = std::move(events);
    return block;
}

} // namespace Tools
