// Makes the two templates the program ships, Default.QC6 and Demo.QC6, from the source assets:
//   make_templates <source assets folder> <templates folder> <scratch folder>
#include <cstdio>
#include <filesystem>

#include "TemplateBuilder.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "support/Globals.h"

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_templates <assets> <templates folder> <scratch folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path assets = argv[1];
    const fs::path templates = argv[2];
    const fs::path scratch = argv[3];
    templatebuilder::FixedClock clock;
    platform::setClock(&clock);
    orv::gsLanguageCode = "EN";
    fs::remove_all(scratch);

    // The demo: a picture, a logo and the status bar, counting to the start of the next century.
    const templatebuilder::TemplateSpec demo = templatebuilder::DemoSpec(assets);
    // The default: rotating messages in place of the picture, no logo.
    templatebuilder::TemplateSpec fallback;
    fallback.recordName = "Default.QCD";
    fallback.caption = "The Year 2100";
    fallback.eventDate = platform::Date::FromParts(2100, 1, 1);
    fallback.picture = assets / "template-sources" / "Messages.qmf";
    fallback.sound = assets / "Alarm.wav";
    fallback.customize = [](orv::clsCountdown& c) {
        c.OrvaneEvent().setFontsize(18.0f);
        c.EventImage().setFontsize(14.0f);
        c.Interval().setFontsize(16.0f);
    };

    const bool demoWritten = templatebuilder::BuildTemplate(demo, templates / "Demo.QC6", scratch / "demo");
    const bool defaultWritten = templatebuilder::BuildTemplate(fallback, templates / "Default.QC6", scratch / "default");
    fs::remove_all(scratch);
    if (!demoWritten || !defaultWritten) {
        std::fprintf(stderr, "make_templates: a template could not be written\n");
        return 1;
    }
    return 0;
}
