/*
 * Forwards each viewer call to the display engine unchanged: the countdown appliers and message
 * rotation go to modCountdown, the topmost switches to modForm, the export to the status export
 * functions, and the data folder to clsZTWindowSystem. Only ExportStatus adds arguments of its
 * own; every other function passes its form, window or label straight through and returns the
 * callee's result as it is.
 */
#include "viewer/EngineRelay.h"

#include <QWidget>

#include "display/CountdownHostForm.h"
#include "display/ElasticPanel.h"
#include "display/modCountdown.h"
#include "display/modForm.h"
#include "model/clsCountdown.h"
#include "stores/StatusExport.h"
#include "support/clsZTWindowSystem.h"

namespace orv::viewerengine {

namespace mc = modCountdown;

// Each applier hands the same form to the modCountdown function of the same name; what it updates
// is decided there.
void AlarmFileNameDataChanged(CountdownHostForm& frm) { mc::AlarmFileNameDataChanged(frm); }
void LogoImageFileNameDataChanged(CountdownHostForm& frm) { mc::LogoImageFileNameDataChanged(frm); }
void TemplateFileNameChanged(CountdownHostForm& frm) { mc::TemplateFileNameChanged(frm); }
void EventDateChange(CountdownHostForm& frm) { mc::EventDateChange(frm); }
void StatusBarChanged(CountdownHostForm& frm) { mc::StatusBarChanged(frm); }
void AdvertiserDataChanged(CountdownHostForm& frm) { mc::AdvertiserDataChanged(frm); }
void AdvertiserLogoFileNameChanged(CountdownHostForm& frm) { mc::AdvertiserLogoFileNameChanged(frm); }
void EventImageFileNameDataChanged(CountdownHostForm& frm) { mc::EventImageFileNameDataChanged(frm); }
void CountdownFileNameChanged(CountdownHostForm& frm) { mc::CountdownFileNameChanged(frm); }
void ModeChanged(CountdownHostForm& frm) { mc::ModeChanged(frm); }
void PauseChanged(CountdownHostForm& frm) { mc::PauseChanged(frm); }
void TimerChanged(CountdownHostForm& frm) { mc::TimerChanged(frm); }
void RingAlarm(CountdownHostForm& frm) { mc::RingAlarm(frm); }

bool MessageTurnDue(CountdownHostForm& frm) { return mc::MessageTurnDue(frm); }

void TurnMessage(CountdownHostForm& frm, const platform::ErrorLabel& label) { mc::TurnMessage(frm, label); }

void ExportStatus(CountdownHostForm& frm) {
    // The message written with the status is the caption that the picture panel (c1eImage) shows
    // at this tick, taken from the form at each call.
    ExportStatusOnTick(frm.Countdown(), ExportQuestion::AskOnce, frm.c1eImage().Caption());
}

// Releases the export file with the same ExportQuestion::AskOnce that ExportStatus writes with.
void StopExportingStatus() { ReleaseExportFile(ExportQuestion::AskOnce); }

void SetFormTopMost(QWidget& window) { modForm::SetFormTopMost(window); }
void UnSetFormTopMost(QWidget& window) { modForm::UnSetFormTopMost(window); }

// A new clsZTWindowSystem is built on every call, so the path is looked up again each time and not
// kept here.
std::string AppData() { return clsZTWindowSystem().AppData(); }

}  // namespace orv::viewerengine
