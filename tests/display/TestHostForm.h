/*
 * Builds its panels, bars and timer as Qt children once, then serves them to the modCountdown
 * procedures through the CountdownHostForm accessors. setCountdown joins each of the countdown's
 * change events to the procedure of the same kind (ViewFormatChanged to ArrangeLayout), keeping
 * one undo closure per connection in disconnects_. resizeEvent first stacks the visible bars along
 * the bottom edge, then lays out again only once a countdown is set. The lacks flags and
 * layoutPasses are the test's controls and probes: the flags turn the matching accessors into
 * reports, and layoutPasses counts the layout passes.
 */
#pragma once
// A host window for the display engine's tests (and its benchmark): the panels, bars and timer
// of the host window contract, laid out again on every resize, with the countdown's change
// events handled by the engine procedures, as the viewer windows relay them. It can be told to lack its
// panel arrays or its status bar, to show how the engine reports a host without them.
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "display/CountdownHostForm.h"
#include "display/ElasticPanel.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "platform/qt/QtText.h"

namespace testhost {

// Both a real widget, which gives the twips sizes and the title, and the host contract that the
// engine procedures are called with.
class TestHostForm : public QWidget, public orv::CountdownHostForm {
public:
    explicit TestHostForm(QWidget* parent = nullptr) : QWidget(parent) {
        // The stacking order: later panels cover earlier ones where they overlap.
        image_ = new orv::ElasticPanel(this);
        caption_ = new orv::ElasticPanel(this);
        date_ = new orv::ElasticPanel(this);
        // Slot k here is the unit k + 1 that Element hands out, from years to seconds.
        for (std::size_t i = 0; i < 6; ++i) {
            left_[i] = new orv::ElasticPanel(this);
            unitCaption_[i] = new orv::ElasticPanel(this);
        }
        logo_ = new orv::ElasticPanel(this);
        statusBar_ = new QStatusBar(this);
        orv::AddStatusBarPanels(*statusBar_);  // 330 twips: 22 pixels
        // Both bars start hidden, so resizeEvent gives them no room until the engine shows them.
        statusBar_->hide();
        timerBar_ = new QToolBar(this);
        timerBar_->setFixedHeight(28);
        orv::AddToolBarButton(*timerBar_, "DAmount", "0 Days", "+1D");
        orv::AddToolBarButton(*timerBar_, "HAmount", "0 Hours", "+1H");
        orv::AddToolBarButton(*timerBar_, "NAmount", "0 Minutes", "+1N");
        orv::AddToolBarButton(*timerBar_, "SAmount", "0 Seconds", "+1S");
        orv::AddToolBarButton(*timerBar_, "Pause", "Pause", "");
        timerBar_->hide();
        timer_ = new QTimer(this);
        setWindowTitle("Orvane Chronelle");
    }

    // The countdown is shared and may outlive the host; its handlers capture this, so they are cut
    // here to keep a later event from reaching a destroyed host.
    ~TestHostForm() override { Disconnect(); }

    // Replaces the countdown and handles its change events.
    void setCountdown(std::shared_ptr<orv::clsCountdown> countdown) override {
        // Cut before the old countdown is released: each undo closure refers to that countdown's
        // event, so it must still be alive. It also means a second call with the same countdown
        // does not connect its handlers twice.
        Disconnect();
        m_clsCountdown = std::move(countdown);
        // A null countdown leaves the host with no handlers, and resizeEvent then skips layout.
        if (!m_clsCountdown) return;
        auto& e = m_clsCountdown->events;
        namespace mc = orv::modCountdown;
        Relay(e.ViewFormatChanged, [this] { mc::ArrangeLayout(*this); });
        Relay(e.EventCaptionDataChanged, [this] { mc::EventCaptionDataChanged(*this); });
        Relay(e.EventDateDataChanged, [this] { mc::EventDateDataChanged(*this); });
        Relay(e.EventImageDataChanged, [this] { mc::EventImageDataChanged(*this); });
        // The interval procedures also get the host's engine, whose layout flag they share across
        // calls.
        Relay(e.IntervalsDataChanged, [this] { mc::IntervalsDataChanged(*this, engine); });
        Relay(e.IntervalYearsDataChanged, [this] { mc::IntervalYearsDataChanged(*this, engine); });
        Relay(e.IntervalMonthsDataChanged, [this] { mc::IntervalMonthsDataChanged(*this, engine); });
        Relay(e.IntervalDaysDataChanged, [this] { mc::IntervalDaysDataChanged(*this, engine); });
        Relay(e.IntervalHoursDataChanged, [this] { mc::IntervalHoursDataChanged(*this, engine); });
        Relay(e.IntervalMinutesDataChanged, [this] { mc::IntervalMinutesDataChanged(*this, engine); });
        Relay(e.IntervalSecondsDataChanged, [this] { mc::IntervalSecondsDataChanged(*this, engine); });
        Relay(e.EventImageFileNameDataChanged, [this] { mc::EventImageFileNameDataChanged(*this); });
        Relay(e.AdvertiserDataChanged, [this] { mc::AdvertiserDataChanged(*this); });
        Relay(e.AdvertiserLogoFileNameChanged, [this] { mc::AdvertiserLogoFileNameChanged(*this); });
        Relay(e.AlarmFileNameDataChanged, [this] { mc::AlarmFileNameDataChanged(*this); });
        Relay(e.LogoImageFileNameDataChanged, [this] { mc::LogoImageFileNameDataChanged(*this); });
        Relay(e.CountdownFileNameChanged, [this] { mc::CountdownFileNameChanged(*this); });
        Relay(e.EventDateChange, [this] { mc::EventDateChange(*this); });
        Relay(e.TemplateFileNameChanged, [this] { mc::TemplateFileNameChanged(*this); });
        Relay(e.RingAlarm, [this] { mc::RingAlarm(*this); });
        Relay(e.ModeChanged, [this] { mc::ModeChanged(*this); });
        Relay(e.PauseChanged, [this] { mc::PauseChanged(*this); });
        Relay(e.TimerChanged, [this] { mc::TimerChanged(*this); });
        Relay(e.StatusBarChanged, [this] { mc::StatusBarChanged(*this); });
    }

    orv::ElasticPanel& c1eEventCaption() override { return *caption_; }
    orv::ElasticPanel& c1eEventDate() override { return *date_; }
    orv::ElasticPanel& c1eImage() override { return *image_; }
    orv::ElasticPanel& c1eAdvertiserLogo() override { return *logo_; }
    orv::ElasticPanel& C1EIntervalsLeft(std::int16_t index) override { return Element(left_, "C1EIntervalsLeft", index); }
    orv::ElasticPanel& C1EIntervalCaption(std::int16_t index) override {
        return Element(unitCaption_, "C1EIntervalCaption", index);
    }
    QStatusBar& StatusBar1() override {
        // The flag is checked before the pointer is used, so a test can make the engine meet a
        // host without a status bar.
        if (lacksStatusBar) orv::RaiseMissingMember("StatusBar1");
        return *statusBar_;
    }
    QToolBar& tbrTimerBar() override { return *timerBar_; }
    QTimer& Timer1() override { return *timer_; }
    double ScaleWidth() override {
        // Tests compare layoutPasses before and after a change to count how many layouts it
        // caused.
        ++layoutPasses;  // every layout pass reads the width once, first
        return orv::WidthInTwips(*this);
    }
    double ScaleHeight() override { return orv::HeightInTwips(*this); }
    std::string Caption() override { return platform::FromQ(windowTitle()); }
    void setCaption(const std::string& caption) override { setWindowTitle(platform::ToQ(caption)); }

    // The host's engine (its layout flag), and what the tests change about the host.
    orv::modCountdown::DisplayEngine engine;
    // Makes both unit accessors, C1EIntervalsLeft and C1EIntervalCaption, report the member as
    // missing, whatever the index.
    bool lacksIntervalArrays = false;
    bool lacksStatusBar = false;
    int layoutPasses = 0;

    // Every panel, in stacking order.
    std::vector<orv::ElasticPanel*> Panels() const {
        std::vector<orv::ElasticPanel*> all{image_, caption_, date_};
        for (std::size_t i = 0; i < 6; ++i) {
            all.push_back(left_[i]);
            all.push_back(unitCaption_[i]);
        }
        all.push_back(logo_);
        return all;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The bars lie along the bottom edge, the tool bar above the status bar.
        int bottom = height();
        // The status bar goes first, so it lies lowest. At 400 pixels high, with both bars shown,
        // the status bar (22) starts at y 378 and the tool bar (28) at y 350.
        if (!statusBar_->isHidden()) {
            bottom -= statusBar_->height();
            statusBar_->setGeometry(0, bottom, width(), statusBar_->height());
        }
        if (!timerBar_->isHidden()) {
            bottom -= timerBar_->height();
            timerBar_->setGeometry(0, bottom, width(), timerBar_->height());
        }
        // A minimized window has no size to lay out in, and without a countdown there is nothing
        // to place.
        if (!isMinimized() && m_clsCountdown) orv::modCountdown::ArrangeLayout(*this);
    }

private:
    // Indexes are 1-based: 1 gives panels[0] and 6 gives panels[5]. Any index outside 1..6 is
    // reported as no such element.
    orv::ElasticPanel& Element(std::array<orv::ElasticPanel*, 6>& panels, const char* name, std::int16_t index) {
        if (lacksIntervalArrays) orv::RaiseMissingMember(name);
        if (index < 1 || index > 6) orv::RaiseNoSuchElement(name, index);
        return *panels[static_cast<std::size_t>(index - 1)];
    }

    // The undo closure holds the event by reference, with only its connection id, so it stays
    // valid only while the countdown that owns the event is alive.
    void Relay(platform::Event<>& event, std::function<void()> handler) {
        const auto id = event.connect(std::move(handler));
        disconnects_.push_back([&event, id] { event.disconnect(id); });
    }

    void Disconnect() {
        // Clearing after the run makes a second call, as from the destructor after setCountdown,
        // do nothing.
        for (auto& d : disconnects_) d();
        disconnects_.clear();
    }

    orv::ElasticPanel* image_;
    orv::ElasticPanel* caption_;
    orv::ElasticPanel* date_;
    std::array<orv::ElasticPanel*, 6> left_{};
    std::array<orv::ElasticPanel*, 6> unitCaption_{};
    orv::ElasticPanel* logo_;
    QStatusBar* statusBar_;
    QToolBar* timerBar_;
    QTimer* timer_;
    // One closure per live connection, in connection order; empty when no countdown is attached.
    std::vector<std::function<void()>> disconnects_;
};

}  // namespace testhost
