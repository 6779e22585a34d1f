#include "Platform/Sdl/SdlDialogView.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Dialog/DialogTypes.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Win32/WindowSystem.h"

namespace Platform {

namespace {

// The dialog font "MS Shell Dlg" 8: a sans-serif whose labels fit the
// widths the dialog units give them.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 11.0f;
// Redraws without input at most this often (milliseconds).
constexpr Uint32 kIdleRedraw = 50;

ImVec4 Colour(int r, int g, int b)
{
    return ImVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

// The look of a classic Windows dialog.
void ApplyDialogStyle()
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.ChildRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.PopupRounding = 0.0f;
    style.GrabRounding = 0.0f;
    style.ScrollbarRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FramePadding = ImVec2(4.0f, 4.0f);
    style.WindowPadding = ImVec2(2.0f, 2.0f);
    style.GrabMinSize = 11.0f;
    ImVec4* c = style.Colors;
    const ImVec4 face = Colour(212, 208, 200);
    const ImVec4 white = Colour(255, 255, 255);
    c[ImGuiCol_Text] = Colour(0, 0, 0);
    c[ImGuiCol_TextDisabled] = Colour(128, 128, 128);
    c[ImGuiCol_WindowBg] = face;
    c[ImGuiCol_PopupBg] = white;
    c[ImGuiCol_Border] = Colour(128, 128, 128);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = white;
    c[ImGuiCol_FrameBgHovered] = white;
    c[ImGuiCol_FrameBgActive] = white;
    c[ImGuiCol_Button] = face;
    c[ImGuiCol_ButtonHovered] = Colour(224, 221, 214);
    c[ImGuiCol_ButtonActive] = Colour(190, 186, 178);
    c[ImGuiCol_Header] = Colour(184, 204, 236);
    c[ImGuiCol_HeaderHovered] = Colour(204, 220, 244);
    c[ImGuiCol_HeaderActive] = Colour(184, 204, 236);
    c[ImGuiCol_SliderGrab] = face;
    c[ImGuiCol_SliderGrabActive] = Colour(190, 186, 178);
    c[ImGuiCol_ScrollbarBg] = Colour(236, 234, 230);
    // The ring around the control the keys act on.
    c[ImGuiCol_NavHighlight] = Colour(0, 84, 227);
}

Uint32 EventWindow(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    default:
        return 0;
    }
}

// Keeps the GL context that was current (a game device's) across our drawing.
class CurrentContextKeeper {
public:
    CurrentContextKeeper()
        : m_window(SDL_GL_GetCurrentWindow())
        , m_context(SDL_GL_GetCurrentContext())
    {
    }
    ~CurrentContextKeeper()
    {
        if (m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

} // namespace

struct SdlDialogView::Surface {
    HWND dialog = nullptr;
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    SDL_GLContext gl = nullptr;
    ImGuiContext* imgui = nullptr;
    bool input = true; // something happened since the last frame
    Uint32 lastFrame = 0;
    bool enterAsSpace = false;     // an Enter held down went to an open list as Space
    HWND focused = nullptr;        // the control with the keyboard focus at the last frame
    HWND focusRequest = nullptr;   // the control to take the focus at the next frame
    bool ringRequest = false;      // and whether its ring shows (after a key, not at the start)
    std::vector<HWND> tabOrder;    // the controls Tab stops at, as drawn at the last frame
};

SdlDialogView::SdlDialogView(SdlBackend& backend)
    : m_backend(backend)
{
}

SdlDialogView::~SdlDialogView()
{
    for (auto& surface : m_surfaces)
        Release(*surface);
    if (m_gamepads)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlDialogView::DialogOpened(DialogWindow& dialog)
{
    SDL_Window* window = m_backend.WindowOf(dialog.window);
    if (!window)
        return;
    CurrentContextKeeper keeper;
    auto surface = std::make_unique<Surface>();
    surface->dialog = dialog.window;
    surface->window = window;
    surface->windowId = SDL_GetWindowID(window);
    surface->gl = SDL_GL_CreateContext(window);
    if (!surface->gl) {
        std::fprintf(stderr, "SDL dialog: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window, surface->gl);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    surface->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(surface->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no files of ImGui's own
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange; // the program sets its cursor
    // The keys and a controller move the focus between the controls, as a
    // dialog's Tab and arrows do; Space (a controller's A) presses, opens,
    // picks and moves the focused control.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    if (!m_gamepads)
        m_gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (SDL_RWops* font = SDL_RWFromFile(kFontFile, "rb")) {
        SDL_RWclose(font);
        io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
    } else {
        io.Fonts->AddFontDefault();
    }
    ApplyDialogStyle();
    // The focus starts on the first control Tab stops at, as a dialog's
    // does; its ring shows once a key is used.
    for (const auto& control : dialog.controls)
        if (control->visible && control->enabled && (control->style & WS_TABSTOP)) {
            surface->focusRequest = control->handle;
            break;
        }
    ImGui_ImplSDL2_InitForOpenGL(window, surface->gl);
    ImGui_ImplOpenGL3_Init("#version 130");
    if (previous)
        ImGui::SetCurrentContext(previous);
    m_surfaces.push_back(std::move(surface));
}

void SdlDialogView::Release(Surface& surface)
{
    if (!surface.imgui)
        return;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(surface.window, surface.gl);
    ImGui::SetCurrentContext(surface.imgui);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(surface.imgui);
    surface.imgui = nullptr;
    SDL_GL_MakeCurrent(surface.window, nullptr);
    SDL_GL_DeleteContext(surface.gl);
    if (previous && previous != surface.gl)
        SDL_GL_MakeCurrent(previousWindow, previous);
    surface.gl = nullptr;
}

void SdlDialogView::DialogClosing(DialogWindow& dialog)
{
    auto it = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                           [&](const auto& s) { return s->dialog == dialog.window; });
    if (it == m_surfaces.end())
        return;
    Release(**it);
    m_surfaces.erase(it);
}

void SdlDialogView::ProcessEvent(const SDL_Event& event)
{
    Uint32 id = EventWindow(event);
    const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    if (event.type == SDL_CONTROLLERBUTTONDOWN || (key && id == 0)) {
        // A controller belongs to no window, and keys pressed as a window
        // is given the keyboard arrive before SDL has moved its focus: they
        // go to the dialog that has the keyboard, or to the only one.
        SDL_Window* focus = SDL_GetKeyboardFocus();
        id = focus ? SDL_GetWindowID(focus) : 0;
        if (!id && m_surfaces.size() == 1)
            id = m_surfaces.front()->windowId;
    }
    for (auto& surface : m_surfaces) {
        if (id != surface->windowId)
            continue;
        ImGui::SetCurrentContext(surface->imgui);
        surface->input = true;
        SDL_Event passed = event;
        if (!TakeDialogKey(*surface, passed))
            ImGui_ImplSDL2_ProcessEvent(&passed);
    }
}

bool SdlDialogView::TakeDialogKey(Surface& surface, SDL_Event& event)
{
    // An open list or a thumb held by the keys takes Enter and Escape itself
    // (Escape closes the list), so they do not also end the dialog.
    const bool busy =
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) || ImGui::IsAnyItemActive();
    DialogSystem& dialogs = m_backend.Dialogs();
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        if (busy)
            return true;
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
            dialogs.UserEnter(surface.dialog, dialogs.FindControl(surface.focused));
        else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
            dialogs.UserEscape(surface.dialog);
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    const SDL_Scancode key = event.key.keysym.scancode;
    const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    if (event.type == SDL_KEYUP) {
        // Releases always reach the list, so that no key stays down in it.
        if (enter && surface.enterAsSpace) {
            surface.enterAsSpace = false;
            event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        }
        return false;
    }
    // A key shows the ring of the focus (hidden until then, as a dialog's
    // is) and lets Space act on the focused control.
    if (ImGui::GetCurrentContext()->NavId != 0)
        ImGui::GetCurrentContext()->NavDisableHighlight = false;
    if (enter && busy) {
        // In an open list Enter picks the marked entry, as Space does.
        surface.enterAsSpace = true;
        event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        return false;
    }
    if (busy)
        return false;
    if (key == SDL_SCANCODE_TAB) {
        // Tab and Shift+Tab go round the controls in the template's order.
        const std::vector<HWND>& order = surface.tabOrder;
        if (!order.empty()) {
            const bool back = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            auto at = std::find(order.begin(), order.end(), surface.focused);
            size_t index = at == order.end() ? (back ? 0 : order.size() - 1) : size_t(at - order.begin());
            surface.focusRequest = order[(index + (back ? order.size() - 1 : 1)) % order.size()];
            surface.ringRequest = true;
        }
        return true;
    }
    DialogControl* focused = dialogs.FindControl(surface.focused);
    if (focused && focused->kind == ControlKind::Trackbar && focused->enabled) {
        // A trackbar with the focus moves under the keys as a trackbar does:
        // a line for an arrow, a fifth of its range for a page, its ends.
        // Page Up raises it, toward the right where its scale's highest
        // value stands (a Windows trackbar's Page Up lowers it, which reads
        // backwards beside that scale).
        const int range = focused->rangeMax - focused->rangeMin;
        const int page = std::max(1, range / 5);
        int position = focused->position;
        bool moved = true;
        if (key == SDL_SCANCODE_LEFT)
            position -= 1;
        else if (key == SDL_SCANCODE_RIGHT)
            position += 1;
        else if (key == SDL_SCANCODE_PAGEUP)
            position += page;
        else if (key == SDL_SCANCODE_PAGEDOWN)
            position -= page;
        else if (key == SDL_SCANCODE_HOME)
            position = focused->rangeMin;
        else if (key == SDL_SCANCODE_END)
            position = focused->rangeMax;
        else
            moved = false;
        if (moved) {
            dialogs.UserMoveTrackbar(*focused, position, true);
            return true;
        }
    }
    if (!enter && key != SDL_SCANCODE_ESCAPE)
        return false;
    if (event.key.repeat == 0) {
        if (enter)
            dialogs.UserEnter(surface.dialog, focused);
        else
            dialogs.UserEscape(surface.dialog);
    }
    return true;
}

void SdlDialogView::Draw()
{
    if (m_surfaces.empty())
        return;
    CurrentContextKeeper keeper;
    Uint32 now = SDL_GetTicks();
    for (auto& surface : m_surfaces) {
        WindowRecord* record = m_backend.Windows().Find(surface->dialog);
        DialogWindow* dialog = m_backend.Dialogs().FindDialog(surface->dialog);
        if (!record || !record->visible || !dialog)
            continue;
        if (!surface->input && now - surface->lastFrame < kIdleRedraw)
            continue;
        surface->input = false;
        surface->lastFrame = now;
        SDL_GL_MakeCurrent(surface->window, surface->gl);
        ImGui::SetCurrentContext(surface->imgui);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        m_focused = nullptr;
        m_focusRequest = surface->focusRequest;
        m_ringRequest = surface->ringRequest;
        m_tabOrder.clear();
        DrawControls(*dialog);
        surface->focused = m_focused;
        surface->tabOrder = m_tabOrder;
        if (surface->focusRequest && !m_focusRequest) {
            // The focus moved: drawn at once, with its ring.
            surface->focusRequest = nullptr;
            surface->ringRequest = false;
            surface->input = true;
        }
        ImGui::Render();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(surface->window, &width, &height);
        glViewport(0, 0, width, height);
        const ImVec4 face = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(face.x, face.y, face.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(surface->window);
    }
}

void SdlDialogView::DrawControls(DialogWindow& dialog)
{
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar();
    for (auto& control : dialog.controls)
        if (control->visible)
            DrawControl(*control);
    ImGui::End();
}

void SdlDialogView::DrawControl(DialogControl& c)
{
    DialogSystem& dialogs = m_backend.Dialogs();
    const ImVec2 at(float(c.pixels.left), float(c.pixels.top));
    const ImVec2 size(float(c.pixels.right - c.pixels.left), float(c.pixels.bottom - c.pixels.top));
    ImGui::PushID(static_cast<const void*>(c.handle));
    ImGui::SetCursorPos(at);
    ImGui::BeginDisabled(!c.enabled);
    switch (c.kind) {
    case ControlKind::Label: {
        // A label shows what fits its rectangle.
        ImVec2 origin = ImGui::GetWindowPos();
        ImVec2 min(origin.x + at.x, origin.y + at.y);
        ImGui::PushClipRect(min, ImVec2(min.x + size.x, min.y + std::max(size.y, ImGui::GetFontSize())), true);
        ImGui::TextUnformatted(c.text.c_str());
        ImGui::PopClipRect();
        break;
    }
    case ControlKind::Button: {
        if (c.IsDefaultButton())
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        if (ImGui::Button(c.text.c_str(), size))
            dialogs.UserClick(c);
        TrackFocus(c);
        if (c.IsDefaultButton())
            ImGui::PopStyleVar();
        break;
    }
    case ControlKind::DropDownList: {
        // The template's height is the closed field and its dropped list together.
        float closed = ImGui::GetFrameHeight();
        ImGui::SetNextItemWidth(size.x);
        ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0.0f), ImVec2(size.x, std::max(size.y - closed, closed)));
        std::string shown = c.WindowText();
        const bool open = ImGui::BeginCombo("##list", shown.c_str());
        TrackFocus(c);
        if (open) {
            for (size_t i = 0; i < c.items.size(); ++i) {
                bool selected = int(i) == c.selection;
                ImGui::PushID(int(i));
                if (ImGui::Selectable(c.items[i].c_str(), selected))
                    dialogs.UserSelect(c, int(i));
                if (selected)
                    ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        break;
    }
    case ControlKind::Trackbar: {
        float frame = ImGui::GetFrameHeight();
        ImGui::SetCursorPos(ImVec2(at.x, at.y + (size.y - frame) * 0.5f));
        ImGui::SetNextItemWidth(size.x);
        int value = c.position;
        bool changed = ImGui::SliderInt("##track", &value, c.rangeMin, c.rangeMax, "",
                                        ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
        bool released = ImGui::IsItemDeactivated();
        TrackFocus(c);
        if (changed || released)
            dialogs.UserMoveTrackbar(c, value, released);
        int range = c.rangeMax - c.rangeMin;
        if ((c.style & TBS_AUTOTICKS) && c.tickFrequency > 0 && range > 0) {
            // Ticks under the thumb's centre at every step, above and below.
            ImDrawList* draw = ImGui::GetWindowDrawList();
            ImVec2 origin = ImGui::GetWindowPos();
            const float grab = ImGui::GetStyle().GrabMinSize;
            const float first = origin.x + at.x + 2.0f + grab * 0.5f;
            const float usable = size.x - 4.0f - grab;
            const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
            for (int t = 0; t <= range; t += c.tickFrequency) {
                float x = std::floor(first + usable * float(t) / float(range)) + 0.5f;
                float top = origin.y + at.y;
                float bottom = origin.y + at.y + size.y;
                draw->AddLine(ImVec2(x, top + 1.0f), ImVec2(x, top + 5.0f), colour);
                if (c.style & TBS_BOTH)
                    draw->AddLine(ImVec2(x, bottom - 5.0f), ImVec2(x, bottom - 1.0f), colour);
            }
        }
        break;
    }
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void SdlDialogView::TrackFocus(DialogControl& c)
{
    if (!c.enabled || !(c.style & WS_TABSTOP))
        return;
    m_tabOrder.push_back(c.handle);
    if (c.handle == m_focusRequest) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavDisableHighlight = !m_ringRequest;
        g.NavDisableMouseHover = m_ringRequest;
        m_focusRequest = nullptr;
    }
    if (ImGui::IsItemFocused())
        m_focused = c.handle;
}

} // namespace Platform
