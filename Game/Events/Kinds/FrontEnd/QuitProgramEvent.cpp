/*
 * Posts a quit message with exit code 0, whoever fires it.
 */
#include "Game/Events/Kinds/FrontEnd/QuitProgramEvent.h"

#include "Platform/Win32/Win32.h"

void QuitProgramEvent::Execute(Actor*, Actor*, Actor*)
{
    PostQuitMessage(0);
}
