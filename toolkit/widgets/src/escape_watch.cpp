// Escape taken from every window of the program while a watch lives.

#include "tavrolin/widgets/escape_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace tavrolin::toolkit {

TEscapeWatch::TEscapeWatch() { QCoreApplication::instance()->installEventFilter(this); }

TEscapeWatch::~TEscapeWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool TEscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        pressed_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavrolin::toolkit
