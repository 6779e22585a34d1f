/*
 * Posts a quit message with exit code 0, ignoring all actors.
 */
#include "Game/Events/Kinds/FrontEnd/XBOXDASHEvent.h"

#include "Platform/Win32/Win32.h"

void XBOXDASHEvent::Execute(Actor*, Actor*, Actor*)
{
    PostQuitMessage(0);
}
