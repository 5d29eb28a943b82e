#pragma once
// Counts the translation prompts that show while it lives, and cancels each one from the event
// loop of its modal run, so a test can ask whether a lookup would have asked the user.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "display/frmTranslation.h"

namespace fakes {

class TranslationPromptWatcher : public QObject {
public:
    TranslationPromptWatcher() { qApp->installEventFilter(this); }
    ~TranslationPromptWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* prompt = dynamic_cast<orv::frmTranslation*>(watched); prompt != nullptr) {
                ++shown;
                QTimer::singleShot(0, prompt, [prompt] { prompt->cmdCommands_Click(orv::frmTranslation::Cancel); });
            }
        return false;
    }
};

}  // namespace fakes
