#pragma once
// What a creature's carried weapon and its accessories share: riding a hot
// point of the owner, falling loose as a physics object when dropped, the
// drop sound at the first landing, and being held again.
class Actor;
class ContactRecord;
class Matrix;
class SoundRef;

namespace DroppedGear {

// Onto the owner's hot point matrix, its inverse and place with it.
void RideBone(Actor& gear, const Matrix& bone);
// Loose: the owner's scale (when there is an owner), collidable, full
// gravity, at rest, with the mass.
void Fall(Actor& gear, Actor* owner, float mass);
// Held again: not collidable, no gravity, no mass.
void Hold(Actor& gear);
// A landing on world geometry (a surface type and a category 0x2 actor)
// plays the sound with the surface's switch; false for any other contact.
bool Land(Actor& gear, const SoundRef& sound, Actor* other, const ContactRecord* contact);

} // namespace DroppedGear
