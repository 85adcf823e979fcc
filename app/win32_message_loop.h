#pragma once

namespace pesan::win32 {

class FmPesan;

// Runs the program's event loop until the window is closed; returns the exit code.
int RunMessageLoop(FmPesan& window);

}  // namespace pesan::win32
