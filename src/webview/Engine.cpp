#include "Engine.h"

#include "CookieStore.h"
#include "Downloads.h"
#include "GOwned.h"
#include "OfflineMode.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

// The engine's sandbox hands each page process the media-keys folder of the website data and
// does not start the process when that path cannot be a folder.
constexpr const char* sandboxedDataFolders[] = {"", "/mediakeys/v1"};

bool madeFolder(const std::string& path) {
    return g_mkdir_with_parents(path.c_str(), 0700) == 0 &&
           g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

// The engine does not share its folders with another engine: the program that holds the lock
// in the data folder keeps it until it ends (the system drops it then, however it ends), and
// any other program keeps its website data in memory meanwhile. The lock is not handed on to
// the programs Zendrel starts.
bool lockedForUs(const std::string& dataFolder) {
    if (!madeFolder(dataFolder)) return false;
    const std::string path = dataFolder + "/lock";
    const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return false;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) return true; // held, open, for the program's life
    close(lock);
    return false;
}

GOwned<WebKitWebContext> makeContext() {
    const std::string data = std::string(g_get_user_data_dir()) + "/zendrel";
    const std::string cache = std::string(g_get_user_cache_dir()) + "/zendrel";
    GOwned<WebKitWebsiteDataManager> manager(
        lockedForUs(data) && websiteDataFoldersUsable(data, cache)
            ? webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                              "base-cache-directory", cache.c_str(), nullptr)
            : webkit_website_data_manager_new_ephemeral());
    return GOwned<WebKitWebContext>(
        webkit_web_context_new_with_website_data_manager(manager.get()));
}

} // namespace

void prepareEngine() {
    // The web process sandbox is the engine's own protection against hostile pages; it can
    // only be switched on before the first view exists.
    WebKitWebContext* engine = engineContext();
    webkit_web_context_set_sandbox_enabled(engine, TRUE);
    // Smaller memory caches than a web browser's, still with the page cache that serves Back
    // and Forward.
    webkit_web_context_set_cache_model(engine, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    OfflineMode::prepare();
    Downloads::prepareEngine();
    keepCookies(g_get_user_data_dir());
}

bool websiteDataFoldersUsable(const std::string& dataFolder, const std::string& cacheFolder) {
    for (const char* below : sandboxedDataFolders)
        if (!madeFolder(dataFolder + below)) return false;
    return madeFolder(cacheFolder);
}

WebKitWebContext* engineContext() {
    // Lives as long as the program: views and downloads may hold it until the very end.
    static const GOwned<WebKitWebContext> context = makeContext();
    return context.get();
}

WebKitWebsiteDataManager* engineData() {
    return webkit_web_context_get_website_data_manager(engineContext());
}

} // namespace zendrel
