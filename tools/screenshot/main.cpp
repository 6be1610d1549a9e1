// Saves a picture of the whole X screen: screenshot <output.png> [delay in ms]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A GUI application object must exist before any screen can be asked for.
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot <output.png> [delay ms]\n");
        return 2;
    }
    // The delay lets windows settle before the grab; text that does not parse gives 0, so no wait.
    if (argc > 2)
        QThread::msleep(QString::fromLocal8Bit(argv[2]).toULong());
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screenshot: no screen\n");
        return 1;
    }
    // Window id 0 grabs the whole screen, the root window of the display.
    if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
