#pragma once
// A short-lived text that stacks: pickup messages, mode announcements to one
// player and the popup script events. Each belongs to one of four stacking
// lists by its kind (a split screen's view index, so each view stacks its
// own); a new popup of a list pushes the earlier ones up by its number of
// lines, and a list may be limited, dropping its oldest. It destroys itself
// when its actor timer runs out and leaves its list when it goes.
#include <cstdint>

#include "Game/Shell/Screen/Widget.h"

class Camera;
class CameraView;
class Level;

class TextPopup : public Widget {
public:
    // How far a popup moves up per line of a newer popup, in screen fractions.
    static constexpr float kLineStep = 0.035f;

    // As MessageWidget, and a text centred in its box unless horizontal
    // mode 1 or 2 places an edge; grow flag bit 0: the text grows to its
    // scale over the first half second.
    TextPopup(const char* text, float lifetime, float scale, int32_t fontNumber, float x, float y,
              int32_t horizontal, int32_t vertical, int32_t grow, int32_t kind);
    ~TextPopup() override;

    void Update(float dt) override;
    void OnTimerExpired() override;

    float GetLifetime() const { return lifetime; }
    int32_t GetKind() const { return kind; }

    float lifetime;
    float fullScale;
    int32_t grow;
    int32_t kind;
};

// Shows a popup in the level: the list of its kind first drops its oldest
// when it already holds more than `maximum` (-1: no limit), then every popup
// of the list moves up by the new one's lines, and the new one joins it.
TextPopup* ShowTextPopup(Level* level, const char* text, float lifetime, float scale, int32_t fontNumber, float x,
                         float y, int32_t horizontal, int32_t vertical, int32_t grow, int32_t kind, int32_t maximum);
// An announcement to one view: its bottom at the centre of the view,
// growing, two seconds, at most three earlier ones kept.
TextPopup* ShowCenteredTextPopup(Level* level, const CameraView& view, const char* text, int32_t kind);
// Destroys the popups of the kind's list (all lists) and empties it.
void ClearTextPopups(int32_t kind);
void ClearAllTextPopups();
// ClearAllTextPopups, then the lists themselves go (the game world's start and end).
void FreeTextPopupLists();
// The number of popups in the kind's list (0 before it exists).
int32_t CountTextPopups(int32_t kind);
