#pragma once

#include <QAbstractButton>
#include <QImage>

// A borderless button drawn from two pictures: its image at rest and its alternate image while it
// is held down. It can show both pictures mirrored left to right, so that one pair of pictures
// serves a command and its opposite (the control strip's rotate button turns either way).
//
// The pictures are kept as given and as mirrored; setting either picture of a pair again shows it
// as it is, without mirroring it a second time.
class VTImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit VTImageButton(QWidget *parent = nullptr);

    // The picture mirrored left to right, pixel for pixel (no smoothing); null for null.
    static QImage flipImage(const QImage &image);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage &image);

    bool horizontallyFlipped() const { return m_horizontallyFlipped; }
    void setHorizontallyFlipped(bool flipped);

    QSize sizeHint() const override { return QSize(30, 30); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Pair {
        QImage original;
        QImage flipped;
    };
    // Makes `image` the pair's original unless it is one of the pair already; answers what to show.
    QImage adopt(Pair &pair, const QImage &image) const;

    bool m_horizontallyFlipped = false;
    Pair m_pair;
    Pair m_alternatePair;
    QImage m_image;
    QImage m_alternateImage;
};
