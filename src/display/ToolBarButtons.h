#pragma once
// The keyed buttons of a tool bar. A button is an action of the tool bar whose object name is
// its key ("DAmount", "Pause"); its caption is the action's text and its tag is the action's
// property "Tag". A button with a drop-down menu is an action with a menu.
#include <string>
#include <string_view>

class QAction;
class QToolBar;

namespace orv {

// The button with the key; RunTimeError 35601 "Element not found" when the tool bar has none.
QAction& ToolBarButton(QToolBar& toolBar, std::string_view key);
// Adds a keyed button at the end of the tool bar.
QAction& AddToolBarButton(QToolBar& toolBar, const std::string& key, const std::string& caption,
                          const std::string& tag = {});

std::string ButtonCaption(const QAction& button);
void setButtonCaption(QAction& button, const std::string& caption);
std::string ButtonTag(const QAction& button);
void setButtonTag(QAction& button, const std::string& tag);

}  // namespace orv
