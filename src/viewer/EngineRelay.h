#pragma once
// The one place where the viewer reaches the display engine's appliers, the message rotation,
// the window utilities and the status export. The viewer window's event relays, its tick and its
// menu commands call these and nothing else of those parts, so each has one caller to follow.
#include <memory>
#include <string>

#include "platform/ErrorBox.h"

class QWidget;

namespace orv {

class clsCountdown;
class CountdownHostForm;

namespace viewerengine {

// The appliers that the window's relays call, one per countdown event (same names).
void AlarmFileNameDataChanged(CountdownHostForm& frm);
void LogoImageFileNameDataChanged(CountdownHostForm& frm);
void TemplateFileNameChanged(CountdownHostForm& frm);
void EventDateChange(CountdownHostForm& frm);
void StatusBarChanged(CountdownHostForm& frm);
void AdvertiserDataChanged(CountdownHostForm& frm);
void AdvertiserLogoFileNameChanged(CountdownHostForm& frm);
void EventImageFileNameDataChanged(CountdownHostForm& frm);
void CountdownFileNameChanged(CountdownHostForm& frm);
void ModeChanged(CountdownHostForm& frm);
void PauseChanged(CountdownHostForm& frm);
void TimerChanged(CountdownHostForm& frm);
void RingAlarm(CountdownHostForm& frm);

// The rotation of messages in place of the event picture: whether a turn is due (a list with
// messages is loaded, the event picture is a message list file and its time has come), and one
// turn (each failing step reported with the label).
bool MessageTurnDue(CountdownHostForm& frm);
void TurnMessage(CountdownHostForm& frm, const platform::ErrorLabel& label);

// The status export of one tick: rewrites the window's countdown's export file when the user
// allowed its path (with the message the picture panel shows), and reports a failure. A tick that
// writes nothing gives the file back to another program showing it, and so does StopExportingStatus
// when the window ticks no more.
void ExportStatus(CountdownHostForm& frm);
void StopExportingStatus();

// Puts a window on top of all others, and takes it off again.
void SetFormTopMost(QWidget& window);
void UnSetFormTopMost(QWidget& window);

// The per-user data folder: "Orvane Chronelle" in the XDG data folder; empty (the error box
// shown) when there is no folder to start from.
std::string AppData();

}  // namespace viewerengine
}  // namespace orv
