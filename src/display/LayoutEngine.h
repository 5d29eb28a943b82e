#pragma once
// The layout engine's arithmetic, free of any window: from the host's client size, the panels'
// visibility, the status and timer bars and the countdown's layout number, logo setting and
// caption position, the rectangle (in twips) of every panel that a layout pass moves.
//
// A layout number selects a row of a fixed table of four blocks (picture, header, units, logo),
// each four single-precision fractions of the layout area; the header panels share the header
// block and the shown units share the unit block. Running positions are whole twips, rounded
// halves to even every time they are set; every other value is handed on unrounded.
#include <array>
#include <cstdint>
#include <optional>

namespace orv::layout {

// A block: top and height are fractions of the area's height, left and width of its width.
struct Fractions {
    float Top = 0, Left = 0, Width = 0, Height = 0;
};

struct LayoutRow {
    Fractions Image, Header, Unit, Logo;
    bool UnitsSideBySide = false;   // layouts 9 and 10
    bool HeaderSideBySide = false;  // layout 9
};

// The table row of a layout (1 to 10) with or without the logo; all zeros outside 1 to 10.
LayoutRow LayoutTableRow(std::int16_t viewFormat, bool logoShown);

// A panel rectangle in twips.
struct PanelRect {
    double Top = 0, Left = 0, Width = 0, Height = 0;
    friend bool operator==(const PanelRect&, const PanelRect&) = default;
};

struct LayoutInput {
    double ScaleWidth = 0;   // the host's client area, twips
    double ScaleHeight = 0;
    bool EventCaptionVisible = false;
    bool EventDateVisible = false;
    std::array<bool, 6> IntervalsLeftVisible{};  // years .. seconds
    bool StatusBarVisible = false;
    double StatusBarHeight = 0;  // twips
    bool TimerBarVisible = false;
    double TimerBarHeight = 0;
    std::int16_t ViewFormat = 0;     // 1 to 10
    bool AdvertiserLogoVisible = false;  // the model's logo setting
    std::int16_t IntervalPosition = 0;   // 1 to 3
};

// What a layout pass writes; a panel without a rectangle is not moved.
struct LayoutPlan {
    double AreaWidth = 0;  // W and H of the layout area, whole twips
    double AreaHeight = 0;
    PanelRect Image;
    std::optional<PanelRect> EventCaption;
    std::optional<PanelRect> EventDate;
    std::array<std::optional<PanelRect>, 6> IntervalCaption;  // years .. seconds
    std::array<std::optional<PanelRect>, 6> IntervalsLeft;
    PanelRect AdvertiserLogo;
};

LayoutPlan ComputeLayout(const LayoutInput& in);

}  // namespace orv::layout
