#pragma once
// The progress window of the template file writer: a small fixed window captioned
// "Orvane Chronelle" whose one panel, eo1Progress, shows the writer's caption and how far it has
// got. The program installs one as platform::services().progress; the writer shows it without
// waiting, moves it on and closes it.
#include <QDialog>
#include <string>

#include "platform/Services.h"

class QProgressBar;

namespace orv {

class frmLoadingData : public QDialog, public platform::Progress {
public:
    explicit frmLoadingData(QWidget* parent = nullptr);

    // Shows the window (modeless, centred on the screen, the hourglass over it) with the caption.
    void Show(const std::string& caption) override;
    // Moves the panel to the percentage (0 to 100) and redraws it at once.
    void SetPercent(int percent) override;
    // Hides the window and gives the pointer back.
    void Close() override;

    QProgressBar* eo1Progress() const { return m_eo1Progress; }

    // The client area: 4890 by 540 twips.
    static constexpr int kWidthTwips = 4890;
    static constexpr int kHeightTwips = 540;

private:
    void Redraw();

    QProgressBar* m_eo1Progress;
};

}  // namespace orv
