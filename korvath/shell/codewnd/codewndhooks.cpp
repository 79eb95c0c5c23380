/*
 * Creates the process's one set of hooks at the first call and returns that same set afterwards.
 */
#include "codewndhooks.h"

CCodeWndHooks& CCodeWndHooks::Get() {
    static CCodeWndHooks hooks;
    return hooks;
}
