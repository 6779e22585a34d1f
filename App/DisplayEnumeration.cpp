/*
 * Asks Direct3D what each adapter supports and builds a tree of adapters, device types and format
 * combinations. Enumerate gathers an adapter's display modes and their distinct formats, then
 * EnumerateDevices and EnumerateDeviceCombos test those formats against the back-buffer formats,
 * full screen and windowed. The Build methods fill each surviving combination with its depth,
 * multisample, vertex-processing and present-interval choices. A branch that ends up empty is
 * deleted instead of added. The minimums, the flags and the confirm callback are read during the
 * run, so they must be set before Enumerate is called.
 */
#include "App/DisplayEnumeration.h"

#include <algorithm>
#include <new>
#include <vector>

// The array holds plain pointers, so the combinations have to be deleted one by one here. Deleting
// an AdapterInfo therefore takes its whole subtree with it.
DeviceInfo::~DeviceInfo()
{
    for (UINT i = 0; i < deviceCombos.Count(); ++i)
        delete deviceCombos.GetPointer<DeviceCombo>(i);
}

AdapterInfo::~AdapterInfo()
{
    for (UINT i = 0; i < deviceInfos.Count(); ++i)
        delete deviceInfos.GetPointer<DeviceInfo>(i);
}

namespace {

// The order of these tables carries over into the lists built from them, so HAL devices come
// before software and reference ones.
const D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
const D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                        D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
const D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4,
                                          D3DFMT_D32};
// IMMEDIATE stands first so that it is the first interval in a combination's list wherever the
// device has it.
const UINT kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                  D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                  D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};

// Orders modes by width, height, format and then refresh rate. 640x480 at 75 Hz comes before
// 800x600 at 60 Hz, and the rate decides only between modes of equal size and format.
bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    if (a.Width != b.Width)
        return a.Width < b.Width;
    if (a.Height != b.Height)
        return a.Height < b.Height;
    if (a.Format != b.Format)
        return a.Format < b.Format;
    return a.RefreshRate < b.RefreshRate;
}

} // namespace

DisplayEnumeration::DisplayEnumeration() = default;

DisplayEnumeration::~DisplayEnumeration()
{
    Clear();
}

// Gives the width of the narrowest colour channel, so R5G6B5 counts as 5 and R3G3B2 as 2. An
// unlisted format gives 0 and fails any minimum above zero.
UINT DisplayEnumeration::ColorChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 10;
    default:
        return 0;
    }
}

// Formats whose top bits are unused, such as X8R8G8B8, fall to the default and count as having no
// alpha.
UINT DisplayEnumeration::AlphaChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8R3G3B2:
        return 8;
    case D3DFMT_A1R5G5B5:
        return 1;
    case D3DFMT_A4R4G4B4:
        return 4;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 2;
    default:
        return 0;
    }
}

UINT DisplayEnumeration::DepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16:
        return 16;
    case D3DFMT_D15S1:
        return 15;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
        return 24;
    case D3DFMT_D32:
        return 32;
    default:
        return 0;
    }
}

UINT DisplayEnumeration::StencilBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1:
        return 1;
    case D3DFMT_D24S8:
        return 8;
    case D3DFMT_D24X4S4:
        return 4;
    default:
        return 0;
    }
}

// Sets both pointers to null after deleting, so it can run again at once, as when the destructor
// follows an explicit call. Pointers obtained earlier from Adapter() are invalid afterwards.
void DisplayEnumeration::Clear()
{
    if (m_adapters) {
        for (UINT i = 0; i < m_adapters->Count(); ++i)
            delete m_adapters->GetPointer<AdapterInfo>(i);
        delete m_adapters;
        m_adapters = nullptr;
    }
    delete m_allowedAdapterFormats;
    m_allowedAdapterFormats = nullptr;
}

HRESULT DisplayEnumeration::Enumerate()
{
    // Without a Direct3D object this returns before Clear, so a tree from an earlier run stays in
    // place.
    if (!m_direct3D)
        return E_FAIL;
    Clear();
    m_adapters = new (std::nothrow) ItemArray(true, 0);
    m_allowedAdapterFormats = new (std::nothrow) ItemArray(false, sizeof(D3DFORMAT));
    // On this and later failures, whatever has already been stored in the members stays there
    // until the next Clear.
    if (!m_adapters || !m_allowedAdapterFormats)
        return E_OUTOFMEMORY;
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10})
        if (FAILED(m_allowedAdapterFormats->Add(&f)))
            return E_OUTOFMEMORY;

    UINT count = m_direct3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < count; ++ordinal) {
        auto* adapter = new (std::nothrow) AdapterInfo;
        if (!adapter)
            return E_OUTOFMEMORY;
        adapter->adapterOrdinal = ordinal;
        m_direct3D->GetAdapterIdentifier(ordinal, 0, &adapter->identifier);

        // Collects the formats that have at least one accepted mode on this adapter. Only these
        // are tried as adapter formats later, for windowed combinations too.
        ItemArray adapterFormats(false, sizeof(D3DFORMAT));
        std::vector<D3DDISPLAYMODE> modes;
        for (UINT f = 0; f < m_allowedAdapterFormats->Count(); ++f) {
            D3DFORMAT format = m_allowedAdapterFormats->GetValue<D3DFORMAT>(f);
            UINT modeCount = m_direct3D->GetAdapterModeCount(ordinal, format);
            for (UINT m = 0; m < modeCount; ++m) {
                D3DDISPLAYMODE mode{};
                m_direct3D->EnumAdapterModes(ordinal, format, m, &mode);
                // With the default minimums of 640, 480 and 5 bits, a 640x400 mode is dropped for
                // its height and an R5G6B5 mode of 640x480 is kept.
                if (mode.Width < m_minFullscreenWidth || mode.Height < m_minFullscreenHeight ||
                    ColorChannelBits(mode.Format) < m_minColorChannelBits)
                    continue;
                modes.push_back(mode);
                // Many modes share a format, so it is added only once; a duplicate would produce
                // the same combinations twice.
                if (!adapterFormats.Contains(&mode.Format) && FAILED(adapterFormats.Add(&mode.Format))) {
                    delete adapter;
                    return E_OUTOFMEMORY;
                }
            }
        }
        // Modes were gathered format by format, so they are sorted as a whole before being copied
        // into the adapter's list.
        std::sort(modes.begin(), modes.end(), ModeLess);
        for (const D3DDISPLAYMODE& mode : modes) {
            if (FAILED(adapter->displayModes.Add(&mode))) {
                delete adapter;
                return E_OUTOFMEMORY;
            }
        }

        HRESULT hr = EnumerateDevices(adapter, &adapterFormats);
        if (FAILED(hr)) {
            delete adapter;
            return hr;
        }
        // An adapter with no usable device is left out, so a position in m_adapters can differ
        // from the Direct3D ordinal. If adapter 0 is dropped, adapter 1 sits at index 0; calls to
        // Direct3D must use adapterOrdinal.
        if (adapter->deviceInfos.Count() == 0) {
            delete adapter;
            continue;
        }
        // The tree owns the adapter only once Add has succeeded; until then each failure path must
        // delete it.
        if (FAILED(m_adapters->Add(adapter))) {
            delete adapter;
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

HRESULT DisplayEnumeration::EnumerateDevices(AdapterInfo* adapter, ItemArray* adapterFormats)
{
    for (D3DDEVTYPE type : kDeviceTypes) {
        auto* device = new (std::nothrow) DeviceInfo;
        if (!device)
            return E_OUTOFMEMORY;
        device->adapterOrdinal = adapter->adapterOrdinal;
        device->deviceType = type;
        // Failing to report capabilities means that this device type is not available here, so the
        // loop moves on to the next type rather than failing.
        if (FAILED(m_direct3D->GetDeviceCaps(adapter->adapterOrdinal, type, &device->caps))) {
            delete device;
            continue;
        }
        HRESULT hr = EnumerateDeviceCombos(device, adapterFormats);
        // Only the current device is deleted. Devices added earlier belong to the adapter, which
        // the caller deletes on failure.
        if (FAILED(hr)) {
            delete device;
            return hr;
        }
        if (device->deviceCombos.Count() == 0) {
            delete device;
            continue;
        }
        if (FAILED(adapter->deviceInfos.Add(device))) {
            delete device;
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Tries each adapter format with the six back-buffer formats, full screen before windowed. With
// all four allowed adapter formats that is at most 4 x 6 x 2 = 48 combinations for a device.
HRESULT DisplayEnumeration::EnumerateDeviceCombos(DeviceInfo* device, ItemArray* adapterFormats)
{
    for (UINT a = 0; a < adapterFormats->Count(); ++a) {
        D3DFORMAT adapterFormat = adapterFormats->GetValue<D3DFORMAT>(a);
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            if (AlphaChannelBits(backBufferFormat) < m_minAlphaChannelBits)
                continue;
            for (bool windowed : {false, true}) {
                // If both flags are set, neither pass gets through and the device ends up with no
                // combinations.
                if ((!windowed && m_requiresWindowed) || (windowed && m_requiresFullscreen))
                    continue;
                if (FAILED(m_direct3D->CheckDeviceType(device->adapterOrdinal, device->deviceType, adapterFormat,
                                                       backBufferFormat, windowed ? TRUE : FALSE)))
                    continue;
                auto* combo = new (std::nothrow) DeviceCombo;
                if (!combo)
                    return E_OUTOFMEMORY;
                combo->adapterOrdinal = device->adapterOrdinal;
                combo->deviceType = device->deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = windowed;
                // Without a depth buffer the format list stays empty, which is accepted, and
                // BuildConflicts then finds nothing to pair.
                if (m_usesDepthBuffer) {
                    BuildDepthStencilFormats(combo);
                    if (combo->depthStencilFormats.Count() == 0) {
                        delete combo;
                        continue;
                    }
                }
                BuildMultiSampleTypes(combo);
                if (combo->multiSampleTypes.Count() == 0) {
                    delete combo;
                    continue;
                }
                // Needs the depth-stencil and multisample lists complete, so it must follow both
                // of those steps.
                BuildConflicts(combo);
                BuildVertexProcessingTypes(device, combo);
                // The list is empty when the confirm callback has refused every vertex-processing
                // type offered, which is how an application rules out a whole combination.
                if (combo->vertexProcessingTypes.Count() == 0) {
                    delete combo;
                    continue;
                }
                BuildPresentIntervals(device, combo);
                if (FAILED(device->deviceCombos.Add(combo))) {
                    delete combo;
                    return E_OUTOFMEMORY;
                }
            }
        }
    }
    return S_OK;
}

void DisplayEnumeration::BuildDepthStencilFormats(DeviceCombo* combo)
{
    for (D3DFORMAT format : kDepthStencilFormats) {
        // With a minimum of 15 depth bits and 8 stencil bits, only D24S8 passes this test; with no
        // stencil minimum all six formats do.
        if (DepthBits(format) < m_minDepthBits || StencilBits(format) < m_minStencilBits)
            continue;
        // Two questions are asked: whether the device can make such a surface under this adapter
        // format, and whether it can be used together with this back-buffer format. Both must
        // hold.
        if (SUCCEEDED(m_direct3D->CheckDeviceFormat(combo->adapterOrdinal, combo->deviceType, combo->adapterFormat,
                                                    D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)) &&
            SUCCEEDED(m_direct3D->CheckDepthStencilMatch(combo->adapterOrdinal, combo->deviceType,
                                                         combo->adapterFormat, combo->backBufferFormat, format)))
            combo->depthStencilFormats.Add(&format);
    }
}

void DisplayEnumeration::BuildMultiSampleTypes(DeviceCombo* combo)
{
    // Covers the enumeration from D3DMULTISAMPLE_NONE, which is 0, up to 16 samples.
    for (DWORD type = 0; type <= 16; ++type) {
        auto multiSample = D3DMULTISAMPLE_TYPE(type);
        DWORD quality = 0;
        if (SUCCEEDED(m_direct3D->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType,
                                                             combo->backBufferFormat, combo->windowed ? TRUE : FALSE,
                                                             multiSample, &quality))) {
            // The two arrays run in parallel: the quality count at an index belongs to the type at
            // the same index, so they must be added to together.
            combo->multiSampleTypes.Add(&multiSample);
            combo->multiSampleQualities.Add(&quality);
        }
    }
}

void DisplayEnumeration::BuildConflicts(DeviceCombo* combo)
{
    for (UINT d = 0; d < combo->depthStencilFormats.Count(); ++d) {
        D3DFORMAT format = combo->depthStencilFormats.GetValue<D3DFORMAT>(d);
        for (UINT m = 0; m < combo->multiSampleTypes.Count(); ++m) {
            D3DMULTISAMPLE_TYPE type = combo->multiSampleTypes.GetValue<D3DMULTISAMPLE_TYPE>(m);
            // The back buffer has already passed for this type, so the same test is now made with
            // the depth format. If D24S8 fails with four samples, that pair is recorded and both
            // stay in their own lists. The quality count is not needed, hence the null pointer.
            if (FAILED(m_direct3D->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType, format,
                                                              combo->windowed ? TRUE : FALSE, type, nullptr))) {
                DepthStencilMultiSampleConflict conflict{format, type};
                combo->conflicts.Add(&conflict);
            }
        }
    }
}

void DisplayEnumeration::BuildVertexProcessingTypes(DeviceInfo* device, DeviceCombo* combo)
{
    // With no callback set, every type is accepted.
    auto accept = [&](VertexProcessingType type) {
        return !m_confirmDevice ||
               m_confirmDevice(&device->caps, type, combo->adapterFormat, combo->backBufferFormat);
    };
    auto add = [&](VertexProcessingType type) { combo->vertexProcessingTypes.Add(&type); };
    // Types are added from the most hardware-driven to software, so the first entry is the fastest
    // kind the device and the callback allow. A device without hardware transform and lighting can
    // get only SOFTWARE_VP, whatever m_usesMixedVP says.
    if (device->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if ((device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && accept(PURE_HARDWARE_VP))
            add(PURE_HARDWARE_VP);
        if (accept(HARDWARE_VP))
            add(HARDWARE_VP);
        if (m_usesMixedVP && accept(MIXED_VP))
            add(MIXED_VP);
    }
    if (accept(SOFTWARE_VP))
        add(SOFTWARE_VP);
}

void DisplayEnumeration::BuildPresentIntervals(DeviceInfo* device, DeviceCombo* combo)
{
    for (UINT interval : kPresentIntervals) {
        // Intervals of two or more refreshes are offered for full screen only.
        if (combo->windowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // D3DPRESENT_INTERVAL_DEFAULT is zero, so testing it against the capability bits would
        // always fail; it is let through by name.
        if (interval == D3DPRESENT_INTERVAL_DEFAULT || (device->caps.PresentationIntervals & interval))
            combo->presentIntervals.Add(&interval);
    }
}
