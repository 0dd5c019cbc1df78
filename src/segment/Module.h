#pragma once

namespace lumivex {

// What keeps the library in use: live objects, locks on its class factory and an open
// About dialog. DllCanUnloadNow says yes only when the count is zero.
void LockModule();
void UnlockModule();
long ModuleLockCount();

}  // namespace lumivex
