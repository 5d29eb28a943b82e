#pragma once
// The topmost pair as free functions (the same as clsZTFormUtilities).
class QWidget;

namespace orv::modForm {

void SetFormTopMost(QWidget& form);
void UnSetFormTopMost(QWidget& form);

}  // namespace orv::modForm
