// The media player's error box: one message per kind of device failure, any other number shown
// as an unknown error the way Str writes it.
#include <gtest/gtest.h>

#include "fakes/RecordingNotifier.h"
#include "platform/MediaDevice.h"
#include "support/Globals.h"
#include "support/modMCI.h"

namespace {

TEST(MCIError, ShowsOneMessagePerKindInAnExclamationBox) {
    // The messages depend on the language code, so it is forced to EN here and the earlier value
    // is put back at the end.
    const std::string saved = orv::gsLanguageCode;
    orv::gsLanguageCode = "EN";
    namespace me = platform::mediaerr;
    // Unknown numbers are written as Str writes them: a leading blank for zero and positive
    // numbers, a minus sign in its place for negative ones, so 123 gives " 123", 0 gives " 0" and
    // -5 gives "-5".
    const struct {
        long number;
        std::string text;
    } cases[] = {
        {me::DriverLoad, "Error load media device driver."},
        {me::DeviceNotOpen, "The device is not open or is not known."},
        {me::InvalidDeviceId, "Invalid device id."},
        {me::InvalidFileName, "Invalid filename."},
        {me::ActionNotAvailable, "Action not available for this device."},
        {123, "Unknown error ( 123)."},
        {-5, "Unknown error (-5)."},
        {0, "Unknown error ( 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh recorder in each case makes the count hold only the box for that number.
        fakes::RecordingNotifier boxes;
        orv::modMCI::ShowMCIError(c.number);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(boxes.boxes[0].style.buttons, platform::MsgButtons::OK);
        // The box is shown with an empty title.
        EXPECT_EQ(boxes.boxes[0].title, "");
    }
    orv::gsLanguageCode = saved;
}

}  // namespace
