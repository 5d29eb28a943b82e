// The templates the program ships, as the build made them: read back through the program's own
// reader, they carry nothing of the machine that built them.
#include <string>

#include "FullRecord.h"
#include "RecordFixture.h"
#include "model/clsCountdown.h"
#include "stores/ModJoinsSkins.h"

namespace {

using namespace recordfixture;

// Each parameter is one template file name from the build's data/Templates folder; RecordTest
// supplies dir, countdown and notifier.
class ShippedTemplate : public RecordTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedTemplate, HoldsNoPathOfTheMachineThatBuiltIt) {
    const fs::path shipped = fs::path(ORV_BUILD_DIR) / "data" / "Templates" / GetParam();
    ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
    // The copy is split rather than the built file itself.
    const fs::path copy = dir / GetParam();
    fs::copy_file(shipped, copy);
    ASSERT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(copy.string(), false));
    const auto recordName = orv::ModJoinsSkins::TemplateRecordName(copy.string());
    ASSERT_TRUE(recordName.has_value());

    orv::clsCountdown& c = *countdown;
    // The record is read from dir/Temp, under the name the template itself gives for its record.
    c.setDatabaseLocation((dir / "Temp").string());
    c.setCountdownFileName(*recordName);
    c.Refresh();
    // The front box's text is reached only when the list is not empty.
    ASSERT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().text;
    ASSERT_FALSE(c.OrvaneEvent().Caption().empty());
    // A caption of "New Event Countdown" would mean the record's own caption was not read.
    ASSERT_NE(c.OrvaneEvent().Caption(), "New Event Countdown") << "the record was read";

    // The source folder is two levels above ORV_FIXTURES; both are normalised so they match as
    // plain text.
    const std::string buildFolder = fs::path(ORV_BUILD_DIR).lexically_normal().string();
    const std::string sourceFolder = fs::path(ORV_FIXTURES).parent_path().parent_path().lexically_normal().string();
    for (const std::string& member : recordfixture::Snapshot(c)) {
        // Each entry is name=value; without '=', find gives npos, npos + 1 wraps to 0, and the
        // whole entry is checked.
        const std::string value = member.substr(member.find('=') + 1);
        EXPECT_FALSE(value.starts_with("/")) << member;
        EXPECT_EQ(value.find(buildFolder), std::string::npos) << member;
        EXPECT_EQ(value.find(sourceFolder), std::string::npos) << member;
        EXPECT_EQ(value.find("scratch"), std::string::npos) << member;
    }
    // The status export names no file until its user chooses one.
    EXPECT_EQ(c.Counter().SaveFileName(), "");
    EXPECT_FALSE(c.Counter().SaveToFile());
}

// Each instance is named by its file's stem, e.g. "Demo" from "Demo.QC6".
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTemplate, ::testing::Values("Demo.QC6", "Default.QC6"),
                         [](const auto& p) { return fs::path(p.param).stem().string(); });

}  // namespace
