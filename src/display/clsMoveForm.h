#pragma once
// Places a window inside the desktop's work area, in twips, without changing its size. Refresh
// takes the work area first (its right and bottom edges into Width and Height, its left and top
// edges into Left and Top); with the initial zeros every placement computes from 0.
#include <string>

class QWidget;

namespace orv {

class clsMoveForm {
public:
    void Refresh(QWidget& form);
    void CenterForm(QWidget& form);
    void TopForm(QWidget& form);     // middle of the top edge
    void BottomForm(QWidget& form);  // middle of the bottom edge; LastMove becomes "bottom"
    void LeftForm(QWidget& form);    // bottom-left corner
    void RightForm(QWidget& form);   // bottom-right corner
    // Repeats the placement LastMove names ("top", "bottom", "left", "right", "center", exactly).
    void MoveLast(QWidget& form);

    const std::string& LastMove() const { return m_sLastMove; }
    void setLastMove(const std::string& v) { m_sLastMove = v; }
    float Width() const { return m_sngWidth; }
    void setWidth(float v) { m_sngWidth = v; }
    float Height() const { return m_sngHeight; }
    void setHeight(float v) { m_sngHeight = v; }
    float Left() const { return m_sngLeft; }
    void setLeft(float v) { m_sngLeft = v; }
    float Top() const { return m_sngTop; }
    void setTop(float v) { m_sngTop = v; }

private:
    void MoveTo(QWidget& form, double leftTwips, double topTwips);
    double FormWidth(const QWidget& form) const;
    double FormHeight(const QWidget& form) const;

    float m_sngWidth = 0, m_sngHeight = 0, m_sngLeft = 0, m_sngTop = 0;
    std::string m_sLastMove;
};

}  // namespace orv
