#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class VTItemViewDocument;
class VTScaleAndTrimCalculator;

// What the thumbnail grid hears of the model: a change of one of its document's images, a theme
// change of its document (done, undone or redone), and a change of how its scale-and-trim
// calculator shapes thumbnails or large images. Notifications about other documents or
// calculators are not passed on. The document and the calculator are asked at each
// notification, so the grid may change either at any time.
class VTThumbnailGridObserver : public QObject
{
    Q_OBJECT

public:
    struct Handlers {
        // The image at `index` changed; `rotation`: its thumbnail's rotation did.
        std::function<void(qsizetype index, bool rotation)> imagePropertyChanged;
        std::function<void()> themeChanged;
        std::function<void()> thumbnailCalculationChanged;
        std::function<void()> imageCalculationChanged;
    };

    VTThumbnailGridObserver(std::function<VTItemViewDocument *()> document,
                            std::function<VTScaleAndTrimCalculator *()> calculator, Handlers handlers,
                            QObject *parent = nullptr);

private:
    std::function<VTItemViewDocument *()> m_document;
    std::function<VTScaleAndTrimCalculator *()> m_calculator;
    Handlers m_handlers;
};
