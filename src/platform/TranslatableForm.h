#pragma once
// How the translation reaches the texts of a window without knowing its toolkit. A window and
// each of its parts (controls, tool bar buttons, button menu entries, status bar panels, tab
// pages) are reached as objects with named text properties and named collections; the window
// toolkit's side implements this over its widgets.
#include <string>

namespace platform {

class TranslatableObject {
public:
    virtual ~TranslatableObject() = default;

    // The forms run time's type name of a control: "TextBox", "Label", "CommandButton",
    // "C1Elastic", "OptionButton", "CheckBox", "Toolbar", "StatusBar", "Menu", "vsIndexTab",
    // or any other name for controls whose texts stay as they are. Parts other than controls
    // may answer "".
    virtual std::string TypeName() = 0;

    // Reads and writes a text property by name: "Caption", "Text", "ToolTipText".
    // An object without the property throws platform::RunTimeError(438).
    virtual std::string Text(const std::string& property) = 0;
    virtual void setText(const std::string& property, const std::string& value) = 0;

    // The members of a collection by name, by position from 0 in their order:
    //   a window: "Controls" (every control, every element of a control array, every menu item);
    //   "Toolbar": "Buttons"; a button: "ButtonMenus"; "StatusBar": "Panels";
    //   "vsIndexTab": "Tabs" (each tab's text is its "Caption").
    // An object without the collection throws platform::RunTimeError(438).
    virtual int Count(const std::string& collection) = 0;
    virtual TranslatableObject& Item(const std::string& collection, int index) = 0;
};

// A window: its own "Caption" and its "Controls".
using TranslatableForm = TranslatableObject;

}  // namespace platform
