// Installs the launcher and the dialogs as the notes' desktop links (core/DesktopLinks.h). The
// program does it once at start, and so does every test that reaches a dialog from a note.
#pragma once

void InstallDesktopLinks();
