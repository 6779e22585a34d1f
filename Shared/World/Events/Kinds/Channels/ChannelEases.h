#pragma once
// The ease curves of eased channel changes. t runs from 0 to 1 unless
// said otherwise.
namespace ChannelEases {

// a to b along half a cosine: slow at both ends.
float CosineEase(float a, float b, float t);
// a to b, fast at first and slowing to a stop.
float QuadEaseOut(float a, float b, float t);
// 0 to 1 over the time total, given the seconds t: a rise over the first
// tenth, then a damped swing around 1 that has died out at total.
float OvershootEase(float t, float total);
// a - b as angles in degrees, the short way round.
float AngleDifferenceDegrees(float a, float b);

} // namespace ChannelEases
