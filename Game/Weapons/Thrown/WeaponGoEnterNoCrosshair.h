#pragma once
// The draw of the thrown weapons that show no crosshair: "Enter", the HUD's
// crosshair bit cleared, ready.
class Weapon;

void WeaponGoEnterNoCrosshair(Weapon* weapon);
