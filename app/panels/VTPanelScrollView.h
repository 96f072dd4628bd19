#pragma once

#include <QScrollArea>

// The scroll view the side panels are built on, until the window's own mouse-catching scroll view
// takes its place.
using VTPanelScrollView = QScrollArea;
