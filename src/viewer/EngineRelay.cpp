#include "viewer/EngineRelay.h"

#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include "display/CountdownHostForm.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "support/Globals.h"
#include "support/modTranslation.h"
#include "platform/ErrorBox.h"
#include "platform/qt/QtText.h"
#include "stores/StatusExport.h"
#include "stores/clsMessage.h"
#include "stores/clsState.h"

namespace orv::viewerengine {

namespace mc = modCountdown;

void AlarmFileNameDataChanged(CountdownHostForm&) {}
void LogoImageFileNameDataChanged(CountdownHostForm&) {}
void TemplateFileNameChanged(CountdownHostForm&) {}
void EventDateChange(CountdownHostForm&) {}
void StatusBarChanged(CountdownHostForm&) {}
void AdvertiserDataChanged(CountdownHostForm&) {}
void AdvertiserLogoFileNameChanged(CountdownHostForm&) {}
void EventImageFileNameDataChanged(CountdownHostForm&) {}
void PauseChanged(CountdownHostForm&) {}
void TimerChanged(CountdownHostForm&) {}
void RingAlarm(CountdownHostForm&) {}

void CountdownFileNameChanged(CountdownHostForm& frm) {
    platform::Guarded(platform::ErrorLabel::Inline("CountdownFileNameChanged "), [&] {
        std::string caption;
        if (clsState().ShowBorder()) {
            std::string name = frm.Countdown().CountdownFileName();
            const auto dot = name.rfind('.');
            if (dot != std::string::npos) name.erase(dot);
            caption = modTranslation::Translate(gsLanguageCode, "Orvane Chronelle") + " [" + name + "]";
        }
        frm.setCaption(caption);
    });
}

void ModeChanged(CountdownHostForm& frm) {
    platform::Guarded(platform::ErrorLabel::Inline("ModeChanged "),
                      [&] { mc::ChangeTimerToolbar(frm.tbrTimerBar(), frm.Countdown()); });
}

std::shared_ptr<clsMessage>& MessageRotation() {
    static std::shared_ptr<clsMessage> rotation;
    return rotation;
}

double& MessageIndex() {
    static double index = 0;
    return index;
}

void ExportStatus(clsCountdown& countdown) { ExportStatusOnTick(countdown, ExportQuestion::AskOnce); }

void SetFormTopMost(QWidget& window) {
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
    } else {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

void UnSetFormTopMost(QWidget& window) {
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, false);
    } else {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
}

std::string AppData() {
    return platform::FromQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           "/Orvane Chronelle";
}

}  // namespace orv::viewerengine
