#pragma once
// The timer tool bar laid out off the screen, for window tests that click its buttons in the
// real viewer.
#include <QAction>
#include <QApplication>
#include <QRect>
#include <QToolBar>
#include <QWidget>
#include <map>
#include <string>

#include "display/ToolBarButtons.h"
#include "viewer/TimerToolbar.h"

// The rectangle (in the bar) of a button of the timer tool bar as wide as the window: the same
// bar, built by the same code under the same style, laid out here off the screen with the
// captions the viewer shows (the buttons take the widths their captions need).
inline QRect TimerButtonRect(int barWidth, const char* key,
                             const std::map<std::string, std::string>& captions = {}) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QWidget host;
    host.resize(barWidth, 200);
    auto* bar = new QToolBar(&host);
    orv::BuildTimerToolbar(*bar, [](QAction&) {}, [](QAction&) {});
    for (const auto& [button, caption] : captions) orv::setButtonCaption(orv::ToolBarButton(*bar, button), caption);
    bar->setGeometry(0, 0, barWidth, 28);
    host.show();
    QApplication::processEvents();
    const QWidget* button = bar->widgetForAction(&orv::ToolBarButton(*bar, key));
    return button ? button->geometry() : QRect();
}
