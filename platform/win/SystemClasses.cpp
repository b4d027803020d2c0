// Every class of the layer, registered once per process at the first WinInitialize. A control
// class adds its registration function here (see WindowClass.h).
#include "platform/win/WinPrivate.h"

void win::registerSystemClasses() {
    registerFrameClass();
    registerFrameControlClasses();
}
