#pragma once
// The event date and time dialog: a small modeless window with a date picker and a time picker.
// OK sets the event date of the viewer window that opened it to the picked day at the picked
// time of day, in timer mode also makes the span from now to that moment the timer amount, runs
// one tick of that window and marks its template changed; Cancel, or the dialog losing the focus
// itself, closes it with no effect. One instance at a time, as with the caption dialog.
#include <QDialog>
#include <QPointer>
#include <string>

#include "platform/Date.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace orv {

class clsCountdown;
class frmCountdownViewer;

class frmDateTimePickerViewer : public QDialog {
public:
    static frmDateTimePickerViewer* Loaded();
    static frmDateTimePickerViewer& Load();

    // The opening command of a viewer window: both pickers preset with its countdown's event
    // date, the dialog shown, the focus on the date picker.
    static void Open(frmCountdownViewer& owner);

    QDateEdit& dteEventDate() { return *m_pDate; }
    QTimeEdit& dteEventTime() { return *m_pTime; }
    QPushButton& cmdOk() { return *m_pOk; }
    QPushButton& cmdCancel() { return *m_pCancel; }
    frmCountdownViewer* Owner() const { return m_pOwner; }

    // The picked moment: the date picker's day at the time picker's time of day.
    platform::Date PickedDate() const;
    void setPickers(platform::Date d);

    void cmdOk_Click();
    void cmdCancel_Click();
    // Escape closes the dialog as Cancel does.
    void reject() override { cmdCancel_Click(); }
    void dteEventDate_DblClick();
    void dteEventTime_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    frmDateTimePickerViewer();
    void Form_Load();
    void Unload();

    QDateEdit* m_pDate;
    QTimeEdit* m_pTime;
    QPushButton* m_pCancel;
    QPushButton* m_pOk;
    QPointer<frmCountdownViewer> m_pOwner;
};

// The timer command that makes the whole span from `now` to `eventDate` the timer amount, in
// days, hours, minutes and seconds ("=365d0h0n0s"); a moment in the past gives zero.
std::string TimerCommandForSpan(platform::Date now, platform::Date eventDate);

}  // namespace orv
