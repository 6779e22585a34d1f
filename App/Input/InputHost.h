#pragma once
// What the input code asks of the game application around it: whether a
// game object exists, the text-entry screen's focus, and the sounds that
// pause while the device-configuration screen is up. The application
// installs one; without it there is no game and no sound to pause.
class InputHost {
public:
    virtual ~InputHost() = default;
    virtual bool GameExists() = 0;
    // When the front-end level is the text-entry screen, moves its focus to
    // the "<end>" button (Enter or Space let go).
    virtual void FocusTextEntryEnd() = 0;
    virtual void PauseAllSounds() = 0;
    virtual void ResumeAllSounds() = 0;
};

// Installs the host (not owned; null removes it).
void SetInputHost(InputHost* host);
InputHost* GetInputHost();
