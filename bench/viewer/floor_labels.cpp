// The floor the viewer is measured against: a bare Qt Widgets window of 16 labels, six of them
// rewritten once a second. With --first-frame it prints the wall-clock time (nanoseconds since
// the epoch) of its first painted frame and ends.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <ctime>

#include "FirstFrame.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool firstFrame = argc > 1 && QString(argv[1]) == "--first-frame";
    QWidget window;
    window.setWindowTitle("Floor");
    auto* grid = new QGridLayout(&window);
    std::array<QLabel*, 16> labels{};
    for (int i = 0; i < 16; ++i) {
        labels[static_cast<std::size_t>(i)] = new QLabel(QString("Label %1").arg(i), &window);
        grid->addWidget(labels[static_cast<std::size_t>(i)], i / 4, i % 4);
    }
    int seconds = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++seconds;
        for (int i = 0; i < 6; ++i) labels[static_cast<std::size_t>(10 + i)]->setText(QString::number(seconds * (i + 1)));
    });
    timer.start(1000);
    window.resize(600, 400);
    if (firstFrame) bench::ReportFirstFrame(window);
    window.show();
    return QApplication::exec();
}
