// The common file dialog on Qt's QFileDialog.
#include "platform/qt/file_dialog.h"

#include <filesystem>

#include <QFileDialog>
#include <QStringList>

namespace platform {

QFileDialog* makefiledialog(QWidget* parent, const FileDialogSetup& setup)
{
    auto* dialog = new QFileDialog(parent, QString::fromStdString(setup.title));
    dialog->setObjectName("CommonDialog1");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The single filter reads as "name (pattern)", for example "Text files (*.txt)".
    dialog->setNameFilter(
        QString::fromStdString(setup.filter_name) + " (" + QString::fromStdString(setup.pattern) + ")");
    if (setup.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(QString::fromStdString(setup.default_suffix));
        // The option is the inverse of confirm_overwrite, so false means the dialog asks nothing
        // before a file is replaced.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !setup.confirm_overwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(setup.existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!setup.start.empty()) {
        const std::filesystem::path start(setup.start);
        std::error_code error;
        // The error_code form keeps a missing or unreadable start from throwing; such a start is
        // then taken as a file, and its parent folder opens.
        if (std::filesystem::is_directory(start, error)) {
            dialog->setDirectory(QString::fromStdString(start.string()));
        } else {
            dialog->setDirectory(QString::fromStdString(start.parent_path().string()));
            // Only a save dialog preselects the file name; an open dialog just starts in the
            // file's folder.
            if (setup.save)
                dialog->selectFile(QString::fromStdString(start.filename().string()));
        }
    }
    return dialog;
}

std::string runfiledialog(QFileDialog* dialog)
{
    std::string chosen;
    // A rejected dialog, or an accepted one with nothing selected, leaves the result empty.
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty())
            chosen = files.front().toStdString();
    }
    // Deleted on every path, so the pointer from makefiledialog is dangling once this returns.
    delete dialog;
    return chosen;
}

} // namespace platform
