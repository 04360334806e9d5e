#pragma once
// The application's messages are the GUI's (gui/AppMessage.h): one
// definition for the shell, the services and the screens.
#include "gui/AppMessage.h"
