#pragma once
// Where the layout puts the panels of a window on the screen: layout 1, numbers in their first
// place, every panel shown, no bars, in a window of the given size.
#include "X11Session.h"
#include <QRect>
#include <initializer_list>

#include "display/LayoutEngine.h"

namespace x11test {

inline orv::layout::LayoutPlan PlainLayout(const Geometry& g) {
    orv::layout::LayoutInput in;
    in.ScaleWidth = g.width;
    in.ScaleHeight = g.height;
    in.EventCaptionVisible = in.EventDateVisible = true;
    in.IntervalsLeftVisible.fill(true);
    in.ViewFormat = 1;
    in.IntervalPosition = 1;
    return orv::layout::ComputeLayout(in);
}

// The screen area of the numbers `units` (0 years ... 5 seconds) of a window at `g` laid out as
// PlainLayout: the part of a screenshot that changes only when the event date does.
inline QRect NumbersArea(const Geometry& g, std::initializer_list<int> units) {
    const orv::layout::LayoutPlan plan = PlainLayout(g);
    QRect area;
    for (int i : units) {
        const auto& r = *plan.IntervalsLeft[static_cast<std::size_t>(i)];
        area |= QRect(g.x + static_cast<int>(r.Left), g.y + static_cast<int>(r.Top), static_cast<int>(r.Width),
                      static_cast<int>(r.Height));
    }
    return area;
}

}  // namespace x11test
