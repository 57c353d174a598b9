/*
 * Opens an existing file with the desktop's default program and turns the outcome into the numbers
 * the header promises. The checks run in order: display, operation, existence; only then is the
 * path made a URI and launched. A missing display is thrown as a Failure, while the later checks
 * and a failed launch come back as return values.
 */
#include "ApiDeclarations.h"

#include "Failure.h"
#include "GOwned.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace zendrel {
namespace {

constexpr long openedOk = 42;
constexpr long fileNotFound = 2;
constexpr long noAssociation = 31;

} // namespace

long ShellExecuteA(GtkWindow* hwnd, const std::string& lpOperation, const std::string& lpFile,
                   const std::string&, const std::string&, int) {
    // The owner's display is where the program must appear; without one there is no call.
    GdkDisplay* display =
        hwnd ? gtk_widget_get_display(GTK_WIDGET(hwnd)) : gdk_display_get_default();
    if (!display) throw Failure(failures::FileError, "No display to open the file on");
    if (lpOperation != "open") return 0;
    if (!g_file_test(lpFile.c_str(), G_FILE_TEST_EXISTS)) return fileNotFound;

    GOwned<GFile> file(g_file_new_for_path(lpFile.c_str()));
    GText uri(g_file_get_uri(file.get()));
    GOwned<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(display));
    GError* error = nullptr;
    const bool launched =
        g_app_info_launch_default_for_uri(uri.get(), G_APP_LAUNCH_CONTEXT(context.get()), &error);
    if (launched) return openedOk;
    // Either code counts as having no associated program; both are tested before the error is
    // freed.
    const bool unassociated = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) ||
                              g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    g_error_free(error);
    return unassociated ? noAssociation : 0;
}

} // namespace zendrel
