#pragma once

#include <string>

typedef struct _GtkWindow GtkWindow;

namespace zendrel {

// Shaped like the shell's document-open call: asks the desktop to open file with its
// associated program, on the owner window's display. Returns a number above 32 on success;
// 2 when the file does not exist, 31 when no program is associated with it, 0 otherwise.
// It never goes through a shell, so no file name can become a command.
long ShellExecuteA(GtkWindow* hwnd, const std::string& lpOperation, const std::string& lpFile,
                   const std::string& lpParameters, const std::string& lpDirectory, int nShowCmd);

inline constexpr int SW_SHOWNORMAL = 1;

} // namespace zendrel
