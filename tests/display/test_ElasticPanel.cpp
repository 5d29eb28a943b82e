/*
 * Tests orv::ElasticPanel, a child widget that keeps its geometry in twips and its colours as
 * 0x00BBGGRR integers or high-bit system colours. It turns its edges into pixels at the logical
 * DPI and paints a background, a sunken border, a picture and a caption whose font shrinks to fit.
 * It keeps fitted font sizes and text layouts between paints; a fresh fit and plain
 * QPainter::drawText must give the same results. Mouse and key events leave through its events
 * signals with twips and a shift mask, translation passes its caption and tool tip, and it counts
 * its property writes.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <qdrawutil.h>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "platform/RunTimeError.h"
#include "platform/Text.h"

#include "display/Colours.h"
#include "display/ElasticPanel.h"
#include "display/QtTranslateForm.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Twips.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/modTranslation.h"

using orv::ElasticPanel;

namespace {

// The values are chosen so that none survives a trip through pixels: the geometry reads back as
// the exact doubles written, and the font name and size as given.
TEST(ElasticPanel, EveryPropertyReadsBackAsWritten) {
    QWidget host;
    ElasticPanel p(&host);
    p.setCaption("Christmas 2006");
    p.setBackColor(0x00FF8040);
    // The cast keeps the high bit, which OleColorToQColor maps to a fixed system colour; ForeColor
    // returns the same negative int32.
    p.setForeColor(static_cast<std::int32_t>(0x80000012u));
    p.setFontName("No Such Font Family");
    p.setFontsize(18.5f);
    p.setFontBold(true);
    p.setFontItalic(true);
    p.setAppearance(2);
    p.Move(5940.000236, 1200.000018, 3060.000032, 400.000006);
    p.setVisible(false);
    QPixmap picture(8, 4);
    picture.fill(Qt::red);
    p.setPicture(picture);

    EXPECT_EQ(p.Caption(), "Christmas 2006");
    EXPECT_EQ(p.BackColor(), 0x00FF8040);
    EXPECT_EQ(p.ForeColor(), static_cast<std::int32_t>(0x80000012u));
    EXPECT_EQ(p.FontName(), "No Such Font Family");  // kept though it is not installed
    EXPECT_EQ(p.Fontsize(), 18.5f);
    EXPECT_TRUE(p.FontBold());
    EXPECT_TRUE(p.FontItalic());
    EXPECT_EQ(p.Appearance(), 2);
    EXPECT_EQ(p.Left(), 5940.000236);
    EXPECT_EQ(p.Top(), 1200.000018);
    EXPECT_EQ(p.Width(), 3060.000032);
    EXPECT_EQ(p.Height(), 400.000006);
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(p.Picture().size(), QSize(8, 4));
    p.setVisible(true);
    EXPECT_TRUE(p.Visible());  // though the window itself is not shown
    p.setTop(15);
    p.setLeft(30);
    p.setWidth(45);
    p.setHeight(60);
    EXPECT_EQ(p.Top(), 15);
    EXPECT_EQ(p.Left(), 30);
    EXPECT_EQ(p.Width(), 45);
    EXPECT_EQ(p.Height(), 60);
}

TEST(ElasticPanel, TwipsBecomePixelsAtTheLogicalDpi) {
    QWidget host;
    ElasticPanel p(&host);
    ASSERT_EQ(p.logicalDpiX(), 96);  // the offscreen screen: 15 twips a pixel
    p.Move(5940.000236, 1200.000018, 3060.000032, 400.000006);
    // Left is 5940.000236/15, or 396, and top is 1200.000018/15, or 80. The right edge,
    // 9000.000268 twips, is pixel 600, so the width is 204. The bottom, 1600.000024 twips or
    // 106.67 pixels, lands on 107, so the height is 27.
    EXPECT_EQ(p.geometry(), QRect(396, 80, 204, 27));
    // Edges convert, not sizes: panels that touch in twips touch on the screen.
    ElasticPanel a(&host), b(&host);
    a.Move(0, 0, 1007.5, 100);
    b.Move(1007.5, 0, 1007.5, 100);
    // Both edges at 1007.5 twips, or 67.17 pixels, go through one conversion, so a ends just
    // before b starts; rounding each width on its own could leave a gap or an overlap.
    EXPECT_EQ(a.geometry().right() + 1, b.geometry().left());
    // An inch, 1440 twips, is as many pixels as the DPI, and FromPixels turns pixels back into
    // twips.
    EXPECT_EQ(platform::twips::ToPixelEdge(1440, 96), 96);
    EXPECT_EQ(platform::twips::ToPixelEdge(1440, 120), 120);
    EXPECT_DOUBLE_EQ(platform::twips::FromPixels(96, 96), 1440);
}

TEST(ElasticPanel, AFontThatIsNotInstalledIsSubstitutedForPaintingOnly) {
    QWidget host;
    ElasticPanel p(&host);
    p.setFontName("dejavu serif");
    // A lower-case name of an installed family resolves to its real spelling for painting.
    EXPECT_EQ(p.PaintFamily(), QString("DejaVu Serif"));
    p.setFontName("Arial Rounded Nowhere");
    EXPECT_EQ(p.FontName(), "Arial Rounded Nowhere");
    EXPECT_FALSE(p.PaintFamily().isEmpty());
    // An unknown family reads back as written, while some installed family paints.
    EXPECT_NE(p.PaintFamily(), QString("Arial Rounded Nowhere"));
}

TEST(ElasticPanel, ACaptionKeepsItsSizeWhereItFitsAndShrinksWhereItDoesNot) {
    QWidget host;
    ElasticPanel p(&host);
    p.setFontName("DejaVu Sans");
    p.setFontsize(24);
    p.setCaption("Seconds");
    p.Move(0, 0, 6000, 1500);  // 400 x 100 pixels
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), 24.0);
    // At 40 x 20 pixels, "Seconds" at 24 points does not fit, so the caption font is reduced, but
    // not below 1 point.
    p.Move(0, 0, 600, 300);  // 40 x 20 pixels
    const QFont small = p.CaptionFont();
    EXPECT_LT(small.pointSizeF(), 24.0);
    EXPECT_GE(small.pointSizeF(), 1.0);
    // Measured with the alignment and word wrap that painting uses, so this is the room the
    // painted caption takes; half a pixel allows for fractional metrics.
    const QRectF needed =
        QFontMetricsF(small, &p).boundingRect(QRectF(p.rect()), Qt::AlignCenter | Qt::TextWordWrap, "Seconds");
    EXPECT_LE(needed.width(), p.width() + 0.5);
    EXPECT_LE(needed.height(), p.height() + 0.5);
    EXPECT_EQ(p.Fontsize(), 24.0f);  // the written size stays
    // A caption of several words wraps before it shrinks.
    p.setCaption("New Year Party");
    // At 150 x 100 pixels, the three words fit at 24 points on separate lines.
    p.Move(0, 0, 2250, 1500);  // 150 x 100 pixels
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), 24.0);
}

// The caption's room at a font, as painting lays it out.
QRectF Needed(const ElasticPanel& p, const QFont& font, const QString& caption) {
    return QFontMetricsF(font, &p).boundingRect(QRectF(p.rect()), Qt::AlignCenter | Qt::TextWordWrap, caption);
}

// A new panel in its own host has no kept sizes, so this returns what a fit from scratch gives for
// the same caption, box and written size.
double FreshFit(const QString& caption, double width, double height, float fontsize) {
    QWidget host;
    ElasticPanel fresh(&host);
    fresh.setFontName("DejaVu Sans");
    fresh.setFontsize(fontsize);
    fresh.setCaption(caption.toStdString());
    fresh.Move(0, 0, width, height);
    return fresh.CaptionFont().pointSizeF();
}

// A number panel shows a new number every second: the sizes it fitted are kept, and must be
// forgotten when the panel's size or style changes.
TEST(ElasticPanel, FittedSizesFollowTheSizeAndStyleOfThePanel) {
    QWidget host;
    ElasticPanel p(&host);
    p.setFontName("DejaVu Sans");
    p.setFontsize(40);
    p.Move(0, 0, 600, 450);  // 40 x 30 pixels
    // "59" comes twice, so the second time it can be served from the size kept for it; each size
    // must still equal a fresh fit.
    for (const char* number : {"59", "58", "1", "100", "59"}) {
        p.setCaption(number);
        const QFont font = p.CaptionFont();
        const QRectF needed = Needed(p, font, number);
        EXPECT_LE(needed.width(), p.width() + 0.5) << number;
        EXPECT_LE(needed.height(), p.height() + 0.5) << number;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), FreshFit(number, 600, 450, 40)) << number;
    }
    const double small = p.CaptionFont().pointSizeF();
    // Larger: the caption shown before grows with the panel.
    p.setCaption("1");
    p.Move(0, 0, 1800, 1350);
    p.setCaption("59");
    EXPECT_GT(p.CaptionFont().pointSizeF(), small);
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), FreshFit("59", 1800, 1350, 40));
    // Smaller written size, then back: each is fitted anew.
    p.setFontsize(10);
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), FreshFit("59", 1800, 1350, 10));
    p.setFontsize(40);
    p.Move(0, 0, 600, 450);
    // Back at 40 points and 40 x 30 pixels, the fit is the same as before.
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), small);
}

// Sizes the font engine cannot measure, and sizes below the smallest fitted size, still give a
// caption font that fits (or the written size), never zero or less.
TEST(ElasticPanel, ACaptionFontIsPositiveAndFitsWhateverSizeIsWritten) {
    QWidget host;
    ElasticPanel p(&host);
    p.setFontName("DejaVu Sans");
    p.setCaption("Seconds");
    p.Move(0, 0, 600, 300);  // 40 x 20 pixels
    // The font engine cannot measure sizes this large; the painted size still falls between 1
    // point and 24 points.
    for (float size : {1e12f, 1e30f, std::numeric_limits<float>::infinity()}) {
        p.setFontsize(size);
        const double painted = p.CaptionFont().pointSizeF();
        EXPECT_GE(painted, 1.0) << size;
        EXPECT_LT(painted, 24.0) << size;
    }
    p.setFontsize(0.5f);
    p.Move(0, 0, 15, 15);  // 1 x 1 pixel: nothing fits
    EXPECT_DOUBLE_EQ(p.CaptionFont().pointSizeF(), 0.5);  // not enlarged to the smallest fitted size
    // A 0 x 0 panel has no room at all and still gives a positive size.
    p.Move(0, 0, 0, 0);
    EXPECT_GT(p.CaptionFont().pointSizeF(), 0.0);
    host.show();
    QApplication::processEvents();  // painting a 0 x 0 panel ends
}

// grab paints the panel into a pixmap without the panel being shown.
QImage Render(ElasticPanel& p) { return p.grab().toImage(); }

// A caption is painted, and measured, from its first 32,767 characters only: however long it
// is, the panel looks as it does with those, and the whole caption reads back.
TEST(ElasticPanel, OnlyTheStartOfAVeryLongCaptionIsPaintedAndMeasured) {
    std::string start;
    while (platform::CharacterCount(start) < 32767) start += "The countdown goes on to the \u00e9v\u00e9nement. ";
    // FirstCharacters cuts by characters, so no é is split.
    start = std::string(platform::FirstCharacters(start, 32767));
    ASSERT_EQ(platform::CharacterCount(start), 32767u);
    const std::string longer = start + "and on, well beyond what a panel shows.";
    QWidget host;
    host.resize(400, 300);
    ElasticPanel shown(&host), whole(&host);
    for (ElasticPanel* p : {&shown, &whole}) {
        p->setFontName("DejaVu Sans");
        p->setFontsize(12.0f);
        p->Move(0, 0, 6000, 4500);  // 400 x 300 pixels
    }
    shown.setCaption(start);
    whole.setCaption(longer);
    // The whole caption is kept for reading back, beyond the 32,767 characters that are painted.
    EXPECT_EQ(whole.Caption(), longer);
    EXPECT_EQ(whole.CaptionFont(), shown.CaptionFont());
    // The same fitted font and identical pixels show that the extra text is neither measured nor
    // painted.
    EXPECT_TRUE(Render(whole) == Render(shown));
}

TEST(ElasticPanel, PaintsItsBackgroundCaptionBorderAndPicture) {
    QWidget host;
    host.resize(200, 100);
    ElasticPanel p(&host);
    p.Move(0, 0, 1500, 900);  // 100 x 60 pixels
    // The low byte of a plain colour is red.
    p.setBackColor(0x000000FF);  // red
    p.setAppearance(0);
    QImage flat = Render(p);
    EXPECT_EQ(flat.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(flat.pixelColor(50, 30), QColor(255, 0, 0));

    p.setAppearance(1);  // sunken: dark top left edge
    QImage sunken = Render(p);
    // The sunken border darkens the corner pixel, while the centre keeps the background.
    EXPECT_NE(sunken.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(sunken.pixelColor(50, 30), QColor(255, 0, 0));

    p.setAppearance(0);
    p.setForeColor(0x00FFFFFF);
    p.setFontName("DejaVu Sans");
    p.setFontsize(20);
    p.setCaption("88");
    QImage text = Render(p);
    int white = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (text.pixelColor(x, y) == QColor(255, 255, 255)) ++white;
    EXPECT_GT(white, 20);                                   // the digits are drawn
    EXPECT_EQ(text.pixelColor(2, 2), QColor(255, 0, 0));    // the corner is background

    p.setCaption("");
    QPixmap picture(10, 10);
    picture.fill(QColor(0, 0, 255));
    p.setPicture(picture);
    QImage pic = Render(p);
    // The 10 x 10 square scales to 60 x 60 in the 100 x 60 panel and is centred at columns 20 to
    // 79, so column 5 is still background.
    EXPECT_EQ(pic.pixelColor(50, 30), QColor(0, 0, 255));  // scaled to fit, centred
    EXPECT_EQ(pic.pixelColor(5, 30), QColor(255, 0, 0));   // keeps its proportions
}

// Paints a panel's caption as QPainter::drawText lays it out at every paint: what the panel's
// kept layouts must draw pixel for pixel.
class DrawTextPanel : public QWidget {
public:
    // Holds a reference to the panel it copies; the test declares it after the panel, so it is
    // destroyed first. WA_OpaquePaintEvent stops Qt clearing the widget before paintEvent, which
    // fills every pixel itself.
    DrawTextPanel(const ElasticPanel& model, QWidget* parent) : QWidget(parent), m_model(model) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Repeats the panel's painting from its properties at every paint. It fills the background,
    // draws a two-pixel sunken border for appearance 1 only and clips to the area inside it. It
    // then draws the picture scaled to fit with its proportions and centred, and the caption
    // centred and word-wrapped in CaptionFont.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), orv::OleColorToQColor(m_model.BackColor()));
        QRect area = rect();
        if (m_model.Appearance() == 1) {
            qDrawWinPanel(&p, rect(), palette(), true);
            area.adjust(2, 2, -2, -2);
        }
        p.setClipRect(area);
        if (!m_model.Picture().isNull()) {
            QRect target(QPoint(0, 0), m_model.Picture().size().scaled(area.size(), Qt::KeepAspectRatio));
            target.moveCenter(area.center());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, m_model.Picture());
        }
        QString text = platform::ToQ(m_model.Caption());
        // CR LF must become one line feed before lone CRs are replaced; in the other order, each
        // CR LF would give two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        p.setFont(m_model.CaptionFont());
        p.setPen(orv::OleColorToQColor(m_model.ForeColor()));
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
    }

private:
    const ElasticPanel& m_model;
};

// How many pixels of two pictures differ (all of them when the sizes differ).
int DifferentPixels(const QImage& a, const QImage& b) {
    // One more than a's pixel count, so a size mismatch can never read as zero.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    // Both images are brought to one format so their pixel values compare alike, whatever format
    // grab produced.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int different = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) ++different;
    return different;
}

TEST(ElasticPanel, CaptionsDrawnFromKeptLayoutsMatchTextLaidOutAnew) {
    struct Case {
        const char* name;
        std::vector<std::string> captions;  // shown in turn, then the first again
        const char* font;
        float size;
        bool bold, italic;
        std::int16_t appearance;
        double width, height;  // twips
        bool picture;
    };
    const Case cases[] = {
        {"seconds", {"07", "08", "59", "00", "41", "17"}, "DejaVu Sans", 48, true, false, 0, 2400, 1500, false},
        {"every digit", {"0123456789", "9876543210", "1111111111"}, "DejaVu Sans", 14, false, false, 0, 3000, 600,
         false},
        {"digits on lines", {"Day 1\r\n23 hours", "Day 7\r\n04 hours", "Day 10 of 365 days and 20 hours"},
         "DejaVu Serif", 14, false, false, 1, 1800, 1200, false},
        {"italic numbers on a picture", {"1", "11", "111"}, "DejaVu Serif", 36, false, true, 1, 1800, 1200, true},
        {"lines of a caption", {"Christmas Eve\r\nat home", "Two\rlines\nthree"}, "DejaVu Sans", 14, false, false, 1,
         3000, 1500, false},
        {"wrapped words", {"A long caption that wraps at word boundaries across several lines", "Short"},
         "DejaVu Sans", 12, false, false, 0, 2000, 1500, false},
        {"a word wider than the panel", {"Supercalifragilisticexpialidocious"}, "DejaVu Sans", 20, true, false, 0,
         1200, 900, false},
        {"blanks and a tab", {" 5 ", "a\tb", "x  y"}, "DejaVu Sans Mono", 16, false, false, 0, 1800, 900, false},
        {"too small for any size", {"Nothing fits here at all", "12:00"}, "DejaVu Sans", 10, false, false, 0, 150, 60,
         false},
    };
    QWidget host;
    host.resize(400, 300);
    for (const Case& c : cases) {
        ElasticPanel panel(&host);
        DrawTextPanel reference(panel, &host);
        panel.Move(0, 0, c.width, c.height);
        // The reference copies the panel's pixel rectangle, so both images have one size.
        reference.setGeometry(panel.geometry());
        panel.setBackColor(0x00402010);
        panel.setForeColor(0x0000FFFF);
        panel.setFontName(c.font);
        panel.setFontsize(c.size);
        panel.setFontBold(c.bold);
        panel.setFontItalic(c.italic);
        panel.setAppearance(c.appearance);
        if (c.picture) {
            QPixmap picture(30, 20);
            picture.fill(QColor(0, 120, 200));
            panel.setPicture(picture);
        }
        std::vector<std::string> shown = c.captions;
        shown.push_back(c.captions.front());  // drawn again from the layout kept for it
        for (const std::string& caption : shown) {
            panel.setCaption(caption);
            const QImage drawn = Render(panel);
            // The reference lays the text out anew at every grab, while the panel may draw from
            // layouts it kept.
            const QImage expected = reference.grab().toImage();
            EXPECT_EQ(DifferentPixels(drawn, expected), 0) << c.name << ": \"" << caption << "\"";
        }
        // A new size lays the captions out anew.
        panel.Move(0, 0, c.width * 0.75, c.height);
        reference.setGeometry(panel.geometry());
        EXPECT_EQ(DifferentPixels(Render(panel), reference.grab().toImage()), 0) << c.name << ", narrower";
    }
}

TEST(ElasticPanel, SystemColoursPaintInTheDesktopsDefaults) {
    // High-bit values map to fixed colours, not the running desktop's palette.
    EXPECT_EQ(orv::OleColorToQColor(static_cast<std::int32_t>(0x8000000Fu)), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(orv::OleColorToQColor(static_cast<std::int32_t>(0x80000005u)), QColor(255, 255, 255));
    EXPECT_EQ(orv::OleColorToQColor(static_cast<std::int32_t>(0x80000012u)), QColor(0, 0, 0));
    // 0x00123456 is red 0x56, green 0x34 and blue 0x12; QColorToOleColor packs a colour back the
    // same way.
    EXPECT_EQ(orv::OleColorToQColor(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(orv::QColorToOleColor(QColor(0x56, 0x34, 0x12)), 0x00123456);
}

// Records each panel event as one line of text, so that a whole sequence can be compared at once.
struct MouseRecord {
    std::vector<std::string> seen;
    void Attach(ElasticPanel& p) {
        // Mouse events carry a button code, a shift mask and a position in twips, which is cut to
        // whole numbers here.
        p.events.MouseDown.connect([this](std::int16_t b, std::int16_t s, float x, float y) {
            seen.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " +
                           std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
        });
        p.events.MouseUp.connect([this](std::int16_t b, std::int16_t, float, float) {
            seen.push_back("up " + std::to_string(b));
        });
        p.events.Click.connect([this] { seen.push_back("click"); });
        p.events.DblClick.connect([this] { seen.push_back("dblclick"); });
        p.events.MouseMove.connect([this](std::int16_t b, std::int16_t, float, float) {
            seen.push_back("move " + std::to_string(b));
        });
    }
};

TEST(ElasticPanel, PassesOnMouseEventsWithButtonsShiftAndTwips) {
    QWidget host;
    host.resize(200, 100);
    ElasticPanel p(&host);
    // 1500 x 900 twips is 100 x 60 pixels.
    p.Move(0, 0, 1500, 900);
    host.show();
    MouseRecord r;
    r.Attach(p);
    QTest::mouseClick(&p, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    // Left is button 1 and Shift is mask 1. Pixel (10, 20) is (150, 300) twips, and a left press
    // and release also gives a Click.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"down 1 1 150 300", "up 1", "click"}));
    r.seen.clear();
    // Control is shift mask 2.
    QTest::mouseClick(&p, Qt::RightButton, Qt::ControlModifier, QPoint(4, 4));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"down 2 2 60 60", "up 2"}));  // no Click for the right button
    r.seen.clear();
    // A double click as the window system delivers it: press, release, double click, release.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(4, 4), p.mapToGlobal(QPointF(4, 4)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&p, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // The double click event gives DblClick, not a second MouseDown, and its release still gives
    // MouseUp.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"down 1 0 60 60", "up 1", "click", "dblclick", "up 1"}));
    r.seen.clear();
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
    // A move reports the buttons held during it: 0 for none, 2 for the right button.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"move 0", "move 2"}));
}

// The window sees the keys that reach a panel.
class KeyWindow : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

TEST(ElasticPanel, PassesOnKeyEventsAndLetsTheWindowSeeThem) {
    KeyWindow host;
    host.resize(200, 100);
    ElasticPanel p(&host);
    p.Move(0, 0, 1500, 900);
    host.show();
    std::vector<std::string> seen;
    p.events.KeyDown.connect([&](std::int16_t code, std::int16_t shift) {
        seen.push_back("down " + std::to_string(code) + " " + std::to_string(shift));
    });
    p.events.KeyPress.connect([&](std::int16_t ascii) { seen.push_back("press " + std::to_string(ascii)); });
    p.events.KeyUp.connect([&](std::int16_t code, std::int16_t) { seen.push_back("up " + std::to_string(code)); });
    QTest::keyClick(&p, Qt::Key_A);
    QTest::keyClick(&p, Qt::Key_Escape);
    // Key A gives code 65 to KeyDown and KeyUp but 97, a lower-case a, to KeyPress, as no Shift is
    // held; Escape gives 27 to all three.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 65 0", "press 97", "up 65", "down 27 0", "press 27", "up 27"}));
    // The parent window receives both keys as well.
    EXPECT_EQ(host.keys, (std::vector<int>{Qt::Key_A, Qt::Key_Escape}));
}

TEST(ElasticPanel, TheTranslationPassesItsCaptionAndToolTip) {
    // The language code and the token table are globals, so they are saved here and restored at
    // the end for the tests that follow.
    const std::string savedCode = orv::gsLanguageCode;
    const auto savedToken = orv::gclsToken;
    orv::gsLanguageCode = "FR";
    orv::gclsToken = std::make_shared<orv::clsToken>();
    orv::gclsToken->clsTokens().Add("FR", "Event Image", "Image de l'événement");
    orv::gclsToken->clsTokens().Add("FR", "Click for the menu", "Cliquez pour le menu");
    QWidget window;
    ElasticPanel p(&window);
    p.setCaption("Event Image");
    p.setToolTip("Click for the menu");
    // Translating the window replaces the panel's caption and tool tip with their FR entries.
    orv::TranslateQtForm("FR", window);
    EXPECT_EQ(p.Caption(), "Image de l'événement");
    EXPECT_EQ(p.toolTip(), QString("Cliquez pour le menu"));
    // Asked for "Text", a property the panel does not pass, it throws platform::RunTimeError.
    EXPECT_THROW(p.TranslationText("Text"), platform::RunTimeError);
    orv::gsLanguageCode = savedCode;
    orv::gclsToken = savedToken;
}

TEST(ElasticPanel, CountsItsPropertyWrites) {
    QWidget host;
    ElasticPanel p(&host);
    p.setCaption("5");
    // The same caption written twice counts twice, because writes are counted, not changes.
    p.setCaption("5");
    // A colour write counts under Style.
    p.setBackColor(1);
    p.setVisible(true);
    p.Move(0, 0, 10, 10);
    EXPECT_EQ(p.Writes().Caption, 2);
    EXPECT_EQ(p.Writes().Style, 1);
    EXPECT_EQ(p.Writes().Visible, 1);
    // Move sets all four edges in one write.
    EXPECT_EQ(p.Writes().Geometry, 1);
    p.setTop(1);
    p.setLeft(2);
    p.setWidth(3);
    p.setHeight(4);
    // Each single-edge setter adds one geometry write: 1 + 4 = 5.
    EXPECT_EQ(p.Writes().Geometry, 5);
    p.ResetWrites();
    EXPECT_EQ(p.Writes().Caption, 0);
    // moving to another parent places the panel there again, but is no write of the program's
    QWidget other;
    p.setParent(&other);
    EXPECT_EQ(p.Writes().Geometry, 0);
    EXPECT_DOUBLE_EQ(p.Height(), 4);
    p.setParent(&host);  // the stack panel must not belong to the window destroyed first
}

}  // namespace
