#include "viewer/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "display/DateFormat.h"
#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/qt/QtText.h"
#include "display/QtTranslateForm.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"
#include "viewer/DialogLayout.h"
#include "viewer/MakerDetails.h"

namespace orv {

namespace {

// The client area of the design and the mailing address box in it, in twips.
constexpr double kWidth = 9390, kHeight = 6405;
constexpr double kAddressWidth = 3600, kAddressHeight = 1275;

std::string T(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

// A label that runs a command when clicked, and as the box's buttons do from the keyboard: Tab
// reaches it (it shows the focus frame then), and Enter or Space runs it.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat() &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The box's default button does not take it.
            event->accept();
            if (onClick) onClick();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
};

QLabel* Label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              bool bold = false, bool underline = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(bold);
    f.setUnderline(underline);
    label->setFont(f);
    dialoglayout::Place(*label, l, t, w, h);
    return label;
}

}  // namespace

// The build's date (the sources' date, the same for every build of them) in the local time here.
platform::Date frmAbout::BuildDate() {
    const std::time_t built = static_cast<std::time_t>(ORV_BUILD_DATE_EPOCH);
    std::tm local{};
    if (localtime_r(&built, &local) == nullptr) return platform::Date{};
    return platform::Date::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     std::min(local.tm_sec, 59));
}

std::string frmAbout::WarningText() {
    return std::string("WARNING: This program is protected by copyright law and international treaties. "
                       "Copying or passing on this program, or any part of it, without the permission of ") +
           maker::kCompany + " may be punished under civil and criminal law.";
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    namespace dl = dialoglayout;
    setObjectName("frmAbout");
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont base = font();
    base.setBold(true);
    setFont(base);

    // The banner: the program's picture, as large as its place allows.
    auto* banner = new QLabel(this);
    banner->setObjectName("Image1");
    dl::Place(*banner, 0, 0, 3600, 1110);
    // A screen reader reads the picture as the program's name.
    banner->setAccessibleName(platform::ToQ(T(platform::kProductName)));
    const QPixmap picture(platform::ToQ(gsAppPath + "/orvane-chronelle.png"));
    if (!picture.isNull())
        banner->setPixmap(picture.scaled(banner->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    m_pSoftwareName = Label(this, "lblSoftwareName", "Orvane Chronelle 6.0.0", 3735, 60, 5400, 240, true);
    m_pCompileDate = Label(this, "lblCompileDate", "February 24, 2005", 3750, 780, 5400, 195, true);
    auto* heading = Label(this, "Label2", " Our Contact Information", 0, 1740, 2100, 195);
    heading->setAutoFillBackground(true);
    heading->setBackgroundRole(QPalette::Highlight);
    heading->setForegroundRole(QPalette::HighlightedText);
    Label(this, "lblContact", "Website ......", 285, 2040, 1800, 210);
    Label(this, "Label5", maker::kWebSite, 2130, 2070, 3400, 315, true, true);
    Label(this, "Label6", "E-Mail ........", 285, 2445, 1800, 210);
    Label(this, "lblAdminEmail", maker::kGeneralEmail, 2130, 2505, 3400, 360, true, true);
    Label(this, "Label7", "Sales & Orders ...", 285, 2805, 1800, 210);
    Label(this, "lblSalesOrders", maker::kSalesPhone, 2130, 2820, 3400, 300);
    Label(this, "Label8", "Technical Support ...", 285, 3240, 1875, 210);
    m_pAddress = new QPlainTextEdit(this);
    m_pAddress->setObjectName("txtMailingAddress");
    m_pAddress->setReadOnly(true);
    dl::Place(*m_pAddress, 5670, 2040, kAddressWidth, kAddressHeight);
    m_pCommand1[1] = new QPushButton("&Ordering Information", this);
    m_pCommand1[1]->setObjectName("Command1(1)");
    dl::Place(*m_pCommand1[1], 4395, 5025, 2000, 435);
    m_pCommand1[0] = new QPushButton("&Ok", this);
    m_pCommand1[0]->setObjectName("Command1(0)");
    m_pCommand1[0]->setDefault(true);
    dl::Place(*m_pCommand1[0], 7740, 5055, 1530, 405);
    m_pTrademark = Label(this, "lblTrademark", QString(), 0, 5685, 7600, 705);
    m_pTrademark->setWordWrap(true);
    m_pTrademark->setAutoFillBackground(true);
    m_pTrademark->setBackgroundRole(QPalette::Mid);
    auto* warning = new QPushButton("WARNING.", this);
    warning->setObjectName("Command2");
    dl::Place(*warning, 7695, 6000, 1635, 360);
    // The link is made last, so it comes last in the Tab order: the box opens with the keyboard
    // where it did before the link took it, and Enter there presses Ok.
    auto* support = new ClickLabel(QString(), this);
    support->setObjectName("lblTechnicalSupport");
    QFont underlined = support->font();
    underlined.setUnderline(true);
    support->setFont(underlined);
    support->onClick = [this] { lblTechnicalSupport_Click(); };
    dl::Place(*support, 2130, 3180, 3915, 465);
    // Its place reaches under the corner of the address box, which stays above it.
    support->stackUnder(m_pAddress);
    m_pSupport = support;
    // Sizable: the controls follow the box's size, which cannot be smaller than their texts need.
    FitToTexts();

    connect(m_pCommand1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(m_pCommand1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(warning, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmAbout::Form_Load() {
    // Each step that fails is reported and the load goes on with the next one.
    const auto step = [](const std::function<void()>& f) { platform::Guarded(platform::ErrorLabel::None(), f); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step([&] {
        if (gclsToken) orv::TranslateQtForm(gclsToken->LanguageCode(), *this);
    });
    step([&] { m_pSupport->setText(platform::ToQ(T(maker::kSupportEmail))); });
    // The date this program was built stands where the old box showed another program's file
    // date; it is always there, so the box never reports a missing file.
    step([&] {
        m_pCompileDate->setText(
            platform::ToQ(T("Compiled:") + " " + FormatDate(BuildDate(), "dd mmm, yyyy hh:mm:ss am/pm")));
    });
    step([&] {
        const std::string indent = "    ";
        m_pAddress->setPlainText(platform::ToQ(T("Mailing Address") + "\n\n" + indent + T(maker::kCompany) + "\n" +
                                               indent + maker::kStreet + "\n" + indent + maker::kCountry));
        // Named for a screen reader by its first line.
        m_pAddress->setAccessibleName(platform::ToQ(T("Mailing Address")));
    });
    step([&] {
        m_pSoftwareName->setText(platform::ToQ(std::string(platform::kProductName) + " " + T("Version") + " " +
                                               platform::VersionText()));
    });
    step([&] {
        m_pTrademark->setText(platform::ToQ(std::string(platform::kProductName) + " " + T("Version") + " " +
                                            platform::VersionText() + "\n" + platform::kProductName +
                                            " is the property of " + maker::kCompany + ". All rights reserved."));
    });
    step([&] { setWindowTitle(platform::ToQ(T("About") + " " + T(platform::kProductName))); });
    step([&] { FitToTexts(); });
    QApplication::restoreOverrideCursor();
}

void frmAbout::FitToTexts() {
    namespace dl = dialoglayout;
    const int designWidth = dl::Px(*this, kWidth), designHeight = dl::Px(*this, kHeight);
    const dl::Factors texts = dl::TextFactors(*this);
    double factorX = texts.x;
    double factorY = texts.y;
    // The address box holds each of its lines whole, with the text's margins and the box's frame.
    const QFontMetrics metrics(m_pAddress->font());
    const QStringList lines = m_pAddress->toPlainText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int around = 2 * static_cast<int>(std::ceil(m_pAddress->document()->documentMargin())) +
                       2 * m_pAddress->frameWidth() + 4;
    factorX = std::max(factorX, (widest + around) / static_cast<double>(dl::Px(*this, kAddressWidth)));
    factorY = std::max(factorY, (static_cast<int>(lines.size()) * metrics.lineSpacing() + around) /
                                    static_cast<double>(dl::Px(*this, kAddressHeight)));
    const QSize least(static_cast<int>(std::ceil(designWidth * factorX)),
                      static_cast<int>(std::ceil(designHeight * factorY)));
    setMinimumSize(least);
    const bool opened = isVisible();
    // Before it opens the box takes the least size; an open box only grows to it.
    resize(opened ? size().expandedTo(least) : least);
    dl::PlaceStretched(*this, width() / static_cast<double>(designWidth), height() / static_cast<double>(designHeight));
    if (!opened)
        if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void frmAbout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    dialoglayout::PlaceStretched(*this, width() / static_cast<double>(dialoglayout::Px(*this, kWidth)),
                                 height() / static_cast<double>(dialoglayout::Px(*this, kHeight)));
}

void frmAbout::Command1_Click(int index) {
    if (index == 0) {
        accept();
    } else if (index == 1) {
        clsZTFileUtilities().InternetOpen(maker::kWebAddress);
    }
}

void frmAbout::Command2_Click() { platform::notifier().MsgBox(WarningText()); }

void frmAbout::lblTechnicalSupport_Click() {
    clsZTFileUtilities().InternetOpen(std::string("mailto:") + maker::kSupportEmail);
}

}  // namespace orv
