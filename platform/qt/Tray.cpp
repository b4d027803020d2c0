#include "platform/qt/Tray.h"

#include "platform/qt/Conversions.h"
#include "platform/win/SwitchList.h"
#include "platform/win/Win.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QProcess>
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

void openPalette(const QString& which) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("memoleaf-palette"));
    QProcess::startDetached(program, {which});
}

class WindowList {
public:
    WindowList() {
        QObject::connect(&menu_, &QMenu::aboutToShow, [this] { rebuild(); });
        rebuild();
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
        icon_ = std::make_unique<QSystemTrayIcon>(leafIcon());
        icon_->setToolTip(QApplication::applicationName());
        icon_->setContextMenu(&menu_);
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
                         });
        icon_->show();
    }
    QMenu* menu() { return &menu_; }

private:
    void rebuild() {
        menu_.clear();
        for (const SwitchEntry& entry : WinQuerySwitchEntries()) {
            const HWND frame = entry.frame;
            QString title = QString::fromStdString(entry.title);
            menu_.addAction(frameIcon(frame), title.replace(u'&', QStringLiteral("&&")),
                            [frame] { switchTo(frame); });
        }
        menu_.addSeparator();
        menu_.addAction(QObject::tr("Font Palette"), [] { openPalette(QStringLiteral("--fonts")); });
        menu_.addAction(QObject::tr("Color Palette"), [] { openPalette(QStringLiteral("--colors")); });
    }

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
    if (windowList()) return;
    windowList() = std::make_unique<WindowList>();
    qAddPostRoutine([] { windowList().reset(); });
}

QMenu* windowListMenu() {
    return windowList() ? windowList()->menu() : nullptr;
}

void switchTo(HWND frame) {
    if (WinIsWindowVisible(frame)) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, frame);
}

} // namespace pmqt
