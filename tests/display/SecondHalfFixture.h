#pragma once
// The engine fixture with the folders the second half of the engine reads: the per-user data
// folder with its working folder Temp, and the program folder; a random source with scripted
// numbers; and no alarm window or message rotation left over from another test.
#include <QCoreApplication>
#include <QImage>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "display/frmAlarm.h"
#include "display/modCountdown.h"
#include "fakes/TestSupport.h"
#include "stores/clsMessage.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/modTranslation.h"

namespace testhost {

// Numbers from a script; 0 once the script runs out.
class ScriptedRandom : public orv::RandomSource {
public:
    void Randomize() override { ++seeds; }
    float Rnd() override {
        if (numbers.empty()) return 0.0f;
        const float r = numbers.front();
        numbers.pop_front();
        return r;
    }
    std::deque<float> numbers;
    int seeds = 0;
};

class SecondHalfTest : public EngineTest {
protected:
    SecondHalfTest() {
        savedAppPath_ = orv::gsAppPath;
        savedAppDataPath_ = orv::gsAppDataPath;
        savedLanguage_ = orv::gsLanguageCode;
        savedToken_ = orv::gclsToken;
        orv::gsLanguageCode = "EN";
        orv::gclsToken = std::make_shared<orv::clsToken>();
        orv::gclsToken->setLanguageCode("EN");
        orv::gsAppDataPath = (folder_.path() / "data").string();
        orv::gsAppPath = (folder_.path() / "app").string();
        std::filesystem::create_directories(Temp());
        std::filesystem::create_directories(orv::gsAppPath);
        orv::setRandomSource(&random);
        Reset();
    }
    ~SecondHalfTest() override {
        Reset();
        orv::setRandomSource(nullptr);
        orv::gsAppPath = savedAppPath_;
        orv::gsAppDataPath = savedAppDataPath_;
        orv::gsLanguageCode = savedLanguage_;
        orv::gclsToken = savedToken_;
    }

    static void Reset() {
        delete orv::frmAlarm::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orv::gclsMessage.reset();
        orv::gvMessageIndex.reset();
        orv::gsAlarmFileName.clear();
    }

    std::filesystem::path Temp() const { return std::filesystem::path(orv::gsAppDataPath) / "Temp"; }
    std::filesystem::path AppPath() const { return orv::gsAppPath; }
    std::filesystem::path AppData() const { return orv::gsAppDataPath; }

    static std::filesystem::path Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A picture file of one colour.
    static std::filesystem::path WriteImage(const std::filesystem::path& path, const char* format, QColor colour,
                                            int w = 40, int h = 30) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
        return path;
    }

    ScriptedRandom random;

private:
    fakes::TempFolder folder_{"orv-display"};
    std::string savedAppPath_;
    std::string savedAppDataPath_;
    std::string savedLanguage_;
    std::shared_ptr<orv::clsToken> savedToken_;
};

}  // namespace testhost
