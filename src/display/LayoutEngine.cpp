/*
 * Computes the twips rectangles of the display panels from a view format, the set of shown panels
 * and the client size. Each of the ten formats has two rows of fractions, one with the logo shown
 * and one without. A row gives the image, header, unit and logo blocks as top, left, width and
 * height of the area. ComputeLayout first takes the shown bars off the area height, then places
 * the image and logo as whole blocks, and divides the header and unit blocks among the shown
 * panels.
 */
#include "display/LayoutEngine.h"

#include "platform/Convert.h"

namespace orv::layout {
namespace {

using platform::RoundHalfEven;

// Table rows never set the side-by-side flags; LayoutTableRow sets them by format number.
constexpr LayoutRow Row(Fractions image, Fractions header, Fractions unit, Fractions logo) {
    return LayoutRow{image, header, unit, logo, false, false};
}

// Rows by layout, first with the logo shown, then without it.
constexpr std::array<std::array<LayoutRow, 2>, 10> kTable = {{
    {{Row({0, 0, 0.66f, 1}, {0, 0.66f, 0.34f, 0.4f}, {0.4f, 0.66f, 0.34f, 0.4f}, {0.8f, 0.66f, 0.34f, 0.2f}),
      Row({0, 0, 0.66f, 1}, {0, 0.66f, 0.34f, 0.4f}, {0.4f, 0.66f, 0.34f, 0.6f}, {0, 0, 0, 0})}},
    {{Row({0, 0.34f, 0.66f, 1}, {0, 0, 0.34f, 0.4f}, {0.4f, 0, 0.34f, 0.4f}, {0.8f, 0, 0.34f, 0.2f}),
      Row({0, 0.34f, 0.66f, 1}, {0, 0, 0.34f, 0.4f}, {0.4f, 0, 0.34f, 0.6f}, {0.8f, 0, 0.34f, 0.2f})}},
    {{Row({0, 0, 1, 0.66f}, {0.66f, 0, 0.4f, 0.34f}, {0.66f, 0.4f, 0.4f, 0.34f}, {0.66f, 0.8f, 0.2f, 0.34f}),
      Row({0, 0, 1, 0.66f}, {0.66f, 0, 0.4f, 0.34f}, {0.66f, 0.4f, 0.6f, 0.34f}, {0, 0, 0, 0})}},
    {{Row({0.34f, 0, 1, 0.66f}, {0, 0, 0.4f, 0.34f}, {0, 0.4f, 0.4f, 0.34f}, {0, 0.8f, 0.2f, 0.34f}),
      Row({0.34f, 0, 1, 0.66f}, {0, 0, 0.4f, 0.34f}, {0, 0.4f, 0.6f, 0.34f}, {0, 0.8f, 0.2f, 0.34f})}},
    {{Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.6f, 0.8f}, {0.8f, 0.4f, 0.6f, 0.2f}),
      Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.6f, 1}, {0, 0, 0, 0})}},
    {{Row({0, 0, 0, 0}, {0, 0, 1, 0.4f}, {0.4f, 0, 1, 0.4f}, {0.8f, 0, 1, 0.2f}),
      Row({0, 0, 0, 0}, {0, 0, 1, 0.4f}, {0.4f, 0, 1, 0.6f}, {0, 0, 0, 0})}},
    {{Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.6f, 0.66f}, {0.66f, 0.4f, 0.6f, 0.34f}),
      Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.6f, 1}, {0, 0, 0, 0})}},
    {{Row({0, 0.4f, 0.6f, 0.5f}, {0.5f, 0, 1, 0.25f}, {0.75f, 0, 1, 0.25f}, {0, 0, 0.4f, 0.5f}),
      Row({0, 0, 1, 0.5f}, {0.5f, 0, 1, 0.25f}, {0.75f, 0, 1, 0.25f}, {0, 0, 0, 0})}},
    {{Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.4f, 1}, {0, 0.8f, 0.2f, 1}),
      Row({0, 0, 0, 0}, {0, 0, 0.4f, 1}, {0, 0.4f, 0.6f, 1}, {0, 0, 0, 0})}},
    {{Row({0, 0.4f, 0.6f, 0.5f}, {0.5f, 0, 1, 0.25f}, {0.75f, 0, 1, 0.25f}, {0, 0, 0.4f, 0.5f}),
      Row({0, 0, 1, 0.5f}, {0.5f, 0, 1, 0.25f}, {0.75f, 0, 1, 0.25f}, {0, 0, 0, 0})}},
}};

// A fraction times a length, in double precision from the single-precision fraction.
double Of(float fraction, double length) { return static_cast<double>(fraction) * length; }

// Top and height scale by the area height, left and width by its width: {0, 0, 0.66, 1} in a 1000
// x 600 area gives top 0, left 0, width about 660 and height 600.
PanelRect Block(const Fractions& f, double w, double h) {
    return PanelRect{Of(f.Top, h), Of(f.Left, w), Of(f.Width, w), Of(f.Height, h)};
}

}  // namespace

LayoutRow LayoutTableRow(std::int16_t viewFormat, bool logoShown) {
    // A format outside 1..10 gets a default LayoutRow instead of a table row.
    if (viewFormat < 1 || viewFormat > 10) return LayoutRow{};
    // Column 0 is the row with the logo shown, column 1 the row without it.
    LayoutRow row = kTable[static_cast<std::size_t>(viewFormat - 1)][logoShown ? 0 : 1];
    // Formats 9 and 10 place the units side by side; only format 9 also places the header side by
    // side.
    row.UnitsSideBySide = viewFormat == 9 || viewFormat == 10;
    row.HeaderSideBySide = viewFormat == 9;
    return row;
}

LayoutPlan ComputeLayout(const LayoutInput& in) {
    LayoutPlan plan;

    // The area: the client size less the shown bars along the bottom edge, while some is left.
    const double w = RoundHalfEven(in.ScaleWidth);
    double h = RoundHalfEven(in.ScaleHeight);
    int headerCount = (in.EventCaptionVisible ? 1 : 0) + (in.EventDateVisible ? 1 : 0);
    int unitCount = 0;
    for (bool v : in.IntervalsLeftVisible) unitCount += v ? 1 : 0;
    // A bar is taken off only while some height remains, so a 330-twip bar in a 300-twip area
    // leaves the height at 300 instead of making it zero or less.
    if (in.StatusBarVisible && h - in.StatusBarHeight > 0) h = RoundHalfEven(h - in.StatusBarHeight);
    if (in.TimerBarVisible && h - in.TimerBarHeight > 0) h = RoundHalfEven(h - in.TimerBarHeight);
    plan.AreaWidth = w;
    plan.AreaHeight = h;

    const LayoutRow row = LayoutTableRow(in.ViewFormat, in.AdvertiserLogoVisible);

    plan.Image = Block(row.Image, w, h);

    // Header: caption and date share the block, side by side or one above the other.
    if (headerCount > 0) {
        // Caption and date split the header block equally among those shown, so one shown alone
        // takes the whole block.
        const double n = headerCount;
        const Fractions& f = row.Header;
        if (row.HeaderSideBySide) {
            // Side by side, the caption starts at the rounded left edge and the date just after
            // the caption's width. With the caption hidden, the date starts at the block's
            // unrounded left edge.
            const double x = RoundHalfEven(Of(f.Left, w));
            if (in.EventCaptionVisible)
                plan.EventCaption = PanelRect{Of(f.Top, h), x, Of(f.Width, w) / n, Of(f.Height, h)};
            if (in.EventDateVisible) {
                const double left = in.EventCaptionVisible ? Of(f.Width, w) / n + x : Of(f.Left, w);
                plan.EventDate = PanelRect{Of(f.Top, h), left, Of(f.Width, w) / n, Of(f.Height, h)};
            }
        } else {
            // Stacked, the same rule holds downwards: the date sits below the caption's height, or
            // at the block's unrounded top when the caption is hidden.
            const double y = RoundHalfEven(Of(f.Top, h));
            if (in.EventCaptionVisible)
                plan.EventCaption = PanelRect{y, Of(f.Left, w), Of(f.Width, w), Of(f.Height, h) / n};
            if (in.EventDateVisible) {
                const double top = in.EventCaptionVisible ? Of(f.Height, h) / n + y : Of(f.Top, h);
                plan.EventDate = PanelRect{top, Of(f.Left, w), Of(f.Width, w), Of(f.Height, h) / n};
            }
        }
    }

    // Units: each shown unit takes one slot of the block, in order years to seconds.
    if (unitCount > 0) {
        // n counts only the shown units, so hiding years lets the other five share the whole
        // block.
        const double n = unitCount;
        const Fractions& f = row.Unit;
        const double top = Of(f.Top, h), left = Of(f.Left, w), width = Of(f.Width, w), height = Of(f.Height, h);
        double y = RoundHalfEven(top);
        double x = RoundHalfEven(left);
        const double s = width / n;   // slot width, side by side
        const double t = height / n;  // slot height, stacked
        for (std::size_t i = 0; i < 6; ++i) {
            if (!in.IntervalsLeftVisible[i]) continue;
            auto& caption = plan.IntervalCaption[i];
            auto& number = plan.IntervalsLeft[i];
            // Position 1 puts the number first when stacked (number 40 %, caption 60 % of the
            // width) but the caption first when side by side. Position 2 puts the caption above
            // the number, each half the slot. Position 3 is the mirror of 1.
            switch (in.IntervalPosition) {
                case 1:
                    if (row.UnitsSideBySide) {
                        caption = PanelRect{top, x, s * 0.6, height};
                        number = PanelRect{top, s * 0.6 + x, s * 0.4, height};
                        // The origin advances by the unrounded slot width and is then rounded:
                        // three units across a 1000-twip block starting at 0 give s about 333.33
                        // and lefts 0, 333 and 666.
                        x = RoundHalfEven(s + x);
                    } else {
                        number = PanelRect{y, left, width * 0.4, t};
                        caption = PanelRect{y, left + width * 0.4, width * 0.6, t};
                        y = RoundHalfEven(t + y);
                    }
                    break;
                case 2:
                    if (row.UnitsSideBySide) {
                        caption = PanelRect{top, x, s, height * 0.5};
                        number = PanelRect{top + height * 0.5, x, s, height * 0.5};
                        x = RoundHalfEven(s + x);
                    } else {
                        caption = PanelRect{y, left, width, t * 0.5};
                        // y is rounded after each half slot, so the number's top and the next
                        // slot's top are both whole values.
                        y = RoundHalfEven(t * 0.5 + y);
                        number = PanelRect{y, left, width, t * 0.5};
                        y = RoundHalfEven(t * 0.5 + y);
                    }
                    break;
                case 3:
                    if (row.UnitsSideBySide) {
                        number = PanelRect{top, x, s * 0.4, height};
                        caption = PanelRect{top, s * 0.4 + x, s * 0.6, height};
                        x = RoundHalfEven(s + x);
                    } else {
                        caption = PanelRect{y, left, width * 0.6, t};
                        number = PanelRect{y, left + width * 0.6, width * 0.4, t};
                        y = RoundHalfEven(t + y);
                    }
                    break;
                default: break;  // no caption position: the unit panels stay where they are
            }
        }
    }

    // The logo block is set from the row that AdvertiserLogoVisible chose, whether or not the logo
    // is shown.
    plan.AdvertiserLogo = Block(row.Logo, w, h);
    return plan;
}

}  // namespace orv::layout
