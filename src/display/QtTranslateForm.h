#pragma once
// The window walk of the translation over Qt widgets: a window and its controls seen as the
// translation's objects (platform/TranslatableForm.h), so TranslateForm passes their texts through
// Translate. Widgets map onto the forms run time's control types:
//   QLineEdit, QTextEdit, QPlainTextEdit  "TextBox"       Text, ToolTipText
//   QLabel                                "Label"         Caption, ToolTipText
//   QPushButton                           "CommandButton" Caption, ToolTipText
//   QRadioButton                          "OptionButton"  Caption, ToolTipText
//   QCheckBox                             "CheckBox"      Caption, ToolTipText
//   QToolBar                              "Toolbar"       Buttons: its actions (Caption,
//                                                         ToolTipText, ButtonMenus: Text)
//   QStatusBar                            "StatusBar"     Panels: its labels and buttons
//                                                         (Text, ToolTipText)
//   every entry of a menu bar or menu     "Menu"          Caption
//   QComboBox "ComboBox", QTabWidget "C1Tab", and every other widget its class name: texts kept.
// A widget of the program's own names its type and texts itself through TranslatableWidget.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/TranslatableForm.h"

namespace orv {

// Implemented by the program's own widgets (the display panel answers "C1Elastic").
class TranslatableWidget {
public:
    virtual ~TranslatableWidget() = default;
    virtual std::string TranslationTypeName() const = 0;
    // RunTimeError 438 for a property the widget does not have.
    virtual std::string TranslationText(const std::string& property) const = 0;
    virtual void setTranslationText(const std::string& property, const std::string& value) = 0;
};

class QtTranslatableForm : public platform::TranslatableObject {
public:
    // Collects the window's controls once, in the order of their creation.
    explicit QtTranslatableForm(QWidget& window);
    ~QtTranslatableForm() override;

    std::string TypeName() override { return ""; }
    std::string Text(const std::string& property) override;
    void setText(const std::string& property, const std::string& value) override;
    int Count(const std::string& collection) override;
    platform::TranslatableObject& Item(const std::string& collection, int index) override;

private:
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<platform::TranslatableObject>> controls_;
};

// TranslateForm (support/modTranslation.h) over a Qt window.
void TranslateQtForm(const std::string& languageCode, QWidget& window);

}  // namespace orv
