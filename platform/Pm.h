// Everything the application may call: the platform layer's PM-style API.
#pragma once

#include "platform/Types.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/res/Res.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Menus.h"
#include "platform/win/SystemTexts.h"
#include "platform/win/Win.h"
