/*
 * Looks a text up by id in a module loaded on first use, and otherwise converts the caller's
 * English from UTF-8.
 */
#include "platform/palette/Texts.h"

#include "platform/res/Module.h"
#include "platform/res/Res.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace palette {

namespace {

HMODULE languageModule() {
    // Runs once, and a failed load is kept too; the QCoreApplication must exist before the first
    // lookup.
    static const HMODULE module = [] {
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MEMOLEAF.DLL"));
        return WinLoadLibrary(NULLHANDLE, QFile::encodeName(path).constData());
    }();
    return module;
}

} // namespace

QString text(ULONG id, const char* english) {
    const HMODULE module = languageModule();
    const std::string* found = module ? ResFindString(module, id) : nullptr;
    return found ? QString::fromStdString(*found) : QString::fromUtf8(english);
}

} // namespace palette
