/*
 * Adapts the stores to the model's storage interfaces. Three file-local adapters forward each call
 * either to a newly built clsCountdownDb or clsFormDb, or to ModJoinsSkins. InstallStores points
 * the model's storage() slots at static instances of them, and UninstallStores resets those slots.
 */
#include "stores/StoresStorage.h"

#include "model/Storage.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsFormDb.h"

namespace orv {

namespace {

// One store object serves each call, as the model's record operations always had it.
class CountdownRecords : public CountdownStorage {
public:
    void Find(clsCountdown& countdown) override { clsCountdownDb().Find_Countdown(countdown); }
    std::int16_t Write(clsCountdown& countdown) override { return clsCountdownDb().CreateNewCountdown(countdown); }
    void Remove(clsCountdown& countdown, const std::string& sCountdownName) override {
        clsCountdownDb().RemoveCountdown(countdown, sCountdownName);
    }
};

class FormRecords : public FormStorage {
public:
    std::int16_t Find(clsForm& form) override { return clsFormDb().Find_Form(form); }
    std::int16_t Write(clsForm& form) override { return clsFormDb().CreateNewForm(form); }
};

class TemplateFiles : public TemplateStorage {
public:
    bool Unpack(const std::string& sFileName) override { return ModJoinsSkins::SplitTemplateFile(sFileName, false); }
};

// These have static storage duration, so the pointers InstallStores hands out stay valid for the
// whole run.
CountdownRecords gCountdowns;
FormRecords gForms;
TemplateFiles gTemplates;

}  // namespace

void InstallStores() {
    Storage& installed = storage();
    installed.countdowns = &gCountdowns;
    installed.forms = &gForms;
    installed.templates = &gTemplates;
}

// Assigning a default Storage clears all three slots in one step.
void UninstallStores() { storage() = Storage{}; }

}  // namespace orv
