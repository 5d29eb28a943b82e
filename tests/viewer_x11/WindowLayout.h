#pragma once
// Where the layout puts the panels of a window on the screen: layout 1, numbers in their first
// place, every panel shown, no bars, in a window of the given size.
#include "X11Session.h"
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

}  // namespace x11test
