#include "OfflineMode.h"

#include "GOwned.h"
#include "OwnPages.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <webkit2/webkit2.h>

namespace zendrel {

// What the compile's answer writes: shared between the mode and the answer, so that an answer
// that comes after the mode has gone, or after its wait has ended, still finds it.
struct OfflineMode::Compile {
    GOwned<GCancellable> cancel{g_cancellable_new()};
    std::string rules;
    WebKitUserContentFilter* filter = nullptr;
    bool answered = false;
    // The private folder of a second try, removed once it has answered.
    std::string privateFolder;

    ~Compile() {
        if (filter) webkit_user_content_filter_unref(filter);
    }
    static void save(const std::shared_ptr<Compile>& compile, const std::string& folder);
    static void onSaved(GObject* store, GAsyncResult* result, gpointer pending);
    void removePrivateFolder();
};

namespace {
int due = 0; // compiles not answered yet
} // namespace

void OfflineMode::Compile::save(const std::shared_ptr<Compile>& compile,
                                const std::string& folder) {
    GOwned<WebKitUserContentFilterStore> store(
        webkit_user_content_filter_store_new(folder.c_str()));
    GBytes* source = g_bytes_new(compile->rules.data(), compile->rules.size());
    webkit_user_content_filter_store_save(
        store.get(), "offline", source, compile->cancel.get(), onSaved,
        std::make_unique<std::shared_ptr<Compile>>(compile).release());
    g_bytes_unref(source);
}

void OfflineMode::Compile::onSaved(GObject* store, GAsyncResult* result, gpointer pending) {
    // The answer holds its own share of the compile's state, dropped with this call.
    const std::unique_ptr<std::shared_ptr<Compile>> held(
        static_cast<std::shared_ptr<Compile>*>(pending));
    Compile& compile = **held;
    compile.filter = webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(store), result, nullptr);
    // A store folder that cannot hold the compiled rules (a file in its place, a folder that
    // cannot be written) would leave the views without them: they are compiled once more in a
    // private folder of their own, which goes once the view holds them.
    if (!compile.filter && compile.privateFolder.empty() &&
        !g_cancellable_is_cancelled(compile.cancel.get())) {
        if (const GText folder{g_dir_make_tmp("zendrel-offline-XXXXXX", nullptr)}) {
            compile.privateFolder = folder.get();
            save(*held, compile.privateFolder);
            return;
        }
    }
    compile.removePrivateFolder();
    compile.answered = true;
    --due;
}

// The compiled rules live on in the filter that was read from them.
void OfflineMode::Compile::removePrivateFolder() {
    if (privateFolder.empty()) return;
    if (GDir* folder = g_dir_open(privateFolder.c_str(), 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(folder)) {
            const GText path{g_build_filename(privateFolder.c_str(), name, nullptr)};
            g_remove(path.get());
        }
        g_dir_close(folder);
    }
    g_rmdir(privateFolder.c_str());
}

OfflineMode::OfflineMode(const std::string& storeFolder, std::string_view rules)
    : compile_(std::make_shared<Compile>()) {
    compile_->rules = rules;
    Compile::save(compile_, storeFolder);
    ++due;
}

OfflineMode::~OfflineMode() {
    if (!compile_->answered) g_cancellable_cancel(compile_->cancel.get());
}

OfflineMode::Rules OfflineMode::rules() const {
    if (!compile_->answered) return Rules::Compiling;
    return compile_->filter ? Rules::Ready : Rules::Failed;
}

bool OfflineMode::apply(WebKitUserContentManager* manager, bool offline) const {
    if (!compile_->filter) return false;
    if (offline)
        webkit_user_content_manager_add_filter(manager, compile_->filter);
    else
        webkit_user_content_manager_remove_filter(manager, compile_->filter);
    return true;
}

namespace {
std::unique_ptr<OfflineMode>& sharedMode() {
    static std::unique_ptr<OfflineMode> mode;
    return mode;
}
} // namespace

void OfflineMode::prepare() {
    if (sharedMode()) return;
    // Not waited for: the first window is built and its page's process started meanwhile,
    // and until the rules are ready each view keeps offline pages from leaving by itself.
    sharedMode() = std::make_unique<OfflineMode>(
        std::string(g_get_user_cache_dir()) + "/zendrel/content-filters", ruleList);
}

int OfflineMode::answersDue() {
    return due;
}

const OfflineMode* OfflineMode::shared() {
    return sharedMode().get();
}

std::string OfflineMode::page(const std::string& uri) {
    return noticePage("Working offline", "This page is not available while working offline", uri);
}

} // namespace zendrel
