/*
 * Plays the person at a dialog: it finds a control by dialog and id, hands the action to the
 * backend's dialog system, and records the attempt with " refused" added when it was not taken.
 * The queries at the end read the same controls and record nothing.
 */
#include "Platform/Headless/HeadlessDialogView.h"

#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace Platform {

// The backend passes itself in while its own members are still being built, so the reference may
// be stored here but not yet called through.
HeadlessDialogView::HeadlessDialogView(HeadlessBackend& backend)
    : m_backend(backend)
{
}

void HeadlessDialogView::DialogOpened(DialogWindow& dialog)
{
    m_backend.Record(RecordLine("Dialog(%d, %s, %dx%d, %d controls)", dialog.resourceId, dialog.caption.c_str(),
                                dialog.width, dialog.height, int(dialog.controls.size())));
}

void HeadlessDialogView::DialogClosing(DialogWindow& dialog)
{
    m_backend.Record(RecordLine("Dialog(%d) closed", dialog.resourceId));
}

DialogControl* HeadlessDialogView::Find(HWND dialog, int id) const
{
    return m_backend.Dialogs().FindControl(dialog, id);
}

bool HeadlessDialogView::SelectEntry(HWND dialog, int id, int index)
{
    DialogControl* control = Find(dialog, id);
    // A control that is not found counts as a refusal and is still recorded, so a wrong id shows
    // up in the call log.
    bool taken = control && m_backend.Dialogs().UserSelect(*control, index);
    m_backend.Record(RecordLine("User: select %d entry %d%s", id, index, taken ? "" : " refused"));
    return taken;
}

bool HeadlessDialogView::SelectEntry(HWND dialog, int id, const std::string& text)
{
    DialogControl* control = Find(dialog, id);
    // Stays -1 when the control or the text is missing, and is passed on so that the attempt is
    // recorded. The first exact match wins: "High" in "Low", "High", "High" gives 1.
    int index = -1;
    if (control)
        for (size_t i = 0; i < control->items.size() && index < 0; ++i)
            if (control->items[i] == text)
                index = int(i);
    return SelectEntry(dialog, id, index);
}

bool HeadlessDialogView::PressButton(HWND dialog, int id)
{
    DialogControl* control = Find(dialog, id);
    bool taken = control && m_backend.Dialogs().UserClick(*control);
    m_backend.Record(RecordLine("User: press %d%s", id, taken ? "" : " refused"));
    return taken;
}

bool HeadlessDialogView::DragTrackbar(HWND dialog, int id, int position)
{
    DialogControl* control = Find(dialog, id);
    bool taken = control && m_backend.Dialogs().UserMoveTrackbar(*control, position, true);
    m_backend.Record(RecordLine("User: drag %d to %d%s", id, position, taken ? "" : " refused"));
    return taken;
}

const DialogControl* HeadlessDialogView::Control(HWND dialog, int id) const
{
    return Find(dialog, id);
}

// Returns a copy, so later changes to the control do not show in it. A missing control and an
// empty list look the same.
std::vector<std::string> HeadlessDialogView::Entries(HWND dialog, int id) const
{
    const DialogControl* control = Find(dialog, id);
    return control ? control->items : std::vector<std::string>{};
}

std::string HeadlessDialogView::ShownText(HWND dialog, int id) const
{
    const DialogControl* control = Find(dialog, id);
    return control ? control->WindowText() : std::string();
}

} // namespace Platform
