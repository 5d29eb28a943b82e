#include "display/modForm.h"

#include <QWidget>
#include <QWindow>

#include "display/clsZTFormUtilities.h"

namespace orv::modForm {

void SetFormTopMost(QWidget& form) { clsZTFormUtilities().SetTopMost(form); }
void UnSetFormTopMost(QWidget& form) { clsZTFormUtilities().UnSetTopMost(form); }

void SetOpener(QWidget& window, QWidget& opener) {
    QWidget& top = *opener.window();
    if (&top == window.window()) return;
    window.winId();
    top.winId();
    if (window.windowHandle() && top.windowHandle()) window.windowHandle()->setTransientParent(top.windowHandle());
}

}  // namespace orv::modForm
