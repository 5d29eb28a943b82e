/*
 * One object fills all three storage slots, and each call is appended to calls by name. The
 * countdown Find changes the countdown only through onFindCountdown when a test sets it; write and
 * form-find results come from public fields, 0 for a countdown write and -1 for the form calls by
 * default. Unpack always reports true.
 */
#pragma once
// A recording fake of the model's storage (model/Storage.h). A FakeStorage installs itself for its
// lifetime and puts back what was installed before.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Storage.h"

namespace fakes {

class FakeStorage : public orv::CountdownStorage, public orv::FormStorage, public orv::TemplateStorage {
public:
    // saved_ is taken from the installed storage before the body replaces it, so the destructor
    // puts the earlier one back.
    FakeStorage() : saved_(orv::storage()) { orv::storage() = orv::Storage{this, this, this}; }
    ~FakeStorage() override { orv::storage() = saved_; }
    FakeStorage(const FakeStorage&) = delete;
    FakeStorage& operator=(const FakeStorage&) = delete;

    void Find(orv::clsCountdown& countdown) override {
        calls.push_back("FindCountdown");
        if (onFindCountdown) onFindCountdown(countdown);
    }
    std::int16_t Write(orv::clsCountdown&) override {
        calls.push_back("WriteCountdown");
        return countdownWriteResult;
    }
    void Remove(orv::clsCountdown&, const std::string& sCountdownName) override {
        calls.push_back("RemoveCountdown " + sCountdownName);
    }
    std::int16_t Find(orv::clsForm&) override {
        calls.push_back("FindForm");
        return formFindResult;
    }
    std::int16_t Write(orv::clsForm&) override {
        calls.push_back("WriteForm");
        return formWriteResult;
    }
    bool Unpack(const std::string& sFileName) override {
        calls.push_back("Unpack " + sFileName);
        return true;
    }

    std::vector<std::string> calls;
    std::function<void(orv::clsCountdown&)> onFindCountdown;
    std::int16_t countdownWriteResult = 0;
    std::int16_t formFindResult = -1;
    std::int16_t formWriteResult = -1;

private:
    orv::Storage saved_;
};

}  // namespace fakes
