#pragma once
// The headless face of dialogs: controls stay in memory, their opening and
// closing and the user's input are recorded, and tests act as the user
// (select entries, press buttons, drag trackbars) and read what is shown.
#include <string>
#include <vector>

#include "Platform/Dialog/DialogControl.h"
#include "Platform/Dialog/DialogView.h"

namespace Platform {

class HeadlessBackend;

class HeadlessDialogView : public DialogView {
public:
    explicit HeadlessDialogView(HeadlessBackend& backend);

    void DialogOpened(DialogWindow& dialog) override;
    void DialogClosing(DialogWindow& dialog) override;

    // The user's input: the control changes and its notification is posted to
    // the dialog. False when the control cannot take it (missing, hidden,
    // disabled, another kind, no such entry).
    bool SelectEntry(HWND dialog, int id, int index);
    bool SelectEntry(HWND dialog, int id, const std::string& text);
    bool PressButton(HWND dialog, int id);
    bool DragTrackbar(HWND dialog, int id, int position);

    // What the dialog shows.
    const DialogControl* Control(HWND dialog, int id) const;
    std::vector<std::string> Entries(HWND dialog, int id) const;
    // The control's text; a drop-down list's selected entry.
    std::string ShownText(HWND dialog, int id) const;

private:
    DialogControl* Find(HWND dialog, int id) const;

    HeadlessBackend& m_backend;
};

} // namespace Platform
