#pragma once
// A rectangle as "x,y widthxheight", for comparing places and sizes with a readable failure.
#include <QRect>

#include <string>

inline std::string RectText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}
