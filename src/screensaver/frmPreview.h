#pragma once
// The preview: a borderless window that holds a fixed picture of a sample countdown window, for
// the small preview area of a screen-saver settings dialog. It runs no countdown and reads no
// file. The picture keeps its own size when the window is sized: a larger area leaves a margin
// at the right and bottom, a smaller one crops the picture there.
#include <QImage>
#include <QWidget>

class QLabel;

namespace orv {

class frmPreview : public QWidget {
public:
    explicit frmPreview(QWidget* parent = nullptr);

    QLabel& Image1() { return *m_pImage; }

    // The picture: a sample countdown window of 166 x 130 pixels, drawn by the program itself.
    static QImage SamplePicture();

private:
    QLabel* m_pImage;
};

}  // namespace orv
