#include "display/modForm.h"

#include "display/clsZTFormUtilities.h"

namespace orv::modForm {

void SetFormTopMost(QWidget& form) { clsZTFormUtilities().SetTopMost(form); }
void UnSetFormTopMost(QWidget& form) { clsZTFormUtilities().UnSetTopMost(form); }

}  // namespace orv::modForm
