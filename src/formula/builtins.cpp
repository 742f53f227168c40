// registerbuiltins: every family of built-in names into one table.
#include "formula/builtins.h"

namespace formula {

void registerbuiltins(FunctionTable& table)
{
    registerpricefunctions(table);
    registercompanyfunctions(table);
    registertradefunctions(table);
}

} // namespace formula
