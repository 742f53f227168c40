// The program's own icon, drawn for ポルカナ and kept in the Qt resources of the window library.
#pragma once

#include <QIcon>

namespace platform {

// The icon of the main window and of every document window's title bar.
QIcon programicon();

} // namespace platform
