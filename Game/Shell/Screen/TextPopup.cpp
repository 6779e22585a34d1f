/*
 * Shows short-lived texts that push older ones upwards, with one list for each of four screen
 * views. ShowTextPopup creates a popup, adds it to the level, retires the oldest if there are too
 * many, moves the rest up and lists the new one last. The lists do not own the popups: the level
 * runs them, and each takes itself out of its list in its destructor. Lists are made on first use
 * and remain until FreeTextPopupLists.
 */
#include "Game/Shell/Screen/TextPopup.h"

#include <new>

#include "Engine/Core/Containers/PtrVector.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// List A serves the first view of every split layout and the other kinds,
// B the second (kinds 2 and 4), C the third (5), D the fourth (6).
constexpr int32_t kLists = 4;
PtrVector<TextPopup>* g_lists[kLists] = {};

int32_t ListIndex(int32_t kind)
{
    switch (kind) {
    case 2:
    case 4:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    default:
        return 0;
    }
}

// The reference makes a new list land in g_lists itself. Without make the result may be null, so
// looking up or counting creates nothing.
PtrVector<TextPopup>* ListOf(int32_t kind, bool make)
{
    PtrVector<TextPopup>*& list = g_lists[ListIndex(kind)];
    if (!list && make)
        list = new (std::nothrow) PtrVector<TextPopup>;
    return list;
}

void ClearList(int32_t index)
{
    PtrVector<TextPopup>* list = g_lists[index];
    if (!list)
        return;
    // Each popup leaves the list as it goes; the list is emptied first.
    PtrVector<TextPopup> popups;
    popups.CopyConstruct(*list);
    list->Erase(0, list->Count());
    for (size_t i = 0; i < popups.Count(); ++i)
        popups[i]->Destroy();
}

} // namespace

TextPopup::TextPopup(const char* message, float newLifetime, float scale, int32_t fontNumber, float newX,
                     float newY, int32_t horizontal, int32_t vertical, int32_t newGrow, int32_t newKind)
    : Widget(0u, message)
    , lifetime(newLifetime)
    , fullScale(scale)
    , grow(newGrow)
    , kind(newKind)
{
    SetTimer(lifetime);
    fontScaleX = fontScaleY = scale;
    font = fontNumber;
    positionX = newX;
    positionY = newY;
    anchorX = MessageWidget::AnchorOf(horizontal);
    anchorY = MessageWidget::AnchorOf(vertical);
    if (horizontal != 1 && horizontal != 2)
        horizontalAlignment = kAlignCentre;
}

// Leaves no dangling pointer in the list. kind selects that list, so it must not change during the
// popup's life.
TextPopup::~TextPopup()
{
    if (PtrVector<TextPopup>* list = ListOf(kind, false))
        for (size_t i = 0; i < list->Count(); ++i)
            if ((*list)[i] == this) {
                list->Erase(i, 1);
                break;
            }
}

void TextPopup::Update(float dt)
{
    if (grow & 1) {
        // Without a timer record nothing is left: the text shows whole.
        const float remaining = timers ? timers->timer : 0.0f;
        const float elapsed = lifetime - remaining;
        // Full size is reached after half a second whatever the scale: with a scale of 0.5, 0.25
        // seconds give 0.25, and 0.5 seconds give 0.5.
        const float grown = elapsed * fullScale * 2.0f;
        fontScaleX = fontScaleY = grown < fullScale ? grown : fullScale;
    }
    Widget::Update(dt);
}

void TextPopup::OnTimerExpired()
{
    Destroy();
}

TextPopup* ShowTextPopup(Level* level, const char* text, float lifetime, float scale, int32_t fontNumber, float x,
                         float y, int32_t horizontal, int32_t vertical, int32_t grow, int32_t kind, int32_t maximum)
{
    TextPopup* popup = new (std::nothrow)
        TextPopup(text, lifetime, scale, fontNumber, x, y, horizontal, vertical, grow, kind);
    if (!popup)
        return nullptr;
    Level::AddAndInitialiseActor(level, popup, nullptr);
    PtrVector<TextPopup>* list = ListOf(kind, true);
    if (!list)
        return popup;
    // maximum counts the popups already listed, not the new one, and -1 means no limit; other
    // negative values act as 0. At most one popup is retired per call.
    if (maximum != -1 && list->Count() > size_t(maximum < 0 ? 0 : maximum)) {
        TextPopup* oldest = (*list)[0];
        // Unlinked first, so the loop below does not move it and its destructor finds nothing to
        // erase.
        list->Erase(0, 1);
        oldest->SetVisible(false);
        oldest->Destroy();
    }
    // A null or empty text counts as one line, and "a\nb" as two, which moves the older popups up
    // by two steps. The new popup is listed after the loop and keeps its position.
    int32_t lines = 1;
    for (const char* p = text; p && *p; ++p)
        lines += *p == '\n';
    for (size_t i = 0; i < list->Count(); ++i)
        (*list)[i]->positionY -= float(lines) * TextPopup::kLineStep;
    list->PushBack(popup);
    return popup;
}

TextPopup* ShowCenteredTextPopup(Level* level, const CameraView& view, const char* text, int32_t kind)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view.GetViewport(&left, &top, &right, &bottom);
    const float screenWidth = float(ScreenDraw::ScreenWidth()), screenHeight = float(ScreenDraw::ScreenHeight());
    // The middle of the view as a fraction of the screen: a viewport from 0 to 320 on a width of
    // 640 gives 0.25. Without a screen size the division is avoided and 0.5 is used.
    const float x = screenWidth > 0.0f ? (float(left) + float(right)) * 0.5f / screenWidth : 0.5f;
    const float y = screenHeight > 0.0f ? (float(top) + float(bottom)) * 0.5f / screenHeight : 0.5f;
    return ShowTextPopup(level, text, 2.0f, 0.5f, 4, x, y, 0, 2, 1, kind, 3);
}

void ClearTextPopups(int32_t kind)
{
    // Kinds that share a list are cleared together: kind 2 also clears kind 4.
    ClearList(ListIndex(kind));
}

void ClearAllTextPopups()
{
    for (int32_t i = 0; i < kLists; ++i)
        ClearList(i);
}

void FreeTextPopupLists()
{
    // The popups go while the lists still exist; the null pointers then let a later popup start a
    // new list.
    ClearAllTextPopups();
    for (PtrVector<TextPopup>*& list : g_lists) {
        delete list;
        list = nullptr;
    }
}

int32_t CountTextPopups(int32_t kind)
{
    PtrVector<TextPopup>* list = ListOf(kind, false);
    return list ? int32_t(list->Count()) : 0;
}
