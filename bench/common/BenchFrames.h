#pragma once

// What the widget benchmarks share: frame statistics, a plain widget to measure against, and
// scrolling a scroll area with a synchronous repaint per step.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace VTBench {

// The baseline: a plain widget that fills what it is asked to draw.
class PlainWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
    }
};

struct Stats {
    double median = 0, p95 = 0, worst = 0;
};

inline Stats statsOf(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    s.worst = ms.back();
    return s;
}

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Scrolls the area from top to bottom in steps of `step`, repainting at once; milliseconds per frame.
inline std::vector<double> scrollFrames(QAbstractScrollArea &area, int step)
{
    std::vector<double> frames;
    QScrollBar *bar = area.verticalScrollBar();
    for (int y = 0; y <= bar->maximum(); y += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(y);
        area.viewport()->repaint();
        frames.push_back(msSince(timer));
    }
    return frames;
}

} // namespace VTBench
