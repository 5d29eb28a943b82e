#include "stores/qt/FileListSpeech.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPointer>

namespace orv {

namespace {

// Tells the bus that the keyboard is on the entry of `current` in `view`: its cell in the file
// name column, named after the file.
void TellCurrent(QAbstractItemView* view, const QModelIndex& current) {
    // The dialog's two views (a list and a detailed one) share one current file, and the hidden one
    // counts as having the keyboard too: only the one on the screen tells.
    if (!QAccessible::isActive() || !current.isValid() || !view->isVisible() || !view->hasFocus()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells) return;
    QAccessibleInterface* cell = cells->cellAt(current.row(), 0);
    if (!cell) return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void MakeFileListHeard(QFileDialog& dialog) {
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection) continue;
        QPointer<QAbstractItemView> guarded(view);
        // Connected after the view's own handler, so this comes after the view's own events and
        // is the last word on where the keyboard is.
        QObject::connect(selection, &QItemSelectionModel::currentChanged, view, [guarded](const QModelIndex& current) {
            if (guarded) TellCurrent(guarded, current);
        });
    }
}

}  // namespace orv
