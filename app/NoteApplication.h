// The note manager's application object: Init opens the profile, reads the settings and builds
// the windows; Done saves the notes, writes the settings back and disposes the other windows.
#pragma once

#include "core/Framework.h"

class NoteApplication : public ApplicationObject {
public:
    // Expects the caller to hold ServerMutex, so that no request is served before the windows
    // and notes exist; releases it at the end.
    void Init() override;
    void Done() override;

private:
    void loadLanguageModule();
    void readDateFormat();
    void readDesktopSize();
    void openProfile();
    void retireNotes();
    void disposeLaunchers();
};
