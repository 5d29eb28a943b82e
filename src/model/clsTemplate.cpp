#include "model/clsTemplate.h"

#include "model/ChangeRule.h"
#include "model/Storage.h"

namespace orv {

void clsTemplate::setFileName(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sFileName, sNewValue)) events.FileNameChanged.raise();
}

// Unpacks every member of the template file into the Temp folder; the unpacker reports its own
// failures, so its result is not needed here.
void clsTemplate::OpenTemplate(const std::string& l_sTemplateName) {
    m_sTemplateName = l_sTemplateName;
    if (m_sTemplateName.empty()) return;
    templateStorage().Unpack(m_sTemplateName);
}

}  // namespace orv
