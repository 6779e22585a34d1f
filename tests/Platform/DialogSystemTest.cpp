/*
 * Runs a test dialog through the Win32 dialog calls on the headless backend and checks what the
 * calls return, what lands in the message queue and what the backend records. The fixture
 * registers a dialog template and its window class, and Open then makes the window. From there a
 * test plays the program, through messages sent to controls, or the user, through the dialog view
 * and DialogSystem. Program messages answer directly, while user actions change the control and
 * post a notification to the dialog. The common controls have to be initialised before a template
 * with a trackbar can open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/WindowSystem.h"

namespace {

// The numbers also stand in the recorded call texts, such as "Dialog(501, Test, ...)" and "User:
// press 14 refused", so a new value here needs those strings changed too.
constexpr int kDialog = 501;
constexpr int kSorted = 10;
constexpr int kPlain = 11;
constexpr int kTrack = 12;
constexpr int kButton = 13;
constexpr int kHidden = 14;
constexpr int kDisabled = 15;

LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTestDialog()
{
    const DWORD shown = WS_VISIBLE;
    Platform::DialogResource r;
    r.className = "TestDialog";
    r.caption = "Test";
    r.width = 200;
    r.height = 100;
    // Each row gives class, text, id and style, then x, y, width and height in dialog units. The
    // combo box class is spelt in two ways, and the sorted list still comes out as a DropDownList,
    // so class names match without regard to case.
    r.controls = {
        {"Static", "Label:", IDC_STATIC, shown, 5, 6, 40, 8},
        {"combobox", "", kSorted, shown | CBS_DROPDOWNLIST | CBS_SORT, 50, 5, 100, 60},
        {"ComboBox", "", kPlain, shown | CBS_DROPDOWNLIST, 50, 25, 100, 60},
        {"msctls_trackbar32", "", kTrack, shown | TBS_AUTOTICKS, 50, 45, 100, 20},
        {"Button", "Go", kButton, shown | BS_DEFPUSHBUTTON, 50, 80, 50, 14},
        {"Button", "Hidden", kHidden, 0, 110, 80, 50, 14},
        {"ComboBox", "", kDisabled, shown | WS_DISABLED | CBS_DROPDOWNLIST, 160, 5, 30, 60},
    };
    Platform::RegisterDialogResource(kDialog, r);
}

class DialogSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &Platform::UseHeadless();
        RegisterTestDialog();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DialogProcedure;
        wc.lpszClassName = "TestDialog";
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }

    HWND Open()
    {
        // Done here and not in SetUp, so that a test can still see the state in which the trackbar
        // class does not exist.
        InitCommonControls();
        return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, nullptr, 0);
    }

    LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
    }

    LRESULT Add(HWND dialog, int id, const char* text)
    {
        return Send(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }

    // Reads a control's text as a program would. Only capacity is passed on, so the extra byte
    // lies outside what the call may fill: "640 x 480" with capacity 4 gives "640" and its
    // terminator.
    std::string Text(HWND dialog, int id, int capacity = 64)
    {
        std::vector<char> buffer(size_t(capacity) + 1, 'X');
        GetDlgItemTextA(dialog, id, buffer.data(), capacity);
        return buffer.data();
    }

    // Copies the pending messages without taking them off, so a second call sees the earlier ones
    // again, and the copy stays as it was when more are posted.
    std::vector<MSG> Queue() const
    {
        const auto& q = h->Windows().Queue();
        return std::vector<MSG>(q.begin(), q.end());
    }

    Platform::HeadlessBackend* h = nullptr;
};

TEST_F(DialogSystemTest, MadeFromItsResourceInDialogUnits)
{
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // 200 x 100 units of the 6 x 13 base: 300 x 163 pixels, centred on 1024 x 768.
    RECT r{};
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 163);
    EXPECT_EQ(r.left, (1024 - 300) / 2);
    EXPECT_EQ(r.top, (768 - 163) / 2);
    EXPECT_NE(std::find(h->Calls().begin(), h->Calls().end(), "Dialog(501, Test, 300x163, 7 controls)"),
              h->Calls().end());

    Platform::DialogSystem& dialogs = h->Dialogs();
    Platform::DialogControl* list = dialogs.FindControl(dialog, kSorted);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, Platform::ControlKind::DropDownList);
    EXPECT_TRUE(list->IsSorted());
    EXPECT_EQ(GetDlgItem(dialog, kSorted), list->handle);
    // MulDiv rounding: 50 units -> 75, 5 -> 8 (8.125), 150 -> 225, 65 -> 106 (105.625).
    EXPECT_EQ(list->pixels.left, 75);
    EXPECT_EQ(list->pixels.top, 8);
    EXPECT_EQ(list->pixels.right, 225);
    EXPECT_EQ(list->pixels.bottom, 106);
    EXPECT_TRUE(dialogs.FindControl(dialog, kButton)->IsDefaultButton());
    EXPECT_FALSE(dialogs.FindControl(dialog, kHidden)->visible);
    EXPECT_FALSE(dialogs.FindControl(dialog, kDisabled)->enabled);
    EXPECT_EQ(Text(dialog, kButton), "Go");
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
    EXPECT_EQ(Send(dialog, 999, CB_GETCOUNT), 0);
}

TEST_F(DialogSystemTest, MissingResourceClassOrCommonControlsMakeNoDialog)
{
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, nullptr, 0), nullptr)
        << "the trackbar class exists only after InitCommonControls";
    InitCommonControls();
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(777), nullptr, nullptr, 0), nullptr);
    // Here the resource and its window class both exist, and what stops the dialog is a control
    // class the dialog system does not offer. One unusable control is enough to fail the whole
    // creation.
    Platform::DialogResource odd;
    odd.className = "TestDialog";
    odd.controls = {{"SysListView32", "", 1, WS_VISIBLE, 0, 0, 10, 10}};
    Platform::RegisterDialogResource(778, odd);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(778), nullptr, nullptr, 0), nullptr);
    EXPECT_NE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, nullptr, 0), nullptr);
}

TEST_F(DialogSystemTest, DropDownListsSortFindSelectAndShowTheirSelection)
{
    HWND dialog = Open();
    // Sorted without regard to case, an equal entry after the ones there.
    EXPECT_EQ(Add(dialog, kSorted, "b"), 0);
    EXPECT_EQ(Add(dialog, kSorted, "C"), 1);
    // Selects "C" while the list is b, C. Adding "a" moves it from 1 to 2, and adding "B" behind
    // "b" moves it to 3, so the selection follows the entry and not the index.
    EXPECT_EQ(Send(dialog, kSorted, CB_SETCURSEL, 1), 1);
    EXPECT_EQ(Add(dialog, kSorted, "a"), 0);
    EXPECT_EQ(Add(dialog, kSorted, "B"), 2);
    EXPECT_EQ(h->DialogInput().Entries(dialog, kSorted), (std::vector<std::string>{"a", "b", "B", "C"}));
    EXPECT_EQ(Send(dialog, kSorted, CB_GETCURSEL), 3) << "the selected entry moves with the inserts";
    EXPECT_EQ(Text(dialog, kSorted), "C");

    EXPECT_EQ(Add(dialog, kPlain, "800 x 600"), 0);
    EXPECT_EQ(Add(dialog, kPlain, "640 x 480"), 1);
    EXPECT_EQ(Send(dialog, kPlain, CB_GETCOUNT), 2);
    EXPECT_EQ(Send(dialog, kPlain, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(Text(dialog, kPlain), "") << "no selection, no text";
    EXPECT_EQ(Send(dialog, kPlain, CB_SETCURSEL, 1), 1);
    EXPECT_EQ(Text(dialog, kPlain), "640 x 480");
    EXPECT_EQ(Text(dialog, kPlain, 4), "640") << "bounded by the buffer, terminated";
    EXPECT_EQ(Send(dialog, kPlain, CB_SETCURSEL, 2), CB_ERR);
    EXPECT_EQ(Send(dialog, kPlain, CB_GETCURSEL), CB_ERR) << "an entry out of range clears the selection";
    EXPECT_EQ(Send(dialog, kPlain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), CB_ERR);

    // Exact search: case ignored, from after the start entry round the list.
    const LPARAM b = reinterpret_cast<LPARAM>("B");
    // The list is a, b, B, C. A start of -1 begins with entry 0 and finds 1; a start of 1 goes on
    // at 2; a start of 2 passes C, wraps to a and ends at 1. "bb" finds nothing, since the whole
    // entry has to match.
    EXPECT_EQ(Send(dialog, kSorted, CB_FINDSTRINGEXACT, WPARAM(-1), b), 1);
    EXPECT_EQ(Send(dialog, kSorted, CB_FINDSTRINGEXACT, 1, b), 2);
    EXPECT_EQ(Send(dialog, kSorted, CB_FINDSTRINGEXACT, 2, b), 1);
    EXPECT_EQ(Send(dialog, kSorted, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("bb")), CB_ERR);

    EXPECT_EQ(Send(dialog, kSorted, CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(Send(dialog, kSorted, CB_GETCOUNT), 0);
    EXPECT_EQ(Send(dialog, kSorted, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(Send(dialog, kSorted, CB_FINDSTRINGEXACT, WPARAM(-1), b), CB_ERR);
}

TEST_F(DialogSystemTest, TrackbarsKeepTheirPositionInTheirRange)
{
    HWND dialog = Open();
    // The range is packed into one value, minimum in the low word and maximum in the high word, so
    // both ends are 16 bits wide.
    Send(dialog, kTrack, TBM_SETRANGE, TRUE, MAKELONG(0, 1000));
    Send(dialog, kTrack, TBM_SETTICFREQ, 100);
    EXPECT_EQ(h->DialogInput().Control(dialog, kTrack)->tickFrequency, 100);
    // Each pair is the position asked for and the one kept: 1500 is cut to 1000 and -5 raised to
    // 0, without an error.
    for (auto [asked, kept] : {std::pair{250, 250}, {1500, 1000}, {-5, 0}, {1000, 1000}}) {
        Send(dialog, kTrack, TBM_SETPOS, TRUE, asked);
        EXPECT_EQ(Send(dialog, kTrack, TBM_GETPOS), kept) << asked;
    }
    Send(dialog, kTrack, TBM_SETRANGE, TRUE, MAKELONG(100, 200));
    EXPECT_EQ(Send(dialog, kTrack, TBM_GETPOS), 200) << "a new range takes the position along";
    EXPECT_EQ(Send(dialog, kTrack, TBM_GETRANGEMIN), 100);
    EXPECT_EQ(Send(dialog, kTrack, TBM_GETRANGEMAX), 200);
}

TEST_F(DialogSystemTest, UserInputChangesTheControlAndPostsItsNotification)
{
    HWND dialog = Open();
    Platform::HeadlessDialogView& user = h->DialogInput();
    Add(dialog, kPlain, "one");
    Add(dialog, kPlain, "two");
    Send(dialog, kTrack, TBM_SETRANGE, TRUE, MAKELONG(0, 1000));
    // Messages a program sends to a control post no notification, so what the queue holds later
    // comes from the user actions alone.
    ASSERT_TRUE(Queue().empty());

    ASSERT_TRUE(user.SelectEntry(dialog, kPlain, "two"));
    ASSERT_TRUE(user.PressButton(dialog, kButton));
    ASSERT_TRUE(user.DragTrackbar(dialog, kTrack, 300));
    std::vector<MSG> posted = Queue();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].hwnd, dialog);
    EXPECT_EQ(posted[0].message, WM_COMMAND);
    EXPECT_EQ(posted[0].wParam, MAKEWPARAM(kPlain, CBN_SELCHANGE));
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, kPlain)));
    EXPECT_EQ(posted[1].wParam, MAKEWPARAM(kButton, BN_CLICKED));
    EXPECT_EQ(posted[1].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, kButton)));
    EXPECT_EQ(posted[2].message, WM_HSCROLL);
    // The code is in the low word and the position in the high word. The end message carries 0, so
    // a handler has to ask the trackbar with TBM_GETPOS for the final position.
    EXPECT_EQ(posted[2].wParam, MAKEWPARAM(TB_THUMBTRACK, 300));
    EXPECT_EQ(posted[3].wParam, MAKEWPARAM(TB_ENDTRACK, 0));
    EXPECT_EQ(user.ShownText(dialog, kPlain), "two");
    EXPECT_EQ(Send(dialog, kTrack, TBM_GETPOS), 300);

    // What a user cannot reach takes nothing and posts nothing.
    EXPECT_FALSE(user.PressButton(dialog, kHidden));
    EXPECT_FALSE(user.SelectEntry(dialog, kDisabled, 0));
    EXPECT_FALSE(user.SelectEntry(dialog, kPlain, 2));
    EXPECT_FALSE(user.SelectEntry(dialog, kPlain, "three"));
    EXPECT_FALSE(user.PressButton(dialog, kPlain));
    EXPECT_FALSE(user.PressButton(dialog, 999));
    EXPECT_EQ(Queue().size(), 4u);
    EXPECT_NE(std::find(h->Calls().begin(), h->Calls().end(), "User: press 14 refused"), h->Calls().end());

    // Enabling answers whether the control was disabled.
    HWND disabled = GetDlgItem(dialog, kDisabled);
    // The list needs an entry, so that the later refusal can only come from the disabled state and
    // not from an empty list.
    Add(dialog, kDisabled, "x");
    EXPECT_TRUE(EnableWindow(disabled, TRUE));
    // Answers FALSE because the call before had enabled the control, yet it does disable it, as
    // the refused selection after it shows.
    EXPECT_FALSE(EnableWindow(disabled, FALSE));
    EXPECT_FALSE(user.SelectEntry(dialog, kDisabled, 0));
    EnableWindow(disabled, TRUE);
    EXPECT_TRUE(user.SelectEntry(dialog, kDisabled, 0));
    EXPECT_FALSE(EnableWindow(dialog, FALSE)) << "only controls";
}

// Enter and Escape as the dialog manager turns them into commands: Enter
// is the focused push button, else the default one; Escape is IDCANCEL
// (with no Cancel button, a command without a control).
TEST_F(DialogSystemTest, EnterAndEscapeBecomeTheButtonsCommands)
{
    HWND dialog = Open();
    Platform::DialogSystem& dialogs = h->Dialogs();
    const Platform::DialogControl* list = dialogs.FindControl(dialog, kPlain);
    const Platform::DialogControl* hidden = dialogs.FindControl(dialog, kHidden);
    struct Case {
        const char* what;
        bool escape;
        const Platform::DialogControl* focused;
        WPARAM command;
        // The expected lParam, the handle of the button pressed. It is 0 for Escape because no
        // control in the template has the id IDCANCEL.
        LPARAM control;
    } cases[] = {
        {"Enter on a list", false, list, MAKEWPARAM(kButton, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kButton))},
        {"Enter with no focus", false, nullptr, MAKEWPARAM(kButton, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kButton))},
        {"Enter on a hidden button", false, hidden, MAKEWPARAM(kButton, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kButton))},
        {"Escape", true, list, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.escape ? dialogs.UserEscape(dialog) : dialogs.UserEnter(dialog, c.focused));
        std::vector<MSG> posted = Queue();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].hwnd, dialog);
        EXPECT_EQ(posted[0].message, WM_COMMAND);
        EXPECT_EQ(posted[0].wParam, c.command);
        EXPECT_EQ(posted[0].lParam, c.control);
        MSG taken{};
        // Empties the queue, because each round expects to find exactly one message there.
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    EXPECT_FALSE(dialogs.UserEnter(nullptr, nullptr));
    EXPECT_FALSE(dialogs.UserEscape(GetDlgItem(dialog, kButton))) << "a control is no dialog";
    EXPECT_TRUE(Queue().empty());
}

TEST_F(DialogSystemTest, ControlsGoWithTheirDialogWindow)
{
    HWND dialog = Open();
    HWND button = GetDlgItem(dialog, kButton);
    ASSERT_NE(button, nullptr);
    DestroyWindow(dialog);
    // The handles are stale from here on. Lookups by them answer null and a message gets 0,
    // although the button had a text while the dialog stood.
    EXPECT_EQ(GetDlgItem(dialog, kButton), nullptr);
    EXPECT_EQ(h->Dialogs().FindControl(button), nullptr);
    EXPECT_EQ(Send(dialog, kButton, WM_GETTEXTLENGTH), 0);
    // The dialog's own record is written before the window's, so DestroyWindow() is last and the
    // closing of the dialog stands one before it.
    EXPECT_EQ(h->Calls().back(), "DestroyWindow()");
    EXPECT_EQ(h->Calls()[h->Calls().size() - 2], "Dialog(501) closed");
}

} // namespace
