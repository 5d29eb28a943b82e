#pragma once
// What the model asks of storage, and nothing more: the countdown record, the window-position
// record and the template file. The stores implement these interfaces; the programs (and the
// tests) install the implementations at start, as they install the platform services. A call
// made while none is installed fails with RunTimeError 91, as a missing object does.
#include <cstdint>
#include <string>

namespace orv {

class clsCountdown;
class clsForm;

// The countdown record (.QCD).
class CountdownStorage {
public:
    virtual ~CountdownStorage() = default;
    // Resets the countdown to a new one's defaults and applies its record; reports its own
    // failures.
    virtual void Find(clsCountdown& countdown) = 0;
    // Writes the countdown's record: 0 when written (or nothing to write), -1 when the write
    // failed (already reported).
    virtual std::int16_t Write(clsCountdown& countdown) = 0;
    // Deletes the named record of the program folder's countdowns when it exists.
    virtual void Remove(clsCountdown& countdown, const std::string& sCountdownName) = 0;
};

// The window-position record (.QFR) of one window.
class FormStorage {
public:
    virtual ~FormStorage() = default;
    // Gives the form the default geometry, then reads its record: -1 when read, 0 when missing.
    virtual std::int16_t Find(clsForm& form) = 0;
    // Writes the form's record; the store's result.
    virtual std::int16_t Write(clsForm& form) = 0;
};

// The template file (.QC6).
class TemplateStorage {
public:
    virtual ~TemplateStorage() = default;
    // Unpacks every member of the template file into the working folder; reports its own
    // failures and answers whether the file could be read.
    virtual bool Unpack(const std::string& sFileName) = 0;
};

struct Storage {
    CountdownStorage* countdowns = nullptr;
    FormStorage* forms = nullptr;
    TemplateStorage* templates = nullptr;
};

// The installed implementations (not owned).
Storage& storage();
// The installed implementation; RunTimeError 91 when none is installed.
CountdownStorage& countdownStorage();
FormStorage& formStorage();
TemplateStorage& templateStorage();

}  // namespace orv
