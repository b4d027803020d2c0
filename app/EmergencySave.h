// A run that the toolkit ends by calling exit() (the X connection closed) still saves every note
// and the profile on its way out.
#pragma once

// Armed after start-up on the window thread; disarmed once the normal shutdown begins.
void ArmEmergencySave();
void DisarmEmergencySave();
