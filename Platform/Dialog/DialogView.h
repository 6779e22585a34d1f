#pragma once
// The native face a backend gives its dialogs (the headless one records, the
// SDL one draws the controls). What the user does there comes back through
// DialogSystem's User... calls.
namespace Platform {

struct DialogWindow;

class DialogView {
public:
    virtual ~DialogView() = default;
    // The dialog's window and controls exist (not yet filled or shown).
    virtual void DialogOpened(DialogWindow& dialog) = 0;
    // Its window is being destroyed; the controls go right after.
    virtual void DialogClosing(DialogWindow& dialog) = 0;
};

} // namespace Platform
