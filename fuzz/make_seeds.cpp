// Writes the seed corpus of every fuzz target with the program's own writers, so the seeds are
// always files the program makes today: make_seeds <folder> fills <folder>/<target>/.
#include <cstdio>
#include <string>

#include "FuzzScratch.h"
#include "fakes/CraftedPictures.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "stores/FullRecord.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsFormDb.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/clsStateDb.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"

namespace fs = std::filesystem;

namespace {

// Absolute form of the folder given on the command line. main sets it once before any seed is
// written, and every Seed call writes beneath it.
fs::path gOut;

// Writes one seed file to gOut/<target>/<name>. create_directories leaves an existing folder
// alone, so each seed of a target can call it again.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(gOut / target);
    fuzz::WriteBytes(gOut / target / name, bytes);
}

// Two records: one with the countdown's own defaults, and one from the fixture that sets every
// value. CreateNewCountdown writes into the working folder (s.temp), so each seed is read back
// from there under the name just set.
void Records() {
    auto& s = fuzz::scratch();
    s.Reset();
    orv::clsCountdown plain;
    plain.setCountdownFileName("Plain.QCD");
    orv::clsCountdownDb().CreateNewCountdown(plain);
    Seed("record", "plain", fuzz::ReadBytes(s.temp / "Plain.QCD"));
    orv::clsCountdown full;
    recordfixture::SetEveryValue(full);
    full.setCountdownFileName("Full.QCD");
    orv::clsCountdownDb().CreateNewCountdown(full);
    Seed("record", "full", fuzz::ReadBytes(s.temp / "Full.QCD"));
}

// The record has to be in the working folder before JoinTemplateFile packs it. The picture, sound
// and logo are short byte strings with recognisable leading bytes, not full files. The first
// template passes empty names for every absent member; the second fills all three spare fields
// with values of different lengths.
void Templates() {
    auto& s = fuzz::scratch();
    s.Reset();
    orv::clsCountdown c;
    c.setCountdownFileName("Party.QCD");
    orv::clsCountdownDb().CreateNewCountdown(c);
    fuzz::WriteBytes(s.temp / "picture.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture");
    fuzz::WriteBytes(s.temp / "Chime.wav", "RIFF....WAVE");
    fuzz::WriteBytes(s.temp / "logo.bmp", "BM");
    orv::ModJoinsSkins::JoinTemplateFile((s.root / "one.QC6").string(), "", "", "", "Party.QCD", "", "", "");
    Seed("template", "record-only", fuzz::ReadBytes(s.root / "one.QC6"));
    orv::ModJoinsSkins::JoinTemplateFile((s.root / "all.QC6").string(), "1", "22", "333", "Party.QCD", "picture.png",
                                         "Chime.wav", "logo.bmp");
    Seed("template", "all-members", fuzz::ReadBytes(s.root / "all.QC6"));
}

void States() {
    auto& s = fuzz::scratch();
    s.Reset();
    // A comment line and a foreign section come first, so the seed also carries lines outside the
    // program's keys. The writes that follow (mode 0) must leave these lines in place.
    fuzz::WriteBytes(s.data / "State.ini", "; kept\r\n[Other]\r\nStayOnTop=yes\r\n");
    orv::clsStateDb db;
    db.sMaintainState(0, "LastOpenTemplate", "Launch Party");
    db.sMaintainState(0, "LanguageCode", "EN");
    db.sMaintainState(0, "ShowBorder", "True");
    db.sMaintainState(0, "AppPath", "/opt/orvane chronelle");
    Seed("state", "keys", fuzz::ReadBytes(s.data / "State.ini"));
}

// The name frmFuzz is the one fuzz_form looks up, and its file is frmFuzz.QFR. The geometry
// includes a negative top and a large left.
void Forms() {
    auto& s = fuzz::scratch();
    s.Reset();
    orv::clsForm form;
    form.setName("frmFuzz");
    form.setTop(-1200);
    form.setLeft(40000);
    form.setWidth(12345);
    form.setHeight(9876);
    form.setState(2);
    form.setLeftOpen(true);
    orv::clsFormDb().CreateNewForm(form);
    Seed("form", "main", fuzz::ReadBytes(s.temp / "frmFuzz.QFR"));
}

// The ids 0, 1, 2 run without gaps, as fuzz_messages expects of a list read back. The texts are
// non-ASCII, and one paused value is negative.
void Messages() {
    auto& s = fuzz::scratch();
    s.Reset();
    orv::clsMessage list;
    list.setDatabaseLocation((s.root / "list.qmf").string());
    list.Messages().Add(std::int16_t{0}, 5, "Five minutes to go");
    list.Messages().Add(std::int16_t{1}, 0, "Caf\u00E9 / bar");
    list.Messages().Add(std::int16_t{2}, -3, "\u20AC and \u00E9");
    list.SaveMessages();
    const std::string bytes = fuzz::ReadBytes(s.root / "list.qmf");
    Seed("messages", "list", bytes);
    // fuzz_messages splits its input at the first NUL. So list.qmf holds only the redirect line,
    // and other.qmf receives the list written above.
    Seed("messages", "redirect", "=other.qmf\r\n" + std::string(1, '\0') + bytes);
}

// The code FZ matches the VLDXFZ.XML file that fuzz_language reads. Every token uses that one
// code, so the round trip there covers the whole set. The texts include XML-special characters and
// an empty translation.
void Languages() {
    auto& s = fuzz::scratch();
    s.Reset();
    orv::clsToken holder;
    holder.setLanguageCode("FZ");
    holder.clsTokens().Add("FZ", "Save & close", "Enregistrer & fermer");
    holder.clsTokens().Add("FZ", "<b>Bold</b> \"quoted\"", "\u00AB gras \u00BB d\u00E9j\u00E0");
    holder.clsTokens().Add("FZ", "Empty", "");
    holder.SaveTokens();
    Seed("language", "tokens", fuzz::ReadBytes(s.app / "VLDXFZ.XML"));
}

// Each seed starts with one byte that differs by kind: 0 for numbers, 1 for dates, 2 for patterns,
// 3 for text. The pattern prefix is built with an explicit length of 5 because a C string would
// stop at its embedded NULs.
void Conversions() {
    const char* const numbers[] = {"12.5", " -1.5E+3 ", "&H1F", "1,234.5", "True", "99999999999"};
    int n = 0;
    for (const char* t : numbers) Seed("conversions", "number" + std::to_string(n++), std::string(1, '\0') + t);
    const char* const dates[] = {"2024-05-06 09:15:42", "2024-05-06", "5/6/2024 9:15:42 AM", "December 25, 2006"};
    n = 0;
    for (const char* t : dates) Seed("conversions", "date" + std::to_string(n++), std::string(1, '\1') + t);
    const char* const patterns[] = {"dddd, mmmm d, yyyy hh:nn:ss AM/PM", "ddddd ttttt", "\"Week\" ww, q, y, c",
                                    "h:m a/p \\d"};
    n = 0;
    for (const char* t : patterns) Seed("conversions", "pattern" + std::to_string(n++), std::string("\2\x80\0\0\0", 5) + t);
    // This text holds the raw bytes 0xE9 and 0x80, which are not valid UTF-8.
    Seed("conversions", "text", std::string(1, '\3') + "<Name>Caf\xE9 &amp; \x80</Name>");
}

// Pictures for a screen of 16 x 12 pixels (the first two bytes), each larger than it: the kinds
// the row readers take (GIF, plain and interlaced, an image smaller than its screen; 24- and
// 32-bit BMP), and JPEG and PNG with side data left out.
void Pictures() {
    // fuzz_pictures takes 1 + byte % 64 for each side: 1 + 15 = 16 wide and 1 + 11 = 12 high.
    const std::string screen("\x0F\x0B", 2);
    const auto seed = [&](const std::string& name, const std::string& bytes) { Seed("pictures", name, screen + bytes); };
    seed("gif", crafted::Gif(100, 80));
    seed("gif-interlaced", crafted::Gif(100, 80, true));
    seed("gif-small-image", crafted::OnScreen(crafted::Gif(40, 30), 100, 80, 7, 5));
    for (const int bits : {24, 32}) {
        std::string bmp = crafted::RgbBmpHeaders(50, 40, bits);
        // Pads the pixel data with 0x7F up to the size the headers claim.
        bmp.resize(static_cast<std::size_t>(crafted::RgbBmpBytes(50, 40, bits)), '\x7F');
        seed("bmp" + std::to_string(bits), bmp);
    }
    seed("bmp-rle8", crafted::Rle8Bmp(70, 50));
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    seed("jpeg-comments", crafted::WithJpegSegments(crafted::Jpeg(64, 48, false, s420, 1), 0xFE, 3, 100));
    seed("jpeg-progressive", crafted::Jpeg(64, 48, true, s420, 4));
    // The third part repeats part number 1 of 2, so the side-data filter meets a duplicate part.
    seed("jpeg-profile-parts", crafted::WithSegments(crafted::Jpeg(64, 48, false, s420, 1),
                                                     crafted::IccProfilePart(1, 2, std::string(40, 'p')) +
                                                         crafted::IccProfilePart(2, 2, std::string(40, 'q')) +
                                                         crafted::IccProfilePart(1, 2, std::string(40, 'r'))));
    seed("png-texts", crafted::BlackPng(80, 60, 8, 2, crafted::PngTexts("zTXt", 2, 1000) + crafted::PngTexts("tEXt", 1, 10)));
    seed("png-grey", crafted::BlackPng(80, 60, 8, 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    gOut = fs::absolute(argv[1]);
    Records();
    Templates();
    States();
    Forms();
    Messages();
    Languages();
    Conversions();
    Pictures();
    // Returns 1 if the scratch notifier holds any message box once every writer has run.
    return fuzz::scratch().notifier.boxes.empty() ? 0 : 1;
}
