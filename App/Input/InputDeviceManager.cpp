/*
 * Owns the DirectInput object and the list of devices that suit the action format. Create stores
 * the window, user and callback, then goes through SetActionFormat into an enumeration, which
 * hands each device to EnumDevice and on to AddDevice. A new enumeration first empties the list,
 * so entries and states from GetDevices do not outlive it.
 */
#include "App/Input/InputDeviceManager.h"

#include <cstring>

namespace {

constexpr size_t kDeviceGrowth = 10;

} // namespace

InputDeviceManager::InputDeviceManager()
{
    m_devices.reserve(kDeviceGrowth);
}

InputDeviceManager::~InputDeviceManager()
{
    ReleaseDevices();
    if (m_input)
        m_input->Release();
}

// A device is unacquired before its reference is dropped, and the state the callback made goes
// with it. clear keeps the vector's capacity for the next enumeration.
void InputDeviceManager::ReleaseDevices()
{
    for (InputDeviceEntry& e : m_devices) {
        e.device->Unacquire();
        e.device->Release();
        delete e.state;
    }
    m_devices.clear();
}

HRESULT InputDeviceManager::Create(HWND window, const char* userName, const DIACTIONFORMATA& format,
                                   InputDeviceAddedCallback callback, void* user)
{
    m_window = window;
    m_userName = userName;
    m_callback = callback;
    m_user = user;
    void* input = nullptr;
    HRESULT hr = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &input, nullptr);
    if (FAILED(hr))
        return hr;
    m_input = static_cast<IDirectInput8A*>(input);
    // The enumeration calls AddDevice before it returns, so the members that reads have to be set
    // by now.
    return SetActionFormat(format, true);
}

BOOL InputDeviceManager::EnumDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device, DWORD, DWORD,
                                    void* ref)
{
    // A device that AddDevice turns down is left out, and the enumeration goes on to the next.
    static_cast<InputDeviceManager*>(ref)->AddDevice(instance, device);
    return DIENUM_CONTINUE;
}

HRESULT InputDeviceManager::AddDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device)
{
    if (!device)
        return E_INVALIDARG;
    // DirectInput refuses a new cooperative level or action map while a device is acquired.
    device->Unacquire();
    HRESULT hr = device->SetCooperativeLevel(m_window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    if (FAILED(hr))
        return hr;
    // Room grows by ten entries at a time, from 10 to 20 and so on. The move invalidates the array
    // pointer GetDevices gave out.
    if (m_devices.size() == m_devices.capacity())
        m_devices.reserve(m_devices.capacity() + kDeviceGrowth);
    InputDeviceEntry entry;
    entry.device = device;
    if (m_callback)
        m_callback(instance, entry, m_user);
    hr = device->BuildActionMap(&m_format, m_userName.CStr(), 0);
    if (SUCCEEDED(hr))
        hr = device->SetActionMap(&m_format, m_userName.CStr(), 0);
    // The entry never reaches the list, so its state has to be freed here.
    if (FAILED(hr)) {
        delete entry.state;
        return hr;
    }
    // The enumeration's own reference lasts only for the callback; this one is given back by
    // ReleaseDevices.
    device->AddRef();
    m_devices.push_back(entry);
    return S_OK;
}

HRESULT InputDeviceManager::GetDevices(InputDeviceEntry** devices, DWORD* count)
{
    if (!devices || !count)
        return E_INVALIDARG;
    *devices = m_devices.data();
    *count = DWORD(m_devices.size());
    return S_OK;
}

HRESULT InputDeviceManager::SetActionFormat(const DIACTIONFORMATA& format, bool reEnumerate)
{
    // ConfigureDevices passes m_format itself, which needs no copy.
    if (&format != &m_format)
        m_format = format;
    if (reEnumerate) {
        ReleaseDevices();
        if (!m_input)
            return E_FAIL;
        return m_input->EnumDevicesBySemantics(m_userName.CStr(), &m_format, EnumDevice, this, 0);
    }
    // One failing device does not stop the others from being mapped; the first failure is what the
    // caller gets.
    HRESULT first = S_OK;
    for (InputDeviceEntry& e : m_devices) {
        e.device->Unacquire();
        HRESULT hr = e.device->BuildActionMap(&m_format, m_userName.CStr(), 0);
        if (SUCCEEDED(hr))
            hr = e.device->SetActionMap(&m_format, m_userName.CStr(), 0);
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

HRESULT InputDeviceManager::ConfigureDevices(HWND window, IUnknown* target, LPDICONFIGUREDEVICESCALLBACK callback,
                                             DWORD flags, void* user)
{
    // One user: its name and the list's closing terminator.
    std::vector<char> userNames(size_t(m_userName.Length()) + 2, '\0');
    std::memcpy(userNames.data(), m_userName.CStr(), size_t(m_userName.Length()));
    DICONFIGUREDEVICESPARAMSA parameters{};
    parameters.dwSize = sizeof parameters;
    parameters.dwcUsers = 1;
    parameters.lptszUserNames = userNames.data();
    parameters.dwcFormats = 1;
    parameters.lprgFormats = &m_format;
    parameters.hwnd = window;
    parameters.dics.dwSize = sizeof parameters.dics;
    parameters.lpUnkDDSTarget = target;
    for (InputDeviceEntry& e : m_devices)
        e.device->Unacquire();
    void* object = nullptr;
    // COM has to be initialised on this thread already, or the call fails and no screen appears.
    HRESULT hr = CoCreateInstance(CLSID_CDirectInputActionFramework, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IDirectInputActionFramework, &object);
    if (SUCCEEDED(hr)) {
        auto* framework = static_cast<IDirectInputActionFramework*>(object);
        hr = framework->ConfigureDevices(callback, &parameters, flags, user);
        framework->Release();
    }
    // Also when the screen could not be shown: the caller has let go of the
    // devices' states, and only a new enumeration gives them new ones.
    if (flags & DICD_EDIT)
        SetActionFormat(m_format, true);
    return hr;
}
