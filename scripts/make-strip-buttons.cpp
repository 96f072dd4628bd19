// Draws the pictures of the thumbnail grid: the six buttons of the control strip, each at rest and
// "(clicked)", at 60 x 60 pixels (30 x 30 points at twice the density), and the two drop prompts of
// the empty grid. Run once; the files it writes are committed under resources/.
//
//   g++ -std=c++20 -fPIC scripts/make-strip-buttons.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/make-strip-buttons && QT_QPA_PLATFORM=offscreen /tmp/make-strip-buttons resources

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 60;

// A round dark button with a light glyph; the pressed form is darker with a blue glyph.
void button(const QString &folder, const QString &name, const std::function<void(QPainter &)> &glyph)
{
    for (bool clicked : {false, true}) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        p.setBrush(clicked ? QColor(20, 20, 24, 235) : QColor(58, 58, 64, 225));
        p.drawEllipse(QRectF(3, 3, kSide - 6, kSide - 6));
        p.setPen(QPen(clicked ? QColor(110, 180, 255) : QColor(245, 245, 245), 4, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        glyph(p);
        p.end();
        const QString file = folder + u'/' + name + (clicked ? QStringLiteral(" (clicked)") : QString()) + QStringLiteral(".png");
        if (!image.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
}

void dropPrompt(const QString &folder, const QString &name, QColor colour)
{
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dashed(colour, 6, Qt::CustomDashLine, Qt::RoundCap);
    dashed.setDashPattern({3, 2.5});
    p.setPen(dashed);
    p.drawRoundedRect(QRectF(8, 8, 344, 224), 26, 26);
    // Two stacked photographs with an arrow into them.
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(120, 104, 120, 86));
    QPainterPath mountain;
    mountain.moveTo(130, 180);
    mountain.lineTo(165, 140);
    mountain.lineTo(190, 165);
    mountain.lineTo(205, 152);
    mountain.lineTo(230, 180);
    p.drawPath(mountain);
    p.drawEllipse(QPointF(210, 126), 8, 8);
    p.drawLine(QPointF(180, 30), QPointF(180, 80));
    p.drawLine(QPointF(162, 62), QPointF(180, 80));
    p.drawLine(QPointF(198, 62), QPointF(180, 80));
    p.end();
    image.save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    button(folder, QStringLiteral("Close"), [](QPainter &p) {
        p.drawLine(QPointF(21, 21), QPointF(39, 39));
        p.drawLine(QPointF(39, 21), QPointF(21, 39));
    });
    button(folder, QStringLiteral("ShowMetadata"), [](QPainter &p) {
        p.drawLine(QPointF(30, 27), QPointF(30, 42));
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(30, 19), 1.5, 1.5);
    });
    button(folder, QStringLiteral("Crop"), [](QPainter &p) {
        p.drawPolyline(QList<QPointF>{{23, 15}, {23, 37}, {45, 37}});
        p.drawPolyline(QList<QPointF>{{15, 23}, {37, 23}, {37, 45}});
    });
    button(folder, QStringLiteral("LargeImage"), [](QPainter &p) {
        p.drawRect(QRectF(16, 19, 28, 22));
        p.drawPolyline(QList<QPointF>{{19, 38}, {27, 29}, {32, 34}, {35, 31}, {41, 38}});
    });
    button(folder, QStringLiteral("Rotate"), [](QPainter &p) {
        // A clockwise arrow: three quarters of a circle with its head at the top right.
        p.drawArc(QRectF(18, 18, 24, 24), 60 * 16, -300 * 16);
        const QPointF tip(30 + 12 * std::cos(M_PI / 3), 30 - 12 * std::sin(M_PI / 3));
        p.drawLine(tip, tip + QPointF(-8, -1));
        p.drawLine(tip, tip + QPointF(1, -8));
    });
    button(folder, QStringLiteral("ShowRatios"), [](QPainter &p) {
        p.drawRect(QRectF(15, 22, 20, 15));
        p.drawRect(QRectF(31, 16, 14, 26));
    });
    dropPrompt(folder, QStringLiteral("drop-images-active"), QColor(40, 120, 220));
    dropPrompt(folder, QStringLiteral("drop-images-inactive"), QColor(150, 150, 150));
    return 0;
}
