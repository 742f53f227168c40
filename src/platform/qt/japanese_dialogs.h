// Qt's own dialogs (printing, choosing a file or a folder, the buttons of a message box) in Japanese, like the
// rest of the program.
#pragma once

class QCoreApplication;
class QTranslator;

namespace platform {

// Loads Qt's Japanese translation from the Qt installation into the application and returns it (owned by the
// application). Null when it is not installed; the dialogs then speak English and nothing else changes.
QTranslator* installjapanesedialogs(QCoreApplication& application);

} // namespace platform
