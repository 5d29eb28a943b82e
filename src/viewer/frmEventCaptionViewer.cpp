#include "viewer/frmEventCaptionViewer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/clsCountdown.h"
#include "platform/ErrorBox.h"
#include "platform/qt/X11WindowState.h"
#include "platform/qt/QtText.h"
#include "display/QtTranslateForm.h"
#include "display/modForm.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/modTranslation.h"
#include "viewer/DialogLayout.h"
#include "viewer/EngineRelay.h"
#include "viewer/frmCountdownViewer.h"

namespace orv {

namespace {

QPointer<frmEventCaptionViewer>& Instance() {
    static QPointer<frmEventCaptionViewer> instance;
    return instance;
}

}  // namespace

frmEventCaptionViewer* frmEventCaptionViewer::Loaded() { return Instance(); }

frmEventCaptionViewer& frmEventCaptionViewer::Load() {
    if (!Instance()) {
        Instance() = new frmEventCaptionViewer();
        Instance()->Form_Load();
    }
    return *Instance();
}

frmEventCaptionViewer::frmEventCaptionViewer()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    namespace dl = dialoglayout;
    setObjectName("frmEventCaptionViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    // No title bar: a plain raised border stands for the dialog frame.
    setStyleSheet("QDialog#frmEventCaptionViewer { border: 2px outset palette(mid); }");
    // Shown in no title bar, but what window lists and screen readers call the dialog.
    setWindowTitle(QStringLiteral("Event Caption"));
    m_pLabel = new QLabel("Event Caption", this);
    m_pLabel->setObjectName("Label2");
    m_pLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_pLabel->font();
    bold.setBold(true);
    m_pLabel->setFont(bold);
    m_pText = new QLineEdit(this);
    m_pText->setObjectName("txtEventCaption");
    // The label names the text field, for a screen reader too.
    m_pLabel->setBuddy(m_pText);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cmdCancel");
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("cmdOk");
    m_pOk->setDefault(true);
    dl::Place(*m_pLabel, 375, 225, 6435, 375);
    dl::Place(*m_pText, 135, 855, 6705, 330);
    dl::Place(*m_pCancel, 4020, 1305, 1215, 495);
    dl::Place(*m_pOk, 5580, 1320, 1215, 495);
    dl::FixAndCentre(*this, 6945, 1890);
    connect(m_pOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmEventCaptionViewer::Form_Load() {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("Form_Load");
    platform::Guarded(label, [&] {
        if (gclsToken) orv::TranslateQtForm(gclsToken->LanguageCode(), *this);
    });
    platform::Guarded(label, [&] { viewerengine::SetFormTopMost(*this); });
}

void frmEventCaptionViewer::Open(frmCountdownViewer& owner) {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("mnuEventCaption_Click");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    std::string caption;
    step([&] { caption = owner.Countdown().OrvaneEvent().Caption(); });
    frmEventCaptionViewer& dialog = Load();
    dialog.m_pOwner = &owner;
    // Transient for the viewer window: a window manager keeps it above that window, also when
    // that window stays on top.
    step([&] {
        if (!dialog.isVisible()) modForm::SetOpener(dialog, owner);
    });
    step([&] {
        dialog.show();
        // A dialog of its own, which Alt+Tab reaches like any other window of the program.
        platform::x11::KeepInWindowSwitcher(dialog);
    });
    step([&] { dialog.m_pText->setText(platform::ToQ(caption)); });
    step([&] {
        dialog.activateWindow();
        dialog.m_pText->setFocus();
    });
}

void frmEventCaptionViewer::Unload() {
    hide();
    deleteLater();
    if (Instance() == this) Instance() = nullptr;
}

void frmEventCaptionViewer::cmdOk_Click() {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("cmdOk_Click");
    const std::string text = platform::FromQ(m_pText->text());
    QPointer<frmCountdownViewer> owner = m_pOwner;
    Unload();
    // The window that opened the dialog may have gone since.
    if (!owner || !owner->m_clsCountdown) return;
    // The caption exactly as typed, an empty one too; an equal text raises no change.
    platform::Guarded(label, [&] { owner->Countdown().OrvaneEvent().setCaption(text); });
    platform::Guarded(label, [&] { owner->Countdown().Template().setDirty(true); });
}

void frmEventCaptionViewer::cmdCancel_Click() { Unload(); }

}  // namespace orv
