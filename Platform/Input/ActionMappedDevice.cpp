/*
 * Turns what the backend reports about a keyboard, mouse or joystick into the action records the
 * game reads. SetActionMap resolves the game's format and the player's bindings through Map into
 * m_bindings; the On... methods then look a control up there and Push a record, which
 * GetDeviceData hands out oldest first. Records need both a map with a non-zero buffer size and an
 * acquired device, and the map and cooperative level cannot change while it is acquired. Apart
 * from Unacquire, the game's calls first ask InputSystem for a scripted result, and a failure
 * there replaces the call.
 */
#include "Platform/Input/ActionMappedDevice.h"

#include <algorithm>
#include <cmath>

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

namespace {

// A control's object type, and the type of control a semantic wants.
DWORD ControlType(DWORD control)
{
    // The instance number sits above this byte: button 3 is 0x304, and its type is 0x04.
    return control & 0xFF;
}

DWORD SemanticControlType(DWORD semantic)
{
    if ((semantic & 0xFF000000u) == 0xFF000000u)
        return DIDFT_ABSAXIS;
    // The low byte is the data offset: 0x82000304 (Y) masks to 0x82000300 and is an axis, while
    // button 0x8200040C masks to 0x82000400 and falls through.
    if ((semantic & 0xFFFFFF00u) == 0x82000300u)
        return DIDFT_RELAXIS;
    return DIDFT_PSHBUTTON;
}

// Dead zones count in ten-thousandths of the axis travel, so 2500 is a quarter of it.
constexpr DWORD kMaxDeadZone = 10000;

} // namespace

bool IsValidActionFormat(const DIACTIONFORMATA* format)
{
    // The data size must be four bytes per action (30 actions: 120). A null table passes only with
    // no actions, so the loops over the rows need no check of their own.
    return format && format->dwSize == sizeof(DIACTIONFORMATA) && format->dwActionSize == sizeof(DIACTIONA) &&
           format->dwDataSize == format->dwNumActions * 4 && (format->rgoAction || format->dwNumActions == 0) &&
           format->lAxisMin < format->lAxisMax;
}

ActionMappedDevice::ActionMappedDevice(InputSystem& system, const InputDeviceDescription& description)
    : m_system(system)
    , m_description(description)
{
    if (description.kind == InputDeviceKind::Joystick) {
        // Keyboards and mice keep this empty, which makes OnAbsoluteAxis ignore them. The clamp
        // also stops a negative axis count from becoming a huge size.
        m_position.assign(size_t(std::clamp(description.axes, 0, kJoystickAxes)), 0.0f);
        m_reported.assign(m_position.size(), 0);
    }
    m_system.Register(this);
}

ActionMappedDevice::~ActionMappedDevice()
{
    // The flag goes down before the call, so that the system sees IsAcquired() false while the
    // device is still registered.
    if (m_acquired) {
        m_acquired = false;
        m_system.AcquisitionChanged(*this);
    }
    m_system.Unregister(this);
}

// Hands the result back unchanged, so a caller can record and return in one statement; the line is
// only formatted while recording.
HRESULT ActionMappedDevice::Done(const char* call, HRESULT result, const std::string& details)
{
    if (m_system.Recording())
        m_system.Record(RecordLine("%s.%s(%s) = %08x", m_description.name.c_str(), call, details.c_str(),
                                   unsigned(result)));
    return result;
}

HRESULT ActionMappedDevice::SetProperty(const GUID& property, const DIPROPHEADER* header)
{
    // Only a scripted failure counts; a scripted success is dropped and the call runs as usual.
    HRESULT scripted = m_system.Scripted(m_description.name + ".SetProperty");
    if (FAILED(scripted))
        return Done("SetProperty", scripted);
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return Done("SetProperty", DIERR_INVALIDPARAM);
    if (property != DIPROP_DEADZONE)
        return Done("SetProperty", DIERR_UNSUPPORTED, "property " + std::to_string(property.Data1));
    if (header->dwSize != sizeof(DIPROPDWORD))
        return Done("SetProperty", DIERR_INVALIDPARAM);
    // Only the whole device: the game sets one dead zone for every axis.
    if (header->dwHow != DIPH_DEVICE || header->dwObj != 0)
        return Done("SetProperty", DIERR_UNSUPPORTED, "dead zone of one object");
    // The cast relies on the dwSize check above: the header is the first member of DIPROPDWORD and
    // the value follows it.
    DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    std::string details = "dead zone " + std::to_string(value);
    if (value > kMaxDeadZone)
        return Done("SetProperty", DIERR_INVALIDPARAM, details);
    m_deadZone = value;
    return Done("SetProperty", DI_OK, details);
}

HRESULT ActionMappedDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    std::string details = RecordLine("%02x", unsigned(flags));
    HRESULT scripted = m_system.Scripted(m_description.name + ".SetCooperativeLevel");
    if (FAILED(scripted))
        return Done("SetCooperativeLevel", scripted, details);
    bool exclusive = flags & DISCL_EXCLUSIVE, nonExclusive = flags & DISCL_NONEXCLUSIVE;
    bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
    // Equal flags mean both or neither of a pair was given. 0x06 (non-exclusive, foreground)
    // passes with a window; 0x03 fails, having both exclusive and non-exclusive.
    if (exclusive == nonExclusive || foreground == background || (foreground && !window))
        return Done("SetCooperativeLevel", DIERR_INVALIDPARAM, details);
    if (m_acquired)
        return Done("SetCooperativeLevel", DIERR_ACQUIRED, details);
    m_window = window;
    m_cooperativeFlags = flags;
    return Done("SetCooperativeLevel", DI_OK, details);
}

HRESULT ActionMappedDevice::Acquire()
{
    HRESULT scripted = m_system.Scripted(m_description.name + ".Acquire");
    if (FAILED(scripted))
        return Done("Acquire", scripted);
    // Nothing resets m_unplugged, so this object cannot be acquired again once OnUnplugged has
    // run.
    if (m_unplugged)
        return Done("Acquire", DIERR_UNPLUGGED);
    if (m_acquired)
        return Done("Acquire", DI_NOEFFECT);
    if ((m_cooperativeFlags & DISCL_FOREGROUND) && !m_system.IsForeground(m_window))
        return Done("Acquire", DIERR_OTHERAPPHASPRIO);
    m_acquired = true;
    // A new acquisition forgets the earlier loss, overflow and unread records.
    m_lost = false;
    m_overflow = false;
    m_buffer.clear();
    // Buffered data reports changes from here on, not where the axes stand.
    for (size_t i = 0; i < m_position.size(); ++i)
        m_reported[i] = Scale(m_position[i]);
    m_system.AcquisitionChanged(*this);
    return Done("Acquire", DI_OK);
}

HRESULT ActionMappedDevice::Unacquire()
{
    // m_lost stays as it is, so after a loss the next GetDeviceData still reads DIERR_INPUTLOST.
    if (!m_acquired)
        return Done("Unacquire", DI_NOEFFECT);
    m_acquired = false;
    m_buffer.clear();
    m_system.AcquisitionChanged(*this);
    return Done("Unacquire", DI_OK);
}

HRESULT ActionMappedDevice::Poll()
{
    HRESULT scripted = m_system.Scripted(m_description.name + ".Poll");
    if (FAILED(scripted))
        return Done("Poll", scripted);
    // Unlike GetDeviceData, Poll does not clear m_lost, so it repeats DIERR_INPUTLOST until a read
    // or a new acquisition.
    if (!m_acquired)
        return Done("Poll", m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED);
    m_system.DevicePolled(*this);
    // Keyboards and mice report by themselves; joysticks are polled.
    return Done("Poll", m_description.kind == InputDeviceKind::Joystick ? DI_OK : DI_NOEFFECT);
}

HRESULT ActionMappedDevice::GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD flags)
{
    // Kept now because *count is overwritten with the number read before the call is recorded.
    std::string asked = count ? std::to_string(*count) : "null";
    HRESULT scripted = m_system.Scripted(m_description.name + ".GetDeviceData");
    if (FAILED(scripted))
        return Done("GetDeviceData", scripted, asked);
    if (!count || recordSize != sizeof(DIDEVICEOBJECTDATA))
        return Done("GetDeviceData", DIERR_INVALIDPARAM, asked);
    if (!m_acquired) {
        *count = 0;
        HRESULT result = m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        m_lost = false;
        return Done("GetDeviceData", result, asked);
    }
    if (!m_mapped || m_bufferSize == 0) {
        *count = 0;
        return Done("GetDeviceData", DIERR_NOTBUFFERED, asked);
    }
    // Asking for 16 with 3 buffered reads 3.
    DWORD n = DWORD(std::min<size_t>(*count, m_buffer.size()));
    if (records)
        std::copy(m_buffer.begin(), m_buffer.begin() + n, records);
    // With null records and no DIGDD_PEEK this simply discards the n oldest records.
    if (!(flags & DIGDD_PEEK))
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + n);
    *count = n;
    // DI_BUFFEROVERFLOW is a success code: the records handed out still count. It is told once,
    // and a peek uses it up too.
    HRESULT result = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
    m_overflow = false;
    return Done("GetDeviceData", result, m_system.Recording() ? asked + " -> " + std::to_string(n) : asked);
}

bool ActionMappedDevice::HasControl(DWORD control) const
{
    const int n = int(DIDFT_GETINSTANCE(control));
    switch (m_description.kind) {
    case InputDeviceKind::Keyboard:
        // The bound comes before the cast to BYTE, which would turn 300 into key 44.
        return ControlType(control) == DIDFT_PSHBUTTON && n < 256 && KeyName(BYTE(n));
    case InputDeviceKind::Mouse:
        return (ControlType(control) == DIDFT_RELAXIS && n < kMouseAxes) ||
               (ControlType(control) == DIDFT_PSHBUTTON && n < kMouseButtons);
    case InputDeviceKind::Joystick:
        return (ControlType(control) == DIDFT_ABSAXIS && n < int(m_position.size())) ||
               (ControlType(control) == DIDFT_PSHBUTTON && n < std::min(m_description.buttons, kJoystickButtons));
    }
    return false;
}

// Builds the list in two passes, the format's defaults and then the player's lines over them,
// keeping at most one entry per control. BuildActionMap and SetActionMap both use it, so they
// agree on the controls.
std::vector<ActionMappedDevice::Mapped> ActionMappedDevice::Map(const DIACTIONFORMATA& format, bool report) const
{
    std::vector<Mapped> out;
    auto find = [&out](DWORD control) {
        return std::find_if(out.begin(), out.end(), [control](const Mapped& m) { return m.control == control; });
    };
    // The defaults: each row's semantic on this device, a control doing one action.
    for (DWORD i = 0; i < format.dwNumActions; ++i) {
        const DIACTIONA& row = format.rgoAction[i];
        DWORD control = 0;
        const bool known = DefaultControlOf(row.dwSemantic, m_description.kind, &control) ||
                           (m_description.standardPad && StandardPadControlOf(row.dwSemantic, &control));
        // The first row to want a control gets it; a later row with the same default gets nothing
        // here.
        if (known && HasControl(control) && find(control) == out.end())
            out.push_back({control, row.uAppData, int(i), (row.dwFlags & DIA_APPFIXED) != 0});
    }
    // Then the player's lines for this kind of device, in order.
    const char* kind = DeviceKindName(m_description.kind);
    for (const InputBinding& b : m_system.Bindings().ForMap(format.tszActionMap)) {
        if (b.kind != m_description.kind || !HasControl(b.control))
            continue;
        auto problem = [&](const std::string& why) {
            // BuildActionMap passes false and SetActionMap true, so a game that calls both hears
            // of a bad line once.
            if (report)
                m_system.Report(RecordLine("input bindings, line %d: %s %s %s\n", b.line, kind,
                                           ControlName(b.kind, b.control).c_str(), why.c_str()));
        };
        auto taken = find(b.control);
        // Tested before unbinding, so a fixed control can be neither freed nor given another
        // action.
        if (taken != out.end() && taken->fixed) {
            problem("cannot be changed");
            continue;
        }
        if (b.unbind) {
            if (taken != out.end())
                out.erase(taken);
            continue;
        }
        // The action needs a row that is not fixed and whose semantic wants this type of control:
        // a key cannot drive an axis action.
        bool fits = false;
        for (DWORD i = 0; i < format.dwNumActions && !fits; ++i) {
            const DIACTIONA& row = format.rgoAction[i];
            fits = row.uAppData == b.action && !(row.dwFlags & DIA_APPFIXED) &&
                   SemanticControlType(row.dwSemantic) == ControlType(b.control);
        }
        if (!fits) {
            problem("cannot do action " + std::to_string(b.action));
            continue;
        }
        // Erased only after the line proved usable, so a bad line leaves the default standing. The
        // new entry is not fixed, so a later line for the same control replaces it.
        if (taken != out.end())
            out.erase(taken);
        out.push_back({b.control, b.action, -1, false});
    }
    return out;
}

HRESULT ActionMappedDevice::BuildActionMap(DIACTIONFORMATA* format, const char* userName, DWORD)
{
    std::string details = userName ? userName : "null";
    HRESULT scripted = m_system.Scripted(m_description.name + ".BuildActionMap");
    if (FAILED(scripted))
        return Done("BuildActionMap", scripted, details);
    if (!IsValidActionFormat(format))
        return Done("BuildActionMap", DIERR_INVALIDPARAM, details);
    std::vector<Mapped> mapped = Map(*format, false);
    // Every row starts unmapped, because the second placing pass below takes DIAH_UNMAPPED to mean
    // free.
    for (DWORD i = 0; i < format->dwNumActions; ++i) {
        DIACTIONA& row = format->rgoAction[i];
        row.guidInstance = GUID_NULL;
        row.dwObjID = 0;
        row.dwHow = DIAH_UNMAPPED;
    }
    // Rows keep their default control, or take a control the player gave their action.
    auto place = [&](DWORD i, const Mapped& m, DWORD how) {
        DIACTIONA& row = format->rgoAction[i];
        row.guidInstance = m_description.instance;
        row.dwObjID = m.control;
        row.dwHow = how;
    };
    bool any = false;
    for (const Mapped& m : mapped) {
        if (m.row >= 0) {
            place(DWORD(m.row), m, DIAH_DEFAULT);
            any = true;
        }
    }
    // A player's control takes the first free row of its action. If that row kept its default, the
    // extra control is not shown in the format, though SetActionMap still binds it.
    for (const Mapped& m : mapped) {
        if (m.row >= 0)
            continue;
        for (DWORD i = 0; i < format->dwNumActions; ++i) {
            const DIACTIONA& row = format->rgoAction[i];
            if (row.uAppData == m.action && row.dwHow == DIAH_UNMAPPED && !(row.dwFlags & DIA_APPFIXED) &&
                SemanticControlType(row.dwSemantic) == ControlType(m.control)) {
                place(i, m, DIAH_USERCONFIG);
                any = true;
                break;
            }
        }
    }
    return Done("BuildActionMap", any ? DI_OK : DI_NOEFFECT, details);
}

HRESULT ActionMappedDevice::SetActionMap(DIACTIONFORMATA* format, const char* userName, DWORD)
{
    std::string details = userName ? userName : "null";
    HRESULT scripted = m_system.Scripted(m_description.name + ".SetActionMap");
    if (FAILED(scripted))
        return Done("SetActionMap", scripted, details);
    if (!IsValidActionFormat(format))
        return Done("SetActionMap", DIERR_INVALIDPARAM, details);
    if (m_acquired)
        return Done("SetActionMap", DIERR_ACQUIRED, details);
    m_bindings.clear();
    // Maps afresh from the semantics and bindings; the dwObjID and dwHow that BuildActionMap wrote
    // are not read.
    for (const Mapped& m : Map(*format, true))
        m_bindings.push_back({m.control, m.action});
    m_bufferSize = format->dwBufferSize;
    m_axisMin = format->lAxisMin;
    m_axisMax = format->lAxisMax;
    m_buffer.clear();
    // The range may have changed, so the old values no longer compare: position 0.5 without a dead
    // zone is 50 in -100..100 but 500 in -1000..1000.
    for (size_t i = 0; i < m_position.size(); ++i)
        m_reported[i] = Scale(m_position[i]);
    m_mapped = true;
    return Done("SetActionMap", DI_OK, details + ", " + std::to_string(m_bindings.size()) + " controls");
}

const ActionMappedDevice::Binding* ActionMappedDevice::Find(DWORD control) const
{
    // Map leaves at most one entry per control, so the first match is the only one.
    for (const Binding& b : m_bindings)
        if (b.control == control)
            return &b;
    return nullptr;
}

LONG ActionMappedDevice::Scale(float position) const
{
    // With a dead zone of 2000 and range -100..100, position 0.6 gives zone 0.2, magnitude 0.4 /
    // 0.8 = 0.5 and value 50.
    double p = std::clamp(double(position), -1.0, 1.0);
    const double zone = double(m_deadZone) / double(kMaxDeadZone);
    // Inside the dead zone the axis is centred; outside it the rest of the
    // travel spans the whole range again.
    double magnitude = std::fabs(p) <= zone || zone >= 1.0 ? 0.0 : (std::fabs(p) - zone) / (1.0 - zone);
    double r = p < 0 ? -magnitude : magnitude;
    // Worked in double, since the difference of two far apart LONG limits could overflow.
    double value = double(m_axisMin) + (r + 1.0) * 0.5 * (double(m_axisMax) - double(m_axisMin));
    return LONG(std::lround(value));
}

void ActionMappedDevice::Push(DWORD control, DWORD data, uintptr_t action)
{
    // Also keeps the full-buffer case below from popping an empty deque, as 0 >= 0 would hold.
    if (m_bufferSize == 0)
        return;
    // A full buffer drops its oldest record: what the player did last counts.
    if (m_buffer.size() >= m_bufferSize) {
        m_buffer.pop_front();
        m_overflow = true;
    }
    DIDEVICEOBJECTDATA record{};
    record.dwOfs = control;
    record.dwData = data;
    record.dwTimeStamp = m_system.Milliseconds();
    // Numbered by the system the devices share, not by a count of this device.
    record.dwSequence = m_system.NextSequence();
    record.uAppData = action;
    m_buffer.push_back(record);
}

void ActionMappedDevice::OnButton(int button, bool down)
{
    if (!m_acquired || button < 0)
        return;
    DWORD control = ButtonControl(button);
    if (const Binding* b = Find(control))
        Push(control, down ? DI_BUTTON_DOWN : DI_BUTTON_UP, b->action);
}

void ActionMappedDevice::OnRelativeAxis(int axis, LONG counts)
{
    if (!m_acquired || axis < 0 || counts == 0)
        return;
    DWORD control = RelativeAxisControl(axis);
    if (const Binding* b = Find(control))
        Push(control, DWORD(counts), b->action);
}

void ActionMappedDevice::OnAbsoluteAxis(int axis, float position)
{
    if (axis < 0 || size_t(axis) >= m_position.size())
        return;
    // Kept even while not acquired, because Acquire takes its starting values from here.
    m_position[size_t(axis)] = position;
    if (!m_acquired)
        return;
    LONG value = Scale(position);
    // Compares scaled values, so movement inside the dead zone or below one unit makes no record:
    // 0.501 and 0.502 both give 50 in -100..100.
    if (value == m_reported[size_t(axis)])
        return;
    m_reported[size_t(axis)] = value;
    DWORD control = AbsoluteAxisControl(axis);
    if (const Binding* b = Find(control))
        Push(control, DWORD(value), b->action);
}

void ActionMappedDevice::OnInputLost()
{
    // A device that was not acquired had no input to lose and must not read DIERR_INPUTLOST.
    if (!m_acquired)
        return;
    m_acquired = false;
    m_lost = true;
    m_buffer.clear();
    m_system.AcquisitionChanged(*this);
}

void ActionMappedDevice::OnUnplugged()
{
    // Runs first so that an acquired device still reads DIERR_INPUTLOST once; the flag then makes
    // Acquire fail.
    OnInputLost();
    m_unplugged = true;
}

} // namespace Platform
