#include "platform/qt/DragDrop.h"

#include "platform/drg/DragBackend.h"
#include "platform/drg/IncomingDrag.h"
#include "platform/palette/DropProtocol.h"
#include "platform/qt/Conversions.h"
#include "platform/qt/DropFinished.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SelectionTimes.h"
#include "platform/qt/View.h"
#include "platform/win/Win.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace pmqt {
namespace {

// How long a program that took a drop may take to read its files before the conversation ends.
constexpr int kFinishTimeoutMs = 30000;

// Treats the point as a rectangle of one pixel, so y counts rows from the bottom: on a desktop
// 1000 high with its top at 0, global y 0 gives 1000 - 0 - 1 = 999.
POINTL desktopPoint(QPoint global) {
    LONG x, y, cx, cy;
    fromScreen(QRect(global, QSize(1, 1)), x, y, cx, cy);
    return {x, y};
}

// The point must be relative to the window's parent, as the window's own position is. The left and
// bottom edges count as inside, the right and top ones do not, so siblings that touch share no
// pixel.
bool contains(HWND hwnd, POINTL pt) {
    SWP swp{};
    return WinIsWindowVisible(hwnd) && WinQueryWindowPos(hwnd, &swp) && pt.x >= swp.x &&
           pt.x < swp.x + swp.cx && pt.y >= swp.y && pt.y < swp.y + swp.cy;
}

// Descends from `hwnd` (pt relative to its parent) through the topmost visible child under pt.
HWND innermost(HWND hwnd, POINTL pt) {
    for (;;) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        // Children are placed relative to their parent, so the point is rebased at each level:
        // 120,90 over a window at 100,50 becomes 20,40.
        const POINTL inner{pt.x - swp.x, pt.y - swp.y};
        HWND hit = NULLHANDLE;
        // Goes from the top of the z-order down, so the first hit is the sibling the user sees.
        for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
            if (contains(child, inner)) {
                hit = child;
                break;
            }
        }
        if (!hit) return hwnd;
        hwnd = hit;
        pt = inner;
    }
}

USHORT chosenOperation(Qt::KeyboardModifiers modifiers) {
    // Shift wins when both keys are held.
    if (modifiers & Qt::ShiftModifier) return DO_MOVE;
    if (modifiers & Qt::ControlModifier) return DO_COPY;
    return DO_DEFAULT;
}

USHORT operationOf(Qt::DropAction action) {
    return action == Qt::MoveAction ? DO_MOVE : DO_COPY;
}

// File managers here take a move whenever the source allows one, where a person dragging a
// note out of a list means a copy. So a move is offered only when Shift, the move key, is held as
// the drag starts; a later change of keys changes nothing.
Qt::DropActions actionsOf(USHORT supported, Qt::KeyboardModifiers atStart) {
    Qt::DropActions actions = Qt::CopyAction;
    if ((supported & DO_MOVEABLE) && (atStart & Qt::ShiftModifier)) actions |= Qt::MoveAction;
    return actions;
}

QColor colourOf(ULONG rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The drag's image: the text on a small tile of its colour, beside the pointer.
QPixmap tilePixmap(const drg::DragTile& tile) {
    constexpr int kMaxWidth = 260, kPadding = 6;
    const QFont font = defaultFont();
    const QFontMetrics metrics(font);
    const QString text =
        metrics.elidedText(QString::fromStdString(tile.text), Qt::ElideRight, kMaxWidth - 2 * kPadding);
    const QSize size(metrics.horizontalAdvance(text) + 2 * kPadding, metrics.height() + 2 * kPadding);
    QPixmap pixmap(size);
    const QColor background = colourOf(tile.background);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(background.darker(160));
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    painter.setPen(colourOf(tile.foreground));
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

// The text of a single offered file, for targets that take text rather than files (an editor, a
// terminal): its lines as the toolkit's text has them.
QString offeredText(const std::vector<std::string>& files) {
    if (files.size() != 1) return {};
    QFile file(QString::fromStdString(files.front()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

bool isPaletteDrop(const QMimeData* data) {
    return data->hasFormat(QString::fromLatin1(palette::kFontMimeType)) ||
           data->hasFormat(QString::fromLatin1(palette::kColorMimeType));
}

// A font or colour from the palette program. The bytes come from another process: only a value
// of the right shape is set.
bool applyPaletteDrop(HWND hwnd, const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    const QByteArray font = data->data(QString::fromLatin1(palette::kFontMimeType));
    if (!font.isEmpty()) {
        // Accepts a single null-terminated string: "ab" with its null has size 3 and its first
        // null at 2, while a second null earlier in the data makes the positions differ. A
        // malformed font ends the drop here and is not tried as a colour.
        const bool wellFormed =
            font.size() <= 255 && font.endsWith('\0') && font.indexOf('\0') == font.size() - 1;
        return wellFormed &&
               WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(font.size()), font.constData());
    }
    const QByteArray color = data->data(QString::fromLatin1(palette::kColorMimeType));
    // Also covers data without a colour, which arrives as an empty array.
    if (color.size() != 3) return false;
    const ULONG id = modifiers & Qt::ControlModifier ? PP_FOREGROUNDCOLOR : PP_BACKGROUNDCOLOR;
    return WinSetPresParam(hwnd, id, 3, color.constData());
}

// Local files give one item each, in the order of the URLs, and other URLs are passed over. Text
// counts only when no file was found, as one nameless item marked temporary.
std::vector<drg::IncomingItem> incomingItems(const QMimeData* data) {
    std::vector<drg::IncomingItem> items;
    const QMimeDatabase types;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        // A directory fails isFile() and so stays DRT_UNKNOWN; inherits() also takes in types
        // derived from plain text.
        const bool text = file.isFile() && types.mimeTypeForFile(file).inherits(QStringLiteral("text/plain"));
        items.push_back({text ? DRT_TEXT : DRT_UNKNOWN, file.absolutePath().toStdString(),
                         file.fileName().toStdString(), false});
    }
    if (items.empty() && data->hasText()) items.push_back({DRT_TEXT, "", "", true});
    return items;
}

// Plain text dropped from another program becomes a file of ours, so it is handled as a file.
bool writeTemporaryText(drg::IncomingDrag& drag, const QString& text) {
    // Only a lone item without a source name still needs a file. Real files have names, so for
    // them this reports success and the drop goes on.
    PDRAGITEM item = DrgQueryDragitemPtr(drag.info(), 0);
    if (DrgQueryDragitemCount(drag.info()) != 1 || !item || DrgQueryStrNameLen(item->hstrSourceName) != 0)
        return true;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/memoleaf-text-XXXXXX.txt"));
    // Otherwise the file would vanish when this function returns, before drop() is called.
    file.setAutoRemove(false);
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush()) return false;
    const QFileInfo info(file.fileName());
    drag.setTemporaryFile(0, info.absolutePath().toStdString(), info.fileName().toStdString());
    return true;
}

class DragDrop final : public QObject, public drg::DragBackend {
public:
    void run(drg::DragSession& session) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragMoved(QWidget* widget, QDragMoveEvent* event);
    bool dropped(QWidget* widget, QDropEvent* event);
    void left();
    // A drag a Qt widget started itself (text moved inside an editor): Qt's own business.
    bool isToolkitOwn(const QDropEvent* event) const { return event->source() && !session_; }
    drg::IncomingDrag* incomingFor(const QMimeData* data);

    drg::DragSession* session_ = nullptr; // the drag out of one of our windows, while it runs
    // Set by dropped() while exec runs, read by run() afterwards.
    bool droppedHere_ = false;
    // Only compared, to tell one drag's data from another's; never dereferenced.
    const QMimeData* incomingData_ = nullptr;
    QString incomingText_; // taken on entry: some sources no longer deliver it at the drop
    std::unique_ptr<drg::IncomingDrag> incoming_;
};

void DragDrop::run(drg::DragSession& session) {
    const Qt::DropActions actions =
        actionsOf(session.supportedOperations(), QGuiApplication::queryKeyboardModifiers());
    auto* data = new QMimeData; // owned by the drag
    QList<QUrl> urls;
    const std::vector<std::string> files = session.offeredFiles();
    for (const std::string& file : files)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
    data->setUrls(urls);
    if (const QString text = offeredText(files); !text.isEmpty()) data->setText(text);
    View* view = viewOf(session.source());
    // The target may take the data after exec returned: the drag lives until the drop is over.
    QPointer<QDrag> drag =
        new QDrag(view ? static_cast<QObject*>(view->widget()) : static_cast<QObject*>(qApp));
    drag->setMimeData(data);
    if (session.tile()) {
        drag->setPixmap(tilePixmap(*session.tile()));
        drag->setHotSpot(QPoint(-12, -12));
    }
    session_ = &session;
    droppedHere_ = false;
    DropFinished finished;
    holdClockRepair(true);
    const Qt::DropAction action =
        drag->exec(actions, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    session_ = nullptr;
    if (!droppedHere_ && action == Qt::IgnoreAction) session.cancelled();
    if (!droppedHere_ && action != Qt::IgnoreAction) {
        const bool succeeded = finished.wait(kFinishTimeoutMs) && finished.accepted();
        session.droppedOutside(operationOf(action), succeeded);
    }
    holdClockRepair(false);
    if (drag) drag->deleteLater(); // the toolkit may still hold it; its pointer follows the deletion
}

// Events with the same data share one IncomingDrag, so the drop meets the object that answered the
// moves. Returns null when the data holds neither a local file nor text.
drg::IncomingDrag* DragDrop::incomingFor(const QMimeData* data) {
    if (data != incomingData_ || !incoming_) {
        std::vector<drg::IncomingItem> items = incomingItems(data);
        incoming_ = items.empty() ? nullptr : std::make_unique<drg::IncomingDrag>(items);
        incomingData_ = data;
        incomingText_ = items.size() == 1 && items.front().temporary ? data->text() : QString();
    }
    return incoming_.get();
}

bool DragDrop::dragMoved(QWidget* widget, QDragMoveEvent* event) {
    const QPoint global = widget->mapToGlobal(event->position().toPoint());
    const HWND hwnd = windowUnderPoint(widget->window(), global);
    const POINTL pt = desktopPoint(global);
    const USHORT operation = chosenOperation(event->modifiers());
    // Refusal stands when no branch below takes the data.
    MRESULT reply = MRFROM2SHORT(DOR_NODROP, 0);
    if (isPaletteDrop(event->mimeData()))
        reply = MRFROM2SHORT(hwnd ? DOR_DROP : DOR_NODROP, DO_COPY);
    else if (session_ && event->source())
        reply = session_->over(hwnd, pt, operation);
    else if (drg::IncomingDrag* drag = incomingFor(event->mimeData()))
        reply = drag->over(hwnd, pt, operation);
    // A refusal holds for this position only, as the next move asks again.
    if (SHORT1FROMMR(reply) == DOR_DROP)
        event->acceptProposedAction();
    else
        event->ignore();
    return true;
}

bool DragDrop::dropped(QWidget* widget, QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const QPoint global = widget->mapToGlobal(event->position().toPoint());
    if (isPaletteDrop(data)) {
        const HWND hwnd = windowUnderPoint(widget->window(), global);
        if (hwnd && applyPaletteDrop(hwnd, data, event->modifiers())) event->acceptProposedAction();
        return true;
    }
    if (session_ && event->source()) {
        session_->dropped();
        // Keeps run() from reporting the drop a second time, as cancelled or as made outside.
        droppedHere_ = true;
        event->acceptProposedAction();
        return true;
    }
    drg::IncomingDrag* drag = incomingFor(data);
    // The order matters: a drop that is not accepted writes no file, and the text's file must be
    // named in the item before drop() runs. If writing fails, drop() is not called and the event
    // stays unaccepted.
    if (drag && drag->acceptsDrop() && writeTemporaryText(*drag, incomingText_) &&
        drag->drop(operationOf(event->dropAction())))
        event->acceptProposedAction();
    // A later drag's data may lie at the same address, so the finished drag must not be found
    // again by it.
    incoming_.reset();
    incomingData_ = nullptr;
    return true;
}

// Ends nothing: the objects stay, since the pointer may come back or enter another window.
void DragDrop::left() {
    if (session_) session_->leave();
    if (incoming_) incoming_->leave();
}

bool DragDrop::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::Show:
        // Catches windows created after installation; those already there are handled by
        // installDragDrop().
        if (widget->isWindow()) widget->setAcceptDrops(true);
        return false;
    case QEvent::DragEnter:
        if (isToolkitOwn(static_cast<QDropEvent*>(event))) return false;
        // Entered, the widget keeps getting moves; each move then answers for its own window.
        dragMoved(widget, static_cast<QDragMoveEvent*>(event));
        event->accept();
        return true;
    case QEvent::DragMove:
        return !isToolkitOwn(static_cast<QDropEvent*>(event)) &&
               dragMoved(widget, static_cast<QDragMoveEvent*>(event));
    case QEvent::DragLeave: left(); return false;
    case QEvent::Drop:
        return !isToolkitOwn(static_cast<QDropEvent*>(event)) &&
               dropped(widget, static_cast<QDropEvent*>(event));
    default: return false;
    }
}

} // namespace

// Finds the frame shown in this Qt window first, so frames in other windows cannot claim the point
// even where they overlap. Where no visible child lies under the point, the frame itself is the
// answer.
HWND windowUnderPoint(const QWidget* window, QPoint global) {
    const POINTL pt = desktopPoint(global);
    for (HWND frame = WinQueryWindow(HWND_DESKTOP, QW_TOP); frame; frame = WinQueryWindow(frame, QW_NEXT)) {
        View* view = viewOf(frame);
        if (view && view->widget()->window() == window) return innermost(frame, pt);
    }
    return NULLHANDLE;
}

void installDragDrop() {
    // Becomes null when the application deletes the filter, so a second call does nothing while it
    // lives, yet a new application can install another.
    static QPointer<DragDrop> installed;
    if (installed) return;
    installed = new DragDrop; // a child of the application: ends with it
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
    drg::setDragBackend(installed);
    // Without this the drag code would keep a pointer to the deleted filter.
    QObject::connect(installed, &QObject::destroyed, [] { drg::setDragBackend(nullptr); });
    // Windows already shown may get no further Show event, so the filter alone would miss them.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setAcceptDrops(true);
}

} // namespace pmqt
