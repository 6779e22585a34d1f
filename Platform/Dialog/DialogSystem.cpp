/*
 * Keeps the open dialogs and their controls in memory and answers Windows control messages from
 * that state. CreateDialog builds a window and its controls from a resource, and WindowDestroyed
 * drops them again. The program's side comes in through Send and Enable, which change the state
 * without posting anything; the User functions act for the person at the screen and post
 * WM_COMMAND or WM_HSCROLL to the dialog. The dialogs own their controls, so a control pointer is
 * good only until its dialog is destroyed.
 */
#include "Platform/Dialog/DialogSystem.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Platform/Backend.h"
#include "Platform/Dialog/DialogTypes.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/WindowSystem.h"

namespace Platform {

namespace {

bool SameName(const std::string& a, const char* b)
{
    // Window class names ignore case on Windows.
    return strcasecmp(a.c_str(), b) == 0;
}

// The kind of a control class; false for a class the layer does not know.
bool KindOf(const std::string& className, ControlKind* kind)
{
    if (SameName(className, WC_STATICA))
        *kind = ControlKind::Label;
    else if (SameName(className, WC_BUTTONA))
        *kind = ControlKind::Button;
    else if (SameName(className, WC_COMBOBOXA))
        *kind = ControlKind::DropDownList;
    else if (SameName(className, TRACKBAR_CLASSA))
        *kind = ControlKind::Trackbar;
    else
        return false;
    return true;
}

// a * b / c rounded half away from zero, as MulDiv does.
int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so it cannot overflow, and half the divisor is added away
    // from zero: 3 * 6 / 4 is (18 + 2) / 4 = 5, and -3 * 6 / 4 is (-18 - 2) / 4 = -5. This holds
    // for a positive c.
    int64_t product = int64_t(a) * b;
    int64_t half = c / 2;
    return int((product >= 0 ? product + half : product - half) / c);
}

const char* TextOf(LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    return text ? text : "";
}

} // namespace

DialogSystem::DialogSystem(Backend& backend)
    : m_backend(backend)
{
}

DialogSystem::~DialogSystem() = default;

RECT DialogSystem::UnitsToPixels(const RECT& units, int fontSize)
{
    // A dialog unit is a quarter of the base width and an eighth of the base height, with a base
    // of 6 by 13 pixels at size 8. There 200 by 100 units become 300 by 163 pixels. At size 10 the
    // base is rounded first, to 8 by 16. A size of 0 or less counts as 8.
    int size = fontSize > 0 ? fontSize : 8;
    int baseX = MulDiv(6, size, 8);
    int baseY = MulDiv(13, size, 8);
    return RECT{MulDiv(units.left, baseX, 4), MulDiv(units.top, baseY, 8), MulDiv(units.right, baseX, 4),
                MulDiv(units.bottom, baseY, 8)};
}

HWND DialogSystem::CreateDialog(int resourceId, HINSTANCE instance)
{
    const DialogResource* resource = FindDialogResource(resourceId);
    if (!resource)
        return nullptr;
    // Every class is checked before the window is made, so a refused dialog leaves nothing to
    // undo.
    for (const DialogControlTemplate& t : resource->controls) {
        ControlKind kind;
        // Without the common controls their classes do not exist, and the dialog cannot be made.
        if (!KindOf(t.className, &kind) || (kind == ControlKind::Trackbar && !m_commonControls))
            return nullptr;
    }
    RECT size = UnitsToPixels(RECT{0, 0, resource->width, resource->height}, resource->fontSize);
    WindowSystem& windows = m_backend.Windows();
    RECT desktop = windows.DesktopRect();
    // Centred on the desktop: 300 pixels on a width of 1024 start at (1024 - 300) / 2 = 362. A
    // dialog larger than the desktop starts outside it by half the excess.
    int x = desktop.left + ((desktop.right - desktop.left) - size.right) / 2;
    int y = desktop.top + ((desktop.bottom - desktop.top) - size.bottom) / 2;
    HWND window = windows.CreateWindow(0, resource->className.c_str(), resource->caption.c_str(), resource->style, x,
                                       y, size.right, size.bottom, nullptr, instance, resourceId);
    if (!window)
        return nullptr;

    auto dialog = std::make_unique<DialogWindow>();
    dialog->window = window;
    dialog->resourceId = resourceId;
    dialog->caption = resource->caption;
    dialog->fontFace = resource->fontFace;
    dialog->fontSize = resource->fontSize;
    dialog->widthUnits = resource->width;
    dialog->heightUnits = resource->height;
    dialog->width = size.right;
    dialog->height = size.bottom;
    for (const DialogControlTemplate& t : resource->controls) {
        auto control = std::make_unique<DialogControl>();
        // The handle is a number, not an address: it must only be compared, never followed. The
        // counter is not set back for a new dialog, so a handle of a closed one finds no control.
        control->handle = reinterpret_cast<HWND>(m_nextControl);
        m_nextControl += 4;
        control->dialog = window;
        control->id = t.id;
        // The answer can be ignored, as the first loop already accepted each class.
        KindOf(t.className, &control->kind);
        control->style = t.style | WS_CHILD;
        control->units = RECT{t.x, t.y, t.x + t.width, t.y + t.height};
        // The edges are converted, not the width and height, so controls that touch in units also
        // touch in pixels despite the rounding.
        control->pixels = UnitsToPixels(control->units, resource->fontSize);
        // A list shows its selected entry, so the template's text is dropped.
        control->text = control->kind == ControlKind::DropDownList ? std::string() : t.text;
        control->enabled = (t.style & WS_DISABLED) == 0;
        control->visible = (t.style & WS_VISIBLE) != 0;
        dialog->controls.push_back(std::move(control));
    }
    // The move below hands over the pointer, not the object, so this reference stays good.
    DialogWindow& made = *dialog;
    m_dialogs.push_back(std::move(dialog));
    // Told after the dialog is stored, so the view can already find it and its controls.
    if (DialogView* view = m_backend.NativeDialogView())
        view->DialogOpened(made);
    return window;
}

void DialogSystem::WindowDestroyed(HWND window)
{
    auto it = std::find_if(m_dialogs.begin(), m_dialogs.end(), [window](const auto& d) { return d->window == window; });
    if (it == m_dialogs.end())
        return;
    // Told before the erase, while the dialog and its controls still exist.
    if (DialogView* view = m_backend.NativeDialogView())
        view->DialogClosing(**it);
    m_dialogs.erase(it);
}

DialogWindow* DialogSystem::FindDialog(HWND window) const
{
    for (const auto& d : m_dialogs)
        if (d->window == window)
            return d.get();
    return nullptr;
}

DialogControl* DialogSystem::FindControl(HWND control) const
{
    if (!control)
        return nullptr;
    // Control handles are unique across dialogs, so the first match is the only one.
    for (const auto& d : m_dialogs)
        for (const auto& c : d->controls)
            if (c->handle == control)
                return c.get();
    return nullptr;
}

DialogControl* DialogSystem::FindControl(HWND dialog, int id) const
{
    DialogWindow* d = FindDialog(dialog);
    return d ? d->Find(id) : nullptr;
}

std::vector<DialogWindow*> DialogSystem::OpenDialogs() const
{
    // Oldest dialog first. The pointers are borrowed and end with WindowDestroyed, so the list
    // should not be kept.
    std::vector<DialogWindow*> open;
    for (const auto& d : m_dialogs)
        open.push_back(d.get());
    return open;
}

LRESULT DialogSystem::Send(DialogControl& control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        // A capacity of 0 has to leave here, as the subtraction below would wrap to a huge size.
        if (!out || wParam == 0)
            return 0;
        std::string text = control.WindowText();
        // The capacity counts the ending zero: "Hello" with a capacity of 4 is cut to "Hel" and 3
        // is returned.
        size_t n = std::min(text.size(), size_t(wParam) - 1);
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(control.WindowText().size());
    case WM_SETTEXT:
        // A drop-down list has no text of its own to set.
        if (control.kind == ControlKind::DropDownList)
            return CB_ERR;
        control.text = TextOf(lParam);
        return TRUE;
    default:
        break;
    }
    // Text messages were answered above for all kinds; what is left depends on the kind, and
    // labels and buttons answer 0.
    if (control.kind == ControlKind::DropDownList)
        return SendToList(control, message, wParam, lParam);
    if (control.kind == ControlKind::Trackbar)
        return SendToTrackbar(control, message, wParam, lParam);
    return 0;
}

LRESULT DialogSystem::SendToList(DialogControl& c, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken before any change, so for an unsorted list it is also the index of the entry being
    // added.
    const int count = int(c.items.size());
    switch (message) {
    case CB_ADDSTRING: {
        std::string text = TextOf(lParam);
        int at = count;
        if (c.IsSorted()) {
            // After the entries that sort before it or equal it, case ignored.
            at = int(std::upper_bound(c.items.begin(), c.items.end(), text,
                                      [](const std::string& a, const std::string& b) {
                                          return strcasecmp(a.c_str(), b.c_str()) < 0;
                                      }) -
                     c.items.begin());
        }
        c.items.insert(c.items.begin() + at, text);
        // Keeps the same entry selected: with entry 2 selected, an insertion at 1 moves the
        // selection to 3. No selection (-1) stays as it is.
        if (c.selection >= at)
            ++c.selection;
        return at;
    }
    case CB_RESETCONTENT:
        c.items.clear();
        c.selection = -1;
        return CB_OKAY;
    case CB_SETCURSEL: {
        int index = int(intptr_t(wParam));
        // An index of -1 is the usual way to clear the selection; it gives CB_ERR although the
        // clearing worked.
        if (index < 0 || index >= count) {
            c.selection = -1;
            return CB_ERR;
        }
        c.selection = index;
        return index;
    }
    case CB_GETCURSEL:
        return c.selection >= 0 ? c.selection : CB_ERR;
    case CB_GETCOUNT:
        return count;
    case CB_FINDSTRINGEXACT: {
        const char* text = TextOf(lParam);
        int start = int(intptr_t(wParam));
        if (start < -1 || start >= count)
            start = -1;
        // From the entry after `start` round to `start` itself.
        for (int i = 1; i <= count; ++i) {
            // With 3 entries, start -1 visits 0, 1, 2 and start 1 visits 2, 0, 1. An empty list
            // never enters the loop, so there is no division by zero.
            int index = (start + i) % count;
            if (strcasecmp(c.items[size_t(index)].c_str(), text) == 0)
                return index;
        }
        return CB_ERR;
    }
    default:
        return 0;
    }
}

LRESULT DialogSystem::SendToTrackbar(DialogControl& c, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TBM_GETPOS:
        return c.position;
    case TBM_GETRANGEMIN:
        return c.rangeMin;
    case TBM_GETRANGEMAX:
        return c.rangeMax;
    case TBM_SETRANGE:
        // Minimum in the low word, maximum in the high word; the SHORT casts keep negative limits
        // negative.
        c.rangeMin = SHORT(LOWORD(uintptr_t(lParam)));
        c.rangeMax = SHORT(HIWORD(uintptr_t(lParam)));
        // std::clamp is undefined when its upper limit is below the lower one. The std::max
        // prevents that: a range of 10 to 5 holds the position at 10.
        c.position = std::clamp(c.position, c.rangeMin, std::max(c.rangeMin, c.rangeMax));
        return 0;
    case TBM_SETTICFREQ:
        c.tickFrequency = int(intptr_t(wParam));
        return 0;
    case TBM_SETPOS:
        c.position = std::clamp(int(LONG(lParam)), c.rangeMin, std::max(c.rangeMin, c.rangeMax));
        return 0;
    default:
        return 0;
    }
}

bool DialogSystem::Enable(DialogControl& control, bool enable)
{
    // Read before the change, since EnableWindow has to report the former state.
    bool wasDisabled = !control.enabled;
    control.enabled = enable;
    // The style bit follows the flag, so both say the same.
    if (enable)
        control.style &= ~WS_DISABLED;
    else
        control.style |= WS_DISABLED;
    return wasDisabled;
}

bool DialogSystem::UserSelect(DialogControl& c, int index)
{
    if (c.kind != ControlKind::DropDownList || !c.enabled || !c.visible || index < 0 ||
        size_t(index) >= c.items.size())
        return false;
    // Stored before the message is posted, so the program reads the new choice with CB_GETCURSEL
    // when it handles it. Choosing the entry already selected posts the message as well.
    c.selection = index;
    m_backend.Windows().Post(c.dialog, WM_COMMAND, MAKEWPARAM(WORD(c.id), CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(c.handle));
    return true;
}

bool DialogSystem::UserClick(DialogControl& c)
{
    if (c.kind != ControlKind::Button || !c.enabled || !c.visible)
        return false;
    // The low word carries the control's id and the high word the notice code.
    m_backend.Windows().Post(c.dialog, WM_COMMAND, MAKEWPARAM(WORD(c.id), BN_CLICKED),
                             reinterpret_cast<LPARAM>(c.handle));
    return true;
}

bool DialogSystem::UserEnter(HWND dialog, const DialogControl* focused)
{
    DialogWindow* window = FindDialog(dialog);
    if (!window)
        return false;
    // A focused button that can be pressed takes Enter ahead of the default button.
    if (focused && focused->dialog == dialog && focused->kind == ControlKind::Button && focused->enabled &&
        focused->visible)
        return PostCommand(dialog, focused->id);
    // The first default button decides, even when disabled or hidden: UserClick then refuses, and
    // Enter does nothing. IDOK is sent only when there is no default button.
    for (const auto& c : window->controls)
        if (c->IsDefaultButton())
            return PostCommand(dialog, c->id);
    return PostCommand(dialog, IDOK);
}

bool DialogSystem::UserEscape(HWND dialog)
{
    return FindDialog(dialog) && PostCommand(dialog, IDCANCEL);
}

bool DialogSystem::PostCommand(HWND dialog, int id)
{
    // An id that belongs to a button goes through its click, so a disabled Cancel button also
    // blocks Escape. Without such a button the command is posted with no control handle.
    if (DialogControl* button = FindControl(dialog, id); button && button->kind == ControlKind::Button)
        return UserClick(*button);
    m_backend.Windows().Post(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
    return true;
}

bool DialogSystem::UserMoveTrackbar(DialogControl& c, int position, bool released)
{
    if (c.kind != ControlKind::Trackbar || !c.enabled || !c.visible)
        return false;
    int clamped = std::clamp(position, c.rangeMin, std::max(c.rangeMin, c.rangeMax));
    WindowSystem& windows = m_backend.Windows();
    // Dragging past the end of a 0 to 100 range gives 100 once; further drags there post nothing,
    // but letting go still posts the end message.
    if (clamped != c.position) {
        c.position = clamped;
        windows.Post(c.dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, WORD(clamped)),
                     reinterpret_cast<LPARAM>(c.handle));
    }
    // This message carries 0, not the position, which the program can get with TBM_GETPOS.
    if (released)
        windows.Post(c.dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(c.handle));
    return true;
}

} // namespace Platform
