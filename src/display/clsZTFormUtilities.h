#pragma once
// Topmost windows: a window put on top stays above every window that is not, and keeps its place
// and size; taken off again it is an ordinary window, place and size kept. Asking for what the
// window already is changes nothing.
class QWidget;

namespace orv {

class clsZTFormUtilities {
public:
    void SetTopMost(QWidget& form);
    void UnSetTopMost(QWidget& form);
};

}  // namespace orv
