// The common file dialog of the list windows: Qt's own (not the desktop's), so that it behaves alike everywhere and
// a headless test can answer it as the user would.
#pragma once

#include <string>

class QFileDialog;
class QWidget;

namespace platform {

// What a file dialog is set up with: its title, the name of its one filter and its pattern ("*.txt"), where it
// starts (a folder, or a file to preselect), and whether it opens an existing file or saves one.
struct FileDialogSetup {
    std::string title;
    std::string filter_name;
    std::string pattern = "*.txt";
    std::string start;
    bool save = false; // save: a file that exists is written over only after the dialog's own question
    // Open: false lets the user name a file that does not exist yet (an output file chosen before it is written).
    bool existing = true;
    // Save: false leaves the question before replacing a file to the caller, which asks through its prompter.
    bool confirm_overwrite = true;
    // Save: the extension given to a name typed without one; "" adds none.
    std::string default_suffix = "txt";
};

// A dialog child of `parent`, set up but not shown. Objects named "CommonDialog1".
QFileDialog* makefiledialog(QWidget* parent, const FileDialogSetup& setup);
// Shows it modally and returns the chosen path; "" when it was cancelled. The dialog is deleted afterwards.
std::string runfiledialog(QFileDialog* dialog);

} // namespace platform
