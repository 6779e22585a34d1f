#pragma once
// The full-screen overlay of the crossbow's and the tech bow's sniping
// view: made once from its texture, laid over the owner's camera view (the
// whole screen without one), lent to the HUD while the view is on.
class CScreenSprite;
class Player;
class String;

namespace SnipeOverlay {

// Made when missing, then placed and showing frame 0.
void Prepare(CScreenSprite*& overlay, const String& texture, Player* owner);
// Taken back from the owner's HUD and deleted.
void Remove(CScreenSprite*& overlay, Player* owner);

} // namespace SnipeOverlay
