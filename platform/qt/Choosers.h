// The toolkit's colour and font dialogs, and the modifier keys held now.
#pragma once

#include "platform/win/Backend.h"

namespace pmqt {

bool openChooser(HWND owner, Backend::Chooser kind, const std::string& title, const std::string& initial,
                 Backend::ChooserDone done);
void closeChooser();
bool keyHeld(USHORT vk);

} // namespace pmqt
