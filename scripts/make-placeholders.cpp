// Draws the seven placeholder photographs the gallery shows while it has no image of its own, and
// "404-thumb.png", the picture the browser views show for an image whose file is missing.
// Run once; the files it writes are committed under resources/.
//
//   g++ -std=c++20 -fPIC scripts/make-placeholders.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/make-placeholders && QT_QPA_PLATFORM=offscreen /tmp/make-placeholders resources

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

// Paints simple landscapes from a few shared primitives and writes them as image files into one
// folder. main walks the scene table, gives each entry a fresh white canvas, lets its function
// paint from back to front, and saves the result under the entry's name. The missing-image picture
// is drawn and saved after them. Nothing but the painter is passed between the primitives, so a
// later shape covers an earlier one and inherits whatever pen and brush were left set. The first
// file that cannot be written ends the run with status 1.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// horizonY is a fraction of the height, not a pixel: 0.6 fills from y 0 to 360, and 1.0 covers the
// whole canvas.
void sky(QPainter &p, QColor top, QColor horizon, double horizonY)
{
    QLinearGradient g(0, 0, 0, kHeight * horizonY);
    g.setColorAt(0, top);
    g.setColorAt(1, horizon);
    p.fillRect(QRectF(0, 0, kWidth, kHeight * horizonY), g);
}

// Takes the same fraction as sky(), so equal values meet without a white strip between them. The
// far colour lies at the horizon and the near one at the bottom edge.
void ground(QPainter &p, QColor near, QColor far, double horizonY)
{
    QLinearGradient g(0, kHeight * horizonY, 0, kHeight);
    g.setColorAt(0, far);
    g.setColorAt(1, near);
    p.fillRect(QRectF(0, kHeight * horizonY, kWidth, kHeight * (1 - horizonY)), g);
}

// baseY and the peaks are pixels, unlike the fraction of sky() and ground(), and a smaller y is
// higher. Peaks must run from left to right or the outline crosses itself. The fill reaches the
// bottom edge, so farther ridges have to be drawn first.
void ridge(QPainter &p, QColor colour, double baseY, std::initializer_list<QPointF> peaks)
{
    QPainterPath path(QPointF(0, kHeight));
    path.lineTo(0, baseY);
    for (const QPointF &peak : peaks)
        path.lineTo(peak);
    path.lineTo(kWidth, baseY);
    path.lineTo(kWidth, kHeight);
    path.closeSubpath();
    p.fillPath(path, colour);
}

void sun(QPainter &p, QPointF centre, double radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    g.setColorAt(0.6, colour);
    // Keeps the colour and drops only its alpha, so the rim fades out without darkening. With
    // radius 50 the disc is solid up to 30.
    g.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius, radius);
}

// The foot is half as wide as the tree is high: height 180 at x 50 spans 5 to 95.
void tree(QPainter &p, double x, double baseY, double height, QColor colour)
{
    QPainterPath path(QPointF(x, baseY - height));
    path.lineTo(x - height * 0.25, baseY);
    path.lineTo(x + height * 0.25, baseY);
    path.closeSubpath();
    p.fillPath(path, colour);
}

// The first member is the file name main writes, the second paints that scene on an 800 x 600
// canvas.
const std::pair<const char *, std::function<void(QPainter &)>> kScenes[] = {
    {"yosemite.jpg",
     [](QPainter &p) {
         sky(p, QColor(70, 120, 190), QColor(200, 220, 235), 0.6);
         ground(p, QColor(40, 70, 40), QColor(90, 120, 80), 0.6);
         ridge(p, QColor(150, 150, 160), 420, {{120, 200}, {260, 150}, {330, 330}, {520, 120}, {640, 260}});
         ridge(p, QColor(60, 90, 60), 470, {{200, 400}, {420, 430}, {700, 380}});
     }},
    {"sea.jpg",
     [](QPainter &p) {
         sky(p, QColor(120, 170, 220), QColor(230, 240, 245), 0.5);
         ground(p, QColor(10, 60, 110), QColor(60, 130, 170), 0.5);
         sun(p, QPointF(600, 150), 60, QColor(255, 245, 210));
     }},
    {"trees.jpg",
     [](QPainter &p) {
         sky(p, QColor(160, 200, 230), QColor(235, 240, 220), 0.7);
         ground(p, QColor(50, 80, 30), QColor(100, 140, 60), 0.7);
         // Base and height repeat every 3 and 4 trees, so no two of the nine match. Tree 5 stands
         // at x 500, base 480, height 220. The bases start at 430, just below the horizon at 420.
         for (int i = 0; i < 9; ++i)
             tree(p, 50 + i * 90, 430 + (i % 3) * 25, 180 + (i % 4) * 40, QColor(30, 80 + i * 6, 40));
     }},
    {"desert.jpg",
     [](QPainter &p) {
         sky(p, QColor(90, 150, 210), QColor(240, 220, 180), 0.55);
         ground(p, QColor(190, 130, 70), QColor(230, 190, 130), 0.55);
         ridge(p, QColor(200, 140, 80), 360, {{250, 300}, {480, 340}, {650, 290}});
         sun(p, QPointF(160, 120), 50, QColor(255, 250, 220));
     }},
    {"sky.jpg",
     [](QPainter &p) {
         sky(p, QColor(30, 80, 170), QColor(170, 210, 245), 1.0);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 255, 255, 200));
         // The ellipses alternate between y 250 and 330 and do not overlap, so the translucent
         // white is nowhere painted twice.
         for (int i = 0; i < 6; ++i)
             p.drawEllipse(QPointF(100 + i * 120, 250 + (i % 2) * 80), 90, 35);
     }},
    {"lake.jpg",
     [](QPainter &p) {
         sky(p, QColor(250, 170, 110), QColor(250, 220, 170), 0.5);
         ground(p, QColor(60, 70, 110), QColor(200, 150, 120), 0.5);
         ridge(p, QColor(70, 60, 90), 300, {{180, 220}, {400, 260}, {600, 200}});
         sun(p, QPointF(400, 290), 45, QColor(255, 230, 160));
     }},
    {"submerged.jpg",
     [](QPainter &p) {
         sky(p, QColor(40, 150, 170), QColor(5, 40, 70), 1.0);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 255, 255, 60));
         // The remainder scatters the bubbles while keeping them on the canvas: bubble 12 gives
         // 444 and y 76, bubble 13 wraps to 31 and y 489.
         for (int i = 0; i < 14; ++i)
             p.drawEllipse(QPointF(60 + i * 53, 520 - (i * 37) % 450), 6 + i % 5, 6 + i % 5);
     }},
};

// A 400 x 400 picture, transparent around a grey card that shows a landscape struck through.
QImage missingThumb()
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(40, 70, 320, 260);
    p.setPen(QPen(QColor(150, 150, 150), 6));
    p.setBrush(QColor(228, 228, 228));
    p.drawRoundedRect(card, 18, 18);
    // Half of the 6 pixel border lies inside the card's edge, so the clip is drawn in by 3 to keep
    // the hills off it.
    p.setClipRect(card.adjusted(3, 3, -3, -3));
    QPainterPath hills(QPointF(card.left(), card.bottom()));
    hills.lineTo(110, 250);
    hills.lineTo(170, 290);
    hills.lineTo(250, 190);
    hills.lineTo(card.right(), 280);
    hills.lineTo(card.right(), card.bottom());
    hills.closeSubpath();
    p.fillPath(hills, QColor(175, 175, 175));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(QPointF(120, 140), 28, 28);
    p.setClipping(false);
    p.setPen(QPen(QColor(190, 60, 50), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(80, 320), QPointF(320, 80));
    // The painter must let go of the image before the image is returned.
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (const auto &[name, draw] : kScenes) {
        // JPEG has no transparency, so the canvas has none either. A new QImage holds undefined
        // pixels until it is filled.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        // Saving does not create folders: the target must exist already. Files written before a
        // failure stay.
        if (!image.save(path, "JPEG", 80)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString missing = folder + QStringLiteral("/404-thumb.png");
    // PNG, because the area around the card is transparent.
    if (!missingThumb().save(missing, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(missing));
        return 1;
    }
    return 0;
}
