// registerbuiltins: every family of built-in names into one table.
#include "formula/builtins.h"

namespace formula {

void registerbuiltins(FunctionTable& table)
{
    registerpricefunctions(table);
    registercompanyfunctions(table);
    registertradefunctions(table);
}

const FunctionTable& builtintable()
{
    static const FunctionTable table = [] {
        FunctionTable t;
        registerbuiltins(t);
        return t;
    }();
    return table;
}

} // namespace formula
