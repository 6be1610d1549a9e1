// Draws the program's icon: two word cards with a large "M" and a tick, on a rounded blue tile.
//   icongen <output.ico>                 the window icon
//   icongen --hicolor <folder> <name>    <folder>/<size>x<size>/apps/<name>.png for the desktop
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

static QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(0x3d, 0x7e, 0xd6));
    tile.setColorAt(1, QColor(0x1f, 0x4a, 0x8c));
    painter.setPen(QPen(QColor(0x16, 0x34, 0x63), 1));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);

    // Two cards, one behind the other.
    painter.setPen(QPen(QColor(0xb0, 0xa8, 0x90), 0.8));
    painter.setBrush(QColor(0xe8, 0xdc, 0xb4));
    painter.drawRoundedRect(QRectF(8, 3, 20, 21), 2.5, 2.5);
    painter.setBrush(QColor(0xfd, 0xf6, 0xdc));
    painter.drawRoundedRect(QRectF(4, 7, 21, 21), 2.5, 2.5);

    // A bold "M" drawn as a path, so it needs no font.
    QPainterPath letter;
    letter.moveTo(8, 24);
    letter.lineTo(8, 11);
    letter.lineTo(14.5, 18.5);
    letter.lineTo(21, 11);
    letter.lineTo(21, 24);
    painter.setPen(QPen(QColor(0x1f, 0x3a, 0x6e), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(letter);

    // The tick of a word learnt.
    QPainterPath tick;
    tick.moveTo(19, 24.5);
    tick.lineTo(22, 27.5);
    tick.lineTo(29, 19.5);
    painter.setPen(QPen(QColor(0x2e, 0x9e, 0x4f), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return image;
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--hicolor") {
        // The sizes that menus, docks and software centres ask the icon theme for.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1/%2x%2/apps").arg(argv[2]).arg(size);
            const QString path = folder + QStringLiteral("/%1.png").arg(argv[3]);
            if (!QDir().mkpath(folder) || !drawIcon(size).save(path, "png")) {
                std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <output.ico> | icongen --hicolor <folder> <name>\n");
        return 2;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "ico");
    if (!writer.write(drawIcon(32))) {
        std::fprintf(stderr, "icongen: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
