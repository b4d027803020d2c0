// Another program on the desktop for the end-to-end tests, speaking the toolkit's standard drag
// and drop. Reports on stdout:  READY <x> <y>   (its window's middle on the screen)
//   target [FOLDER]     DROPPED <file>|<content>|<copy|move>   for each file dropped on it (line
//                       ends in the content as \r and \n); a move
//                       is then carried out into FOLDER a moment later, as file managers do
//   idle-target         DROPPED <file>||<copy|move>: takes the drop, never touches the file
//   failing-target FOLDER  moves the file into FOLDER, then reports the drop as failed
//   text-target         TEXT <text>: takes plain text only, as an editor or a terminal does
//   source FILE         offers FILE when pressed;  SOURCE <copy|move|none> after the drag
//   text-source TEXT    offers plain text when pressed
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void report(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Peer : public QWidget {
public:
    Peer(QString mode, QString payload) : mode_(std::move(mode)), payload_(std::move(payload)) {
        setWindowTitle(QStringLiteral("XDND ") + mode_);
        setAcceptDrops(mode_.endsWith(u"target"));
        resize(260, 200);
        setStyleSheet(QStringLiteral("background: #c0e0ff"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (mode_ == u"text-target" ? e->mimeData()->hasText() : e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override {
        if (mode_ == u"text-target") {
            report(QStringLiteral("TEXT ") + e->mimeData()->text());
            e->acceptProposedAction();
            return;
        }
        const bool move = e->dropAction() == Qt::MoveAction;
        for (const QUrl& url : e->mimeData()->urls()) {
            const QString path = url.toLocalFile();
            QFile file(path);
            QString content = mode_ != u"idle-target" && file.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(file.readAll())
                                  : QString();
            // One report a line: line ends in the content are written as \r and \n.
            content.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
            report(QStringLiteral("DROPPED %1|%2|%3")
                       .arg(path, content, move ? QStringLiteral("move") : QStringLiteral("copy")));
            if (mode_ == u"failing-target")
                moveInto(path);
            else if (mode_ == u"target" && move && !payload_.isEmpty())
                QTimer::singleShot(300, this, [this, path] { moveInto(path); });
        }
        if (mode_ == u"failing-target")
            e->ignore();
        else
            e->acceptProposedAction();
    }
    void mousePressEvent(QMouseEvent*) override {
        if (mode_.endsWith(u"target")) return;
        auto* data = new QMimeData; // owned by the drag
        if (mode_ == u"source")
            data->setUrls({QUrl::fromLocalFile(payload_)});
        else
            data->setText(payload_);
        auto* drag = new QDrag(this); // deleted by Qt once the target has taken the data
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        const char* done = action == Qt::MoveAction ? "move" : action == Qt::CopyAction ? "copy" : "none";
        report(QStringLiteral("SOURCE ") + QString::fromLatin1(done));
    }

private:
    void moveInto(const QString& path) {
        const QString into = QDir(payload_).filePath(QFileInfo(path).fileName());
        report(QStringLiteral("MOVED %1 %2").arg(into, QFile::rename(path, into) ? u"ok" : u"failed"));
    }

    QString mode_, payload_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    Peer peer(QString::fromLocal8Bit(argv[1]), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    peer.move(100, 500);
    peer.show();
    // Ready once the window is on the screen where the window manager placed it.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &peer, [&] {
        if (!peer.windowHandle() || !peer.windowHandle()->isExposed()) return;
        ready.stop();
        const QPoint middle = peer.mapToGlobal(peer.rect().center());
        report(QStringLiteral("READY %1 %2").arg(middle.x()).arg(middle.y()));
    });
    ready.start(20);
    return QApplication::exec();
}
