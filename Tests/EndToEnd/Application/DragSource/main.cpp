// A window named "Files" from which the files of its arguments can be dragged. It prints "dragging" once a drag is
// under way, and "accepted" when the window under the pointer would take it.

#include <iostream>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

class Source final : public QWidget {
    void mousePressEvent(QMouseEvent*) override {
        QList<QUrl> files;
        for (const QString& path : QApplication::arguments().mid(1)) files.append(QUrl::fromLocalFile(path));
        auto* drag = new QDrag(this);
        drag->setMimeData(new QMimeData);
        drag->mimeData()->setUrls(files);
        connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action == Qt::CopyAction) std::cout << "accepted" << std::endl;
        });
        QTimer::singleShot(0, [] { std::cout << "dragging" << std::endl; });
        drag->exec(Qt::CopyAction);
    }
};

} // namespace

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    Source source;
    source.setAccessibleName("Files");
    source.resize(200, 100);
    source.show();
    return QApplication::exec();
}
