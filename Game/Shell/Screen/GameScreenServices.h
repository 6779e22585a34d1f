#pragma once
// The engine's screen services answered by the game shell's widgets: the
// kind row "Widget", the display-message and "Hotpoint" texts, and the
// script events that read and change widgets. The program installs one for
// its run.
#include "Shared/World/Core/Services/ScreenServices.h"

class GameScreenServices : public ScreenServices {
public:
    Actor* CreateWidget(const char* name, const char* typeKey, const char* meshFile) override;
    Actor* CreateMessageWidget(const char* text, float seconds, float scale, int32_t font, float x, float y,
                               int32_t horizontal, int32_t vertical) override;
    Actor* CreateHotpointMessage(const char* text, float seconds) override;
    bool IsWidget(Actor* actor) override;
    const char* GetWidgetText(Actor* widget) override;
    void ChangeWidget(Actor* widget, const WidgetChange& change) override;
    void ClearWidgetTextItems(Actor* widget) override;
    void AddWidgetTextItem(Actor* widget, const WidgetTextItem& item) override;
    int32_t GetWidgetTextItemCount(Actor* widget) override;
    void SetWidgetFocusable(Actor* widget, bool focusable) override;
    bool IsWidgetFocusable(Actor* widget) override;
    Actor* FindNeighbourWidget(Actor* widget, int32_t direction, float factor, bool wrap, int32_t group) override;
    void FocusWidgetPath(Actor* widget) override;
};
