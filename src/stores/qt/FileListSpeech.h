#pragma once
// The file list of Qt's own file dialog, heard by a screen reader: as the current file changes
// (by arrows or by typing its first letters), the view that has the keyboard tells the
// accessibility bus that the keyboard is on that file's entry, which a reader speaks by name.
// Qt's views send focus events of their own there, but to entries that are not the file (another
// column of another row), so a reader says nothing or something else.
class QFileDialog;

namespace orv {

// Applies to the dialog's own file views; a dialog of the desktop has none, and is left alone.
void MakeFileListHeard(QFileDialog& dialog);

}  // namespace orv
