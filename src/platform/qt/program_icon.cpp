// The program's icon from the window library's resources.
#include "platform/qt/program_icon.h"

// The resources of a static library register only when asked to, and the macro must stand outside a namespace.
static void registericons() { Q_INIT_RESOURCE(porukana); }

namespace platform {

QIcon programicon()
{
    static const bool registered = (registericons(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/porukana/porukana.png"));
}

} // namespace platform
