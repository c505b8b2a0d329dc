// Stands in for a file manager the tests drag files from: a small window at (X, Y) that starts a
// drag of the given paths as a URI list when it is pressed, and prints the action the drop target
// took ("copy", "move", "link" or "none") when the drag ends; it stays a few seconds more to
// hand the data over. DragSource X Y PATH...
#include <QDrag>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

class Source : public QRasterWindow {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), height()), QColor(0x20, 0x60, 0xC0));
    }
    void exposeEvent(QExposeEvent* e) override {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !announced_) {
            announced_ = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls(urls_);
        QDrag drag(this);
        drag.setMimeData(data);
        const Qt::DropAction action =
            drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "none";
        std::printf("%s\n", name);
        std::fflush(stdout);
        // The target asks this program for the dropped data after the drag ends: stay a while.
        QTimer::singleShot(3000, qApp, &QGuiApplication::quit);
    }

private:
    QList<QUrl> urls_;
    bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    QGuiApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 3; i < argc; ++i) urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    Source window(urls);
    // Placed exactly where the test presses, above everything, without the window manager.
    window.setFlags(Qt::ToolTip | Qt::WindowStaysOnTopHint);
    window.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), 60, 40);
    window.show();
    return app.exec();
}
