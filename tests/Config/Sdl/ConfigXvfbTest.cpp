// Kavan4_Config on a real (virtual) display: run under xvfb-run. The program
// runs as it would for a user; the test finds its dialog, keeps a
// screenshot, clicks the gamma trackbar and OK through the X server's test
// extension, and reads the registry file the program wrote.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "Platform/Win32/RegistryStore.h"
#include "Support/TempDir.h"

namespace {

const char* const kTitle = "Kavan Configuration";
// The dialog face colour and the list fields' white.
const unsigned long kFace = 0xD4D0C8;

// Dialog units of "MS Shell Dlg" 8 to pixels (base units 6 x 13).
int PixelsX(int units)
{
    return (units * 6 + 2) / 4;
}

int PixelsY(int units)
{
    return (units * 13 + 4) / 8;
}

bool Near(unsigned long a, unsigned long b)
{
    for (int shift : {0, 8, 16}) {
        int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        if (x - y > 3 || y - x > 3)
            return false;
    }
    return true;
}

// A window may close between listing the root's children and asking about
// it (the program's own windows come and go): such an error is not the test's.
int IgnoreVanishedWindow(Display*, XErrorEvent*)
{
    return 0;
}

Window FindTopLevel(Display* display, const char* title)
{
    Window root = DefaultRootWindow(display), parent = 0, * children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// What the X server shows of a window: 0xRRGGBB per pixel, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    unsigned long At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture Capture(Display* display, Window window, int width, int height)
{
    Picture picture;
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[size_t(y) * size_t(width) + size_t(x)] = XGetPixel(image, x, y) & 0xFFFFFFu;
    XDestroyImage(image);
    return picture;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(uint8_t(v >> shift));
}

// A truecolour PNG of the picture.
bool SavePng(const Picture& picture, const std::string& path)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < picture.width; ++x) {
            unsigned long p = picture.At(x, y);
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        PutBigEndian(png, uint32_t(data.size()));
        size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        PutBigEndian(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
    };
    std::vector<uint8_t> header;
    PutBigEndian(header, uint32_t(picture.width));
    PutBigEndian(header, uint32_t(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

// The first x in [from, to) on row y whose pixel is not the face colour.
int FirstEdge(const Picture& picture, int y, int from, int to)
{
    for (int x = from; x < to; ++x)
        if (!Near(picture.At(x, y), kFace))
            return x;
    return -1;
}

void Pause(int ms)
{
    usleep(useconds_t(ms) * 1000);
}

// A left click at a point of the screen, as a user's mouse makes it.
void Click(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    Pause(300);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    Pause(200);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    Pause(400);
}

// A key pressed and released, as a user's keyboard makes it.
void Key(Display* display, KeySym symbol)
{
    KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    Pause(150);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    Pause(350);
}

// A viewable top-level window other than `known`, or 0.
Window OtherViewableTopLevel(Display* display, Window known)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (children[i] != known && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ChildProgram {
public:
    // `output`, when given, takes the program's standard output and error.
    ChildProgram(const char* program, const std::string& registry, const std::string& output = "")
    {
        m_pid = fork();
        if (m_pid == 0) {
            if (!output.empty() && !std::freopen(output.c_str(), "w", stderr))
                _exit(126);
            if (!output.empty())
                dup2(fileno(stderr), fileno(stdout));
            setenv("KAVAN4_REGISTRY", registry.c_str(), 1);
            unsetenv("KAVAN4_PLATFORM");
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ChildProgram()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    // The exit status once the program ends within the time; -1 if it does not.
    int Wait(int ms)
    {
        for (int waited = 0; waited <= ms; waited += 20) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            Pause(20);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

// The settings a dialog test starts from.
constexpr const char* kStartRegistry = "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n"
                                       "\"Resolution\"=\"1024 x 768\"\n"
                                       "\"AnisotropicFilter\"=\"TRUE\"\n"
                                       "\"Gamma\"=\"0.750000\"\n";

// The dialog shows centred and then moves to half the screen less 150.
constexpr int kDialogX = 1024 / 2 - 150, kDialogY = 768 / 2 - 150;

// The dialog of a started program once it shows at its place (a loaded
// machine shows the steps apart), or 0.
Window WaitForDialog(Display* display, XWindowAttributes& attributes, int& rootX, int& rootY)
{
    for (int waited = 0; waited < 15000; waited += 50) {
        Window window = FindTopLevel(display, kTitle);
        Window child = 0;
        if (window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child) &&
            rootX == kDialogX && rootY == kDialogY)
            return window;
        Pause(50);
    }
    return 0;
}

TEST(ConfigXvfb, TheDialogShowsItsControlsAndOkWritesTheRegistryFile)
{
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreVanishedWindow);
    ASSERT_NE(display, nullptr) << "no display: run under xvfb-run";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));

    TestSupport::TempDir dir;
    const std::string registry = dir / "config/kavan4/registry.txt";
    dir.Write("config/kavan4/registry.txt", kStartRegistry);
    ChildProgram program(KAVAN4_CONFIG_PROGRAM, registry);
    ASSERT_TRUE(program.Started());

    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    Window window = WaitForDialog(display, attributes, rootX, rootY);
    ASSERT_NE(window, Window(0)) << "the dialog never showed";
    EXPECT_EQ(rootX, kDialogX);
    EXPECT_EQ(rootY, kDialogY);
    // A window of the dialog's size: 281 x 159 units.
    EXPECT_EQ(attributes.width, PixelsX(281));
    EXPECT_EQ(attributes.height, PixelsY(159));

    // Drawn: the face, and the three lists' fields starting at x = 87 units.
    Picture picture;
    const int rows[] = {PixelsY(17) + 8, PixelsY(41) + 8, PixelsY(68) + 8};
    bool drawn = false;
    for (int waited = 0; waited < 10000 && !drawn; waited += 100) {
        Pause(100);
        picture = Capture(display, window, attributes.width, attributes.height);
        drawn = !picture.pixels.empty() && Near(picture.At(4, 4), kFace);
        for (int y : rows)
            drawn = drawn && FirstEdge(picture, y, 125, 200) >= 0;
    }
    Pause(300);
    picture = Capture(display, window, attributes.width, attributes.height);
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_TRUE(SavePng(picture, std::string(KAVAN_ARTIFACTS) + "/Kavan4_Config.png"));
    ASSERT_TRUE(Near(picture.At(4, 4), kFace)) << std::hex << picture.At(4, 4);
    for (int y : rows)
        EXPECT_NEAR(FirstEdge(picture, y, 125, 200), PixelsX(87), 1) << "row " << y;

    // The user opens the filter list and picks its second entry ("Disabled"
    // under "Enabled"), clicks the middle of the gamma trackbar, then OK.
    const int filterBottom = PixelsY(68) + 19;
    Click(display, rootX + PixelsX(87 + 85), rootY + PixelsY(68) + 9);
    Picture open = Capture(display, window, attributes.width, attributes.height);
    EXPECT_TRUE(SavePng(open, std::string(KAVAN_ARTIFACTS) + "/Kavan4_Config-list.png"));
    Click(display, rootX + PixelsX(87 + 85), rootY + filterBottom + 2 + 15 + 7);
    Click(display, rootX + PixelsX(87 + 85), rootY + PixelsY(86 + 11));
    Click(display, rootX + PixelsX(87 + 25), rootY + PixelsY(139 + 7));
    int status = program.Wait(10000);
    EXPECT_EQ(status, 0) << "Kavan4_Config did not end after OK";
    XCloseDisplay(display);

    Platform::RegistryStore written;
    ASSERT_TRUE(written.LoadFile(registry));
    const std::string key = Platform::kKavanRegistryKey;
    const std::string* adapter = written.FindValue(HKEY_CURRENT_USER, key, "Adapter");
    const std::string* resolution = written.FindValue(HKEY_CURRENT_USER, key, "Resolution");
    const std::string* filter = written.FindValue(HKEY_CURRENT_USER, key, "AnisotropicFilter");
    const std::string* gamma = written.FindValue(HKEY_CURRENT_USER, key, "Gamma");
    ASSERT_TRUE(adapter && resolution && filter && gamma);
    EXPECT_EQ(adapter->rfind("0: ", 0), 0u) << *adapter;
    EXPECT_EQ(*resolution, "1024 x 768");
    EXPECT_EQ(*filter, "FALSE") << "picked from the list";
    EXPECT_NEAR(std::atof(gamma->c_str()), 1.0, 0.03) << "the trackbar click moved gamma from 0.75";
    EXPECT_EQ(gamma->size(), 8u) << *gamma;
    EXPECT_EQ(written.FindValue(HKEY_LOCAL_MACHINE, key, "Install Path"), nullptr)
        << "only the dialog's values are written, not the defaults of the program's run";
}

// Whether the focus ring is drawn around a control's field: the ring's
// colour just outside its left edge, at its middle row.
bool RingAround(const Picture& picture, int leftUnits, int topUnits)
{
    const int x = PixelsX(leftUnits) - 4, y = PixelsY(topUnits) + 9;
    for (int dx = -1; dx <= 2; ++dx)
        if (Near(picture.At(x + dx, y), 0x0054E3))
            return true;
    return false;
}

// Tab until the focus ring stands around the control at (left, top): on a
// loaded machine the first key can come before the dialog has the keyboard.
// Each press gets two seconds to show before the next.
bool TabUntilRing(Display* display, Window window, const XWindowAttributes& attributes, int leftUnits,
                  int topUnits, Picture& seen)
{
    for (int press = 0; press < 3; ++press) {
        Key(display, XK_Tab);
        for (int waited = 0; waited < 2000; waited += 100) {
            seen = Capture(display, window, attributes.width, attributes.height);
            if (RingAround(seen, leftUnits, topUnits))
                return true;
            Pause(100);
        }
    }
    return false;
}

// The keyboard alone, as a user without a mouse: the focus starts on the
// first list, Tab moves it on with a ring drawn around it, Space opens the
// filter list and Down and Enter pick "Disabled", the gamma trackbar moves
// under Page Up, Page Down and Right, showing its value, and Enter is OK.
TEST(ConfigXvfb, TheKeysAloneChangeASettingAndSaveIt)
{
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreVanishedWindow);
    ASSERT_NE(display, nullptr) << "no display: run under xvfb-run";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));

    TestSupport::TempDir dir;
    const std::string registry = dir / "config/kavan4/registry.txt";
    dir.Write("config/kavan4/registry.txt", kStartRegistry);
    ChildProgram program(KAVAN4_CONFIG_PROGRAM, registry);
    ASSERT_TRUE(program.Started());
    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    Window window = WaitForDialog(display, attributes, rootX, rootY);
    ASSERT_NE(window, Window(0)) << "the dialog never showed";
    // The keyboard goes to the dialog, as a window manager gives it to a new
    // window; the pointer is away from it.
    XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
    Pause(500);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    Pause(1000);
    auto shot = [&](const char* name) {
        Picture picture = Capture(display, window, attributes.width, attributes.height);
        EXPECT_TRUE(SavePng(picture, std::string(KAVAN_ARTIFACTS) + "/Kavan4_Config-" + name + ".png"));
        return picture;
    };
    EXPECT_FALSE(RingAround(shot("keys-start"), 87, 17)) << "no ring before a key";
    Picture second;
    EXPECT_TRUE(TabUntilRing(display, window, attributes, 87, 41, second))
        << "Tab moved the focus to the resolution list";
    EXPECT_TRUE(SavePng(second, std::string(KAVAN_ARTIFACTS) + "/Kavan4_Config-keys-tab.png"));
    EXPECT_FALSE(RingAround(second, 87, 17));
    Key(display, XK_Tab);
    Key(display, XK_space);
    shot("keys-list");
    Key(display, XK_Down);
    Key(display, XK_Return);
    Key(display, XK_Tab);
    const Picture gammaBefore = shot("keys-gamma-start");
    // Page Up raises the gamma and Page Down lowers it, as the scale under
    // the trackbar reads from left to right.
    Key(display, XK_Prior);
    Key(display, XK_Prior);
    Key(display, XK_Next);
    Key(display, XK_Right);
    const Picture gammaAfter = shot("keys-gamma");
    // The gamma stands beside its name, and changes with the trackbar.
    int lit = 0, changed = 0;
    for (int y = PixelsY(97) - 2; y < PixelsY(105) + 2; ++y)
        for (int x = PixelsX(45); x < PixelsX(75); ++x) {
            lit += !Near(gammaAfter.At(x, y), kFace);
            changed += gammaAfter.At(x, y) != gammaBefore.At(x, y);
        }
    EXPECT_GT(lit, 20) << "no gamma written beside \"Gamma:\"";
    EXPECT_GT(changed, 5) << "the gamma beside \"Gamma:\" did not follow the trackbar";
    Key(display, XK_Return);
    EXPECT_EQ(program.Wait(10000), 0) << "Kavan4_Config did not end after Enter";
    XCloseDisplay(display);

    Platform::RegistryStore written;
    ASSERT_TRUE(written.LoadFile(registry));
    const std::string key = Platform::kKavanRegistryKey;
    const std::string* resolution = written.FindValue(HKEY_CURRENT_USER, key, "Resolution");
    const std::string* filter = written.FindValue(HKEY_CURRENT_USER, key, "AnisotropicFilter");
    const std::string* gamma = written.FindValue(HKEY_CURRENT_USER, key, "Gamma");
    ASSERT_TRUE(resolution && filter && gamma);
    EXPECT_EQ(*resolution, "1024 x 768");
    EXPECT_EQ(*filter, "FALSE") << "picked from the list by the keys";
    EXPECT_EQ(*gamma, "0.951000") << "0.75, two pages (0.2) up, one down and a line (0.001) up";
}

// Escape is Cancel: nothing is stored, the program ends with 0.
TEST(ConfigXvfb, EscapeCancelsAndStoresNothing)
{
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreVanishedWindow);
    ASSERT_NE(display, nullptr) << "no display: run under xvfb-run";
    TestSupport::TempDir dir;
    const std::string registry = dir / "config/kavan4/registry.txt";
    const std::string before = "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanne\\Kavan4\\1.0]\n"
                               "\"Gamma\"=\"0.750000\"\n";
    dir.Write("config/kavan4/registry.txt", before);
    ChildProgram program(KAVAN4_CONFIG_PROGRAM, registry);
    ASSERT_TRUE(program.Started());
    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    Window window = WaitForDialog(display, attributes, rootX, rootY);
    ASSERT_NE(window, Window(0)) << "the dialog never showed";
    XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
    Pause(500);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    Pause(1000);
    // Escape in an open list closes the list only; the next one cancels.
    Picture seen;
    ASSERT_TRUE(TabUntilRing(display, window, attributes, 87, 41, seen)) << "Tab never reached the second list";
    Key(display, XK_space);
    Key(display, XK_Escape);
    EXPECT_EQ(program.Wait(500), -1) << "Escape in the open list ended the dialog";
    Key(display, XK_Tab);
    Key(display, XK_Tab);
    Key(display, XK_End);
    Key(display, XK_Escape);
    EXPECT_EQ(program.Wait(10000), 0) << "Kavan4_Config did not end after Escape";
    XCloseDisplay(display);
    EXPECT_EQ(ReadAll(registry), before);
}

// OK with a registry file that cannot be written: the error box says what
// failed and where, the program ends with 1 once the box is closed, and it
// leaves the display as a program should (no broken connection).
TEST(ConfigXvfb, AnUnwritableRegistryIsNamedInTheBoxAndTheDisplayClosesCleanly)
{
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreVanishedWindow);
    ASSERT_NE(display, nullptr) << "no display: run under xvfb-run";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));

    TestSupport::TempDir dir;
    dir.Write("blocked", "a file where the registry's folder should be\n");
    const std::string registry = dir / "blocked/registry.txt";
    const std::string output = dir / "output.txt";
    ChildProgram program(KAVAN4_CONFIG_PROGRAM, registry, output);
    ASSERT_TRUE(program.Started());

    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    Window window = WaitForDialog(display, attributes, rootX, rootY);
    ASSERT_NE(window, Window(0)) << "the dialog never showed";
    Pause(500);
    Click(display, rootX + PixelsX(87 + 25), rootY + PixelsY(139 + 7));  // OK

    // The error box: the pointer over it and Return, as a user closes it.
    // (SDL names it through _NET_WM_NAME only: it is the other window shown.)
    Window box = 0;
    for (int waited = 0; waited < 15000 && !box; waited += 50) {
        box = OtherViewableTopLevel(display, window);
        if (!box)
            Pause(50);
    }
    ASSERT_NE(box, Window(0)) << "no error box; the program said: " << ReadAll(output);
    Pause(500);
    // Its one button sits in the middle of its lower part.
    XWindowAttributes boxAttributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, box, &boxAttributes));
    int boxX = 0, boxY = 0;
    Window child = 0;
    XTranslateCoordinates(display, box, DefaultRootWindow(display), 0, 0, &boxX, &boxY, &child);
    Click(display, boxX + boxAttributes.width / 2, boxY + boxAttributes.height * 72 / 100);
    EXPECT_EQ(program.Wait(10000), 1) << "Kavan4_Config did not end with 1 after the box";
    XCloseDisplay(display);

    const std::string text = ReadAll(output);
    EXPECT_NE(text.find(registry), std::string::npos) << text;
    EXPECT_NE(text.find("is not a folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("Access is denied"), std::string::npos) << text;
    EXPECT_EQ(text.find("X connection"), std::string::npos) << text;
    EXPECT_EQ(text.find("XIO"), std::string::npos) << text;
}

} // namespace
