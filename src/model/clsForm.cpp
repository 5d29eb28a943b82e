#include "model/clsForm.h"

#include <limits>

#include "model/Storage.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace orv {

// The window's position file lies in the working folder. The folder is
// not created here and the name is not checked; the store writes and deletes the file only when it
// lies in that folder.
void clsForm::setName(const std::string& sNewValue) {
    m_sName = sNewValue;
    m_sFormFileName = WorkingFolder() + "/" + m_sName + ".QFR";
}

std::int16_t clsForm::FindByName(const std::string& sFormName) {
    setName(sFormName);
    const std::int16_t iResult = formStorage().Find(*this);
    if (iResult > 0) setId(iResult);
    return iResult;
}

void clsForm::Update() {
    FormStorage& forms = formStorage();
    if (m_iId == 0) {
        setId(forms.Write(*this));
    } else {
        forms.Write(*this);
    }
}

void clsForm::setId(std::int32_t lNewValue) {
    if (lNewValue < std::numeric_limits<std::int16_t>::min() || lNewValue > std::numeric_limits<std::int16_t>::max()) {
        platform::Raise(platform::err::Overflow);
    }
    m_iId = static_cast<std::int16_t>(lNewValue);
}

// State and LeftOpen do not count: only a move or a resize since the record was read.
bool clsForm::FormMoved() const {
    return !(m_lUponOpenTop == m_lTop && m_lUponOpenLeft == m_lLeft && m_lUponOpenWidth == m_lWidth &&
             m_lUponOpenHeight == m_lHeight);
}

void clsForm::ForceFormResize() { events.FormSizeChanged.raise(); }

}  // namespace orv
