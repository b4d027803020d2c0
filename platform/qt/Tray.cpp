/*
 * Builds one menu that the tray icon shows and that other code can show elsewhere, and carries out
 * what is picked from it. The menu is rebuilt just before each showing, from the application's own
 * tray menu if it has set one, else from the switch list. A pick raises a frame, starts a palette
 * program or posts a command to the menu's owner. A single object holds menu and icon from
 * installWindowList() until the application object is destroyed.
 */
#include "platform/qt/Tray.h"

#include "platform/dos/Programs.h"
#include "platform/qt/ControlViews.h"
#include "platform/qt/Conversions.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Menus.h"
#include "platform/win/SwitchList.h"
#include "platform/win/SystemTexts.h"
#include "platform/win/TrayMenu.h"
#include "platform/win/Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <memory>

namespace pmqt {
namespace {

// A small sheet with a folded corner, drawn so the program needs no image file.
QIcon leafIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner between (28,20) and (20,28) is cut off here; the darker triangle drawn next folds
    // it in to (20,20).
    const QPolygon sheet({{4, 4}, {28, 4}, {28, 20}, {20, 28}, {4, 28}});
    painter.setPen(QPen(QColor(0x80, 0x70, 0x20), 1.5));
    painter.setBrush(QColor(0xFF, 0xFF, 0x8C));
    painter.drawPolygon(sheet);
    painter.setBrush(QColor(0xE0, 0xD0, 0x60));
    painter.drawPolygon(QPolygon({{28, 20}, {20, 20}, {20, 28}}));
    painter.drawLine(8, 11, 24, 11);
    painter.drawLine(8, 16, 24, 16);
    return QIcon(pixmap);
}

// Started by the platform, not the toolkit: the palettes begin with no signal blocked, where this
// process holds its shutdown signals back.
void openPalette(const QString& which) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("memoleaf-palette"));
    // The program is looked for beside this executable, not along the search path; the message box
    // appears only when the start fails.
    if (dos::startDetached(QFile::encodeName(program).toStdString(), {which.toStdString()})) return;
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, WinQuerySystemText(SYSTXT_NO_PALETTE).c_str(),
                  QApplication::applicationName().toUtf8().constData(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// The two palette ids are handled here and never reach the owner. Other ids are posted, not sent,
// so the menu's handler returns without waiting for the owner's work.
void choose(const TrayMenu& app, USHORT id) {
    if (id == TID_FONTPALETTE)
        openPalette(QStringLiteral("--fonts"));
    else if (id == TID_COLORPALETTE)
        openPalette(QStringLiteral("--colors"));
    else
        WinPostMsg(app.owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

std::string itemText(HWND menu, USHORT id) {
    // Zero-filled, so an item for which nothing is written gives an empty string; a text gets at
    // most 255 bytes and its terminator.
    char text[256] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    return text;
}

class WindowList {
public:
    WindowList() {
        QObject::connect(&menu_, &QMenu::aboutToShow, [this] { rebuild(); });
        rebuild();
        // On X the icon is made even while the desktop has no tray: the toolkit docks it once one
        // appears. Elsewhere it needs a tray now.
        if (QGuiApplication::platformName() != QStringLiteral("xcb") &&
            !QSystemTrayIcon::isSystemTrayAvailable())
            return;
        icon_ = std::make_unique<QSystemTrayIcon>(leafIcon());
        icon_->setToolTip(QApplication::applicationName());
        icon_->setContextMenu(&menu_);
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Only a plain click is handled here; the context click opens the
                             // menu through setContextMenu.
                             if (reason == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
                         });
        icon_->show();
    }
    QMenu* menu() { return &menu_; }

private:
    void rebuild() {
        menu_.clear();
        const TrayMenu app = WinQueryTrayMenu();
        // An application menu replaces the window list whole, palette entries included.
        if (app.menu)
            addApplicationItems(app);
        else
            addWindowList();
    }

    void addWindowList() {
        for (const SwitchEntry& entry : WinQuerySwitchEntries()) {
            // Captured by value, because the action runs long after the loop's entry reference has
            // gone.
            const HWND frame = entry.frame;
            // A single & would mark a mnemonic: "R&D" would show as "RD", so it becomes "R&&D".
            QString title = QString::fromStdString(entry.title);
            menu_.addAction(frameIcon(frame), title.replace(u'&', QStringLiteral("&&")),
                            [frame] { switchTo(frame); });
        }
        menu_.addSeparator();
        menu_.addAction(QObject::tr("Font Palette"), [] { openPalette(QStringLiteral("--fonts")); });
        menu_.addAction(QObject::tr("Color Palette"), [] { openPalette(QStringLiteral("--colors")); });
    }

    // The application's menu as it stands once its owner has filled it.
    void addApplicationItems(const TrayMenu& app) {
        // Sent, not posted: the owner must have finished its changes before the items are counted
        // and read.
        WinSendMsg(app.owner, WM_INITMENU, MPFROMSHORT(TRAY_MENU_ID), MPFROMHWND(app.menu));
        const SHORT count = SHORT1FROMMR(WinSendMsg(app.menu, MM_QUERYITEMCOUNT, 0, 0));
        for (SHORT position = 0; position < count; ++position) {
            const auto id = static_cast<USHORT>(
                SHORT1FROMMR(WinSendMsg(app.menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), 0)));
            MENUITEM item{};
            WinSendMsg(app.menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
            if (item.afStyle & MIS_SEPARATOR) {
                menu_.addSeparator();
                continue;
            }
            QAction* action =
                menu_.addAction(qtMnemonicText(itemText(app.menu, id)), [app, id] { choose(app, id); });
            // Qt toggles a checkable action when it is picked; the next rebuild reads the mark
            // from the application's menu again, so the owner's state wins.
            action->setCheckable((item.afAttribute & MIA_CHECKED) != 0);
            action->setChecked((item.afAttribute & MIA_CHECKED) != 0);
            action->setEnabled((item.afAttribute & MIA_DISABLED) == 0);
        }
    }

    // Declared before icon_ so that it is destroyed after it: the icon uses this menu without
    // owning it.
    QMenu menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

// Ends with the application: the tray icon must go before the toolkit does.
std::unique_ptr<WindowList>& windowList() {
    static std::unique_ptr<WindowList> list;
    return list;
}

} // namespace

void installWindowList() {
    // A repeated call does nothing, which keeps it to one icon and one post routine.
    if (windowList()) return;
    windowList() = std::make_unique<WindowList>();
    qAddPostRoutine([] { windowList().reset(); });
}

// The pointer stays owned here; it is null before installation and again after the post routine
// has run.
QMenu* windowListMenu() {
    return windowList() ? windowList()->menu() : nullptr;
}

void switchTo(HWND frame) {
    // A hidden frame stays hidden and gets only the focus. The zeros are ignored, as neither
    // SWP_MOVE nor SWP_SIZE is given.
    if (WinIsWindowVisible(frame)) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, frame);
}

} // namespace pmqt
