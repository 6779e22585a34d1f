#pragma once
// "LoadingScreen": what the next level load shows: the background picture,
// a title and two lines of a text table (the title's table serves the lines
// too), and their positions. The texts are copied into the game's buffers
// when it fires, cut to 1,023 characters.
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class LoadingScreenEvent : public Event {
public:
    struct Data {
        String background;         // "BackgroundFilename"
        TableRef title;            // "lscr_txt_file", "lscr_txt_title"
        TableRef line1;            // "lscr_txt_1"
        TableRef line2;            // "lscr_txt_2"
        float layout[6] = {};      // "lscr_txt_title_xpos" ... "lscr_txt_line2_ypos"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
