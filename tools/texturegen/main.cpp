// Draws the four textures of the painted styles, the same every time:
//   texturegen <source root>   (writes Classes/Styles/*/images/*.png below it)
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <random>

namespace {
// Smooth value noise on an integer lattice, from a fixed hash.
double lattice(int x, int y, unsigned seed)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// The lattice repeats every px by py cells, so that the textures tile without seams.
double noise(double x, double y, unsigned seed, int px, int py)
{
    const int xi = int(std::floor(x));
    const int yi = int(std::floor(y));
    const double fx = x - xi;
    const double fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const auto at = [&](int cx, int cy) {
        return lattice(((cx % px) + px) % px, ((cy % py) + py) % py, seed);
    };
    const double top = at(xi, yi) * (1 - sx) + at(xi + 1, yi) * sx;
    const double bottom = at(xi, yi + 1) * (1 - sx) + at(xi + 1, yi + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Fractal noise over the unit square (u, v in 0..1), repeating at its edges; cx and cy are the
// cells across the square at the coarsest octave.
double fbm(double u, double v, unsigned seed, int cx, int cy)
{
    double sum = 0;
    double amplitude = 0.5;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * noise(u * cx, v * cy, seed + unsigned(octave), cx, cy);
        cx *= 2;
        cy *= 2;
        amplitude /= 2;
    }
    return sum;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Long grain running across the board, with knots of darker rings here and there.
QImage wood(int width, int height, const QColor &dark, const QColor &light, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            const double warp = 0.05 * fbm(u, v, seed, 3, 4);
            const double rings = 0.5 + 0.5 * std::sin((v + warp) * 2 * M_PI * (height / 14));
            const double fibre = fbm(u, v, seed + 11, width / 6, height / 2);
            const double t = 0.65 * std::pow(rings, 3.0) + 0.35 * fibre;
            image.setPixelColor(x, y, mix(light, dark, t));
        }
    }
    return image;
}

// Frosted ice: soft clouds of light with fine crystal streaks.
QImage ice(int width, int height, const QColor &deep, const QColor &frost, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                mix(deep, frost,
                                    fbm(double(x) / width, double(y) / height, seed,
                                        qMax(1, width / 50), qMax(1, height / 50)) *
                                            1.4 -
                                        0.1));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> across(0, 1);
    const int streaks = width * height / 900;
    for (int i = 0; i < streaks; ++i) {
        const QPointF start(across(random) * width, across(random) * height);
        const double angle = across(random) * M_PI;
        const double length = 6 + across(random) * 30;
        painter.setPen(QPen(QColor(255, 255, 255, 40 + int(across(random) * 70)), 0.8));
        const QPointF end = start + QPointF(std::cos(angle), std::sin(angle)) * length;
        // Drawn once in every neighbouring tile too, so that streaks cross the edges.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                painter.drawLine(start + QPointF(dx * width, dy * height),
                                 end + QPointF(dx * width, dy * height));
    }
    return image;
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "texturegen: cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: texturegen <source root>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Classes/Styles/");
    const bool ok = save(wood(256, 256, QColor(122, 70, 38), QColor(196, 132, 86), 7),
                         root + QStringLiteral("norwegianwoodstyle/images/woodbackground.png")) &&
                    save(wood(128, 48, QColor(178, 112, 66), QColor(232, 176, 118), 19),
                         root + QStringLiteral("norwegianwoodstyle/images/woodbutton.png")) &&
                    save(ice(256, 256, QColor(168, 184, 238), QColor(236, 242, 255), 23),
                         root + QStringLiteral("icestyle/images/icebackground.png")) &&
                    save(ice(128, 48, QColor(206, 216, 250), QColor(248, 250, 255), 31),
                         root + QStringLiteral("icestyle/images/icebutton.png"));
    return ok ? 0 : 1;
}
