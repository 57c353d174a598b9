#include "Downloads.h"

#include "DownloadNames.h"
#include "DownloadText.h"
#include "Engine.h"
#include "EngineAddress.h"
#include "Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <glibmm/main.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

constexpr const char* ownerKey = "zendrel-downloads";
// The status line hears of a download's progress this often at most, in microseconds.
constexpr gint64 progressEvery = 250000;

// Answers let through whose transfer never began (the engine dropped it) are not kept for
// ever; a few at once is more than a user starts.
constexpr std::size_t grantsKept = 4;

std::string uriOf(WebKitURIRequest* request) {
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    return uri ? uri : "";
}

bool isAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (!headers) return false;
    char* disposition = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
    const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// The length the server announced for the bytes saved, or 0 when it is unknown. The length of
// an encoded body is that of the encoding, not of what is saved.
std::uint64_t announcedLength(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (!response) return 0;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers && soup_message_headers_get_one(headers, "Content-Encoding")) return 0;
    return webkit_uri_response_get_content_length(response);
}

// Whatever of a download is on disk under its temporary name, the engine's own part file
// beside it included.
void removePartial(const std::string& temporary) {
    if (temporary.empty()) return;
    unlink(temporary.c_str());
    unlink((temporary + ".wkdownload").c_str());
}

// The user's download folder, made when it does not exist yet.
std::string folderForDownloads() {
    const char* environment = g_getenv("XDG_DOWNLOAD_DIR");
    const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder =
        downloadFolder(environment ? environment : "", desktop ? desktop : "", g_get_home_dir());
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
        throw Failure(failures::FileError, std::strerror(errno));
    return folder;
}

// A name in the folder that nothing has: the bytes go there first, out of the user's sight.
std::string temporaryPath(const std::string& folder, const std::string& name) {
    for (;;) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08x", g_random_int());
        std::string path = folder + "/." + name + "." + tag + ".part";
        if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return path;
    }
}

// Moves from to the first free name of the numbered series, never replacing a file.
std::string moveToFreeName(const std::string& from, const std::string& folder,
                           const std::string& name) {
    for (int n = 0;; ++n) {
        std::string to = folder + "/" + numberedName(name, n);
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return to;
        if (errno == EEXIST) continue;
        // A file system that cannot rename without replacing can still link.
        if (errno != EINVAL) throw Failure(failures::FileError, std::strerror(errno));
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return to;
        }
        if (errno != EEXIST) throw Failure(failures::FileError, std::strerror(errno));
    }
}

} // namespace

struct Downloads::Transfer {
    Transfer(Downloads* o, WebKitDownload* d)
        : owner(o), download(WEBKIT_DOWNLOAD(g_object_ref(d))) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    Downloads* owner;
    GOwned<WebKitDownload> download;
    std::vector<gulong> handlers;
    std::string name, folder, temporary;
    bool refused = false, failed = false, stopped = false;

    bool running() const { return !temporary.empty() && !failed && !stopped; }
    std::string progress() const {
        return downloadProgress(name, webkit_download_get_received_data_length(download.get()),
                                announcedLength(download.get()));
    }

    ~Transfer() {
        for (gulong id : handlers)
            g_signal_handler_disconnect(download.get(), id);
    }
    void removePartialFiles() const { removePartial(temporary); }
};

Downloads::Downloads() = default;

void Downloads::prepareEngine() {
    static bool prepared = false;
    if (std::exchange(prepared, true)) return;
    g_signal_connect(engineContext(), "download-started", G_CALLBACK(onStarted), nullptr);
}

Downloads::~Downloads() {
    progressDue_.disconnect();
    releaseDue_.disconnect();
    if (view_) g_object_set_data(G_OBJECT(view_.get()), ownerKey, nullptr);
    for (const auto& transfer : transfers_) {
        // Nothing of the engine's reaches a window that is going away.
        for (gulong id : transfer->handlers)
            g_signal_handler_disconnect(transfer->download.get(), id);
        transfer->handlers.clear();
        webkit_download_cancel(transfer->download.get());
        transfer->removePartialFiles();
    }
}

void Downloads::watch(WebKitWebView* view) {
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
    g_object_set_data(G_OBJECT(view), ownerKey, this);
}

// Permits are kept, and compared, in the engine's spelling of their address.
void Downloads::permit(const std::string& uri) {
    permit_ = engineAddress(uri);
}

void Downloads::withdraw(const std::string& uri) {
    if (permit_ == engineAddress(uri)) permit_.reset();
}

void Downloads::redirected(const std::string& uri) {
    if (permit_) permit_ = engineAddress(uri);
}

bool Downloads::takePermit(const std::string& uri) {
    if (permit_ != engineAddress(uri)) return false;
    permit_.reset();
    return true;
}

// A redirect carries on the load it belongs to, which the user did or did not start. Any other
// permit waiting was for a frame of the page now going, or for a navigation that never came.
void Downloads::mainLoadStarted() {
    told_.clear();
}

void Downloads::mainRequestSent(const char* uri) {
    mainLoadPermitted_ = uri && permit_ == engineAddress(uri);
    permit_.reset();
}

void Downloads::mainLoadEnded() {
    mainLoadPermitted_ = false;
}

bool Downloads::decideResponse(WebKitPolicyDecision* decision) {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const std::string uri = uriOf(webkit_response_policy_decision_get_request(response_decision));
    const bool mainResource =
        webkit_response_policy_decision_is_main_frame_main_resource(response_decision);
    const bool permitted =
        (mainResource && std::exchange(mainLoadPermitted_, false)) || takePermit(uri);
    if (webkit_response_policy_decision_is_mime_type_supported(response_decision) &&
        !isAttachment(response))
        return false;
    if (permitted) {
        const char* answered = webkit_uri_response_get_uri(response);
        granted_.emplace_back(uri, answered ? answered : "");
        if (granted_.size() > grantsKept) granted_.pop_front();
        webkit_policy_decision_download(decision);
    } else {
        webkit_policy_decision_ignore(decision);
        const char* suggested = webkit_uri_response_get_suggested_filename(response);
        tell("Download blocked: " + downloadName(suggested ? suggested : "", uri));
    }
    return true;
}

// A transfer is the user's when its answer was let through, or when the engine started it
// without an answer to decide on (a link with a download attribute) for a navigation of theirs.
bool Downloads::takeGrant(WebKitDownload* download) {
    const std::string uri = uriOf(webkit_download_get_request(download));
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* answered = response ? webkit_uri_response_get_uri(response) : nullptr;
    const auto grant = std::find_if(granted_.begin(), granted_.end(), [&](const auto& g) {
        return g.first == uri || (answered && g.second == answered);
    });
    if (grant == granted_.end()) return takePermit(uri);
    granted_.erase(grant);
    return true;
}

void Downloads::onStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    auto* owner =
        view ? static_cast<Downloads*>(g_object_get_data(G_OBJECT(view), ownerKey)) : nullptr;
    if (owner) {
        owner->adopt(download);
        return;
    }
    // A download of no window of ours is no download the user started.
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(+[](WebKitDownload* unowned, char*, gpointer) -> gboolean {
                         webkit_download_cancel(unowned);
                         return TRUE;
                     }),
                     nullptr);
}

void Downloads::adopt(WebKitDownload* download) {
    auto& transfer = *transfers_.emplace_back(std::make_unique<Transfer>(this, download));
    const auto connect = [&](const char* signal, GCallback callback) {
        transfer.handlers.push_back(g_signal_connect(download, signal, callback, &transfer));
    };
    connect("decide-destination",
            G_CALLBACK(+[](WebKitDownload*, char* suggested, gpointer self) -> gboolean {
                auto& t = *static_cast<Transfer*>(self);
                return t.owner->decideDestination(t, suggested ? suggested : "");
            }));
    connect("received-data", G_CALLBACK(+[](WebKitDownload*, guint64, gpointer self) {
                static_cast<Transfer*>(self)->owner->progressed();
            }));
    connect("failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer self) {
                auto& t = *static_cast<Transfer*>(self);
                t.owner->fail(t, error ? error->message : "");
            }));
    connect("finished", G_CALLBACK(+[](WebKitDownload*, gpointer self) {
                auto& t = *static_cast<Transfer*>(self);
                t.owner->finish(t);
            }));
}

bool Downloads::decideDestination(Transfer& transfer, const std::string& suggested) {
    WebKitDownload* download = transfer.download.get();
    const std::string uri = uriOf(webkit_download_get_request(download));
    transfer.name = downloadName(suggested, uri);
    if (!takeGrant(download)) {
        transfer.refused = true;
        tell("Download blocked: " + transfer.name);
        webkit_download_cancel(download);
        return TRUE;
    }
    try {
        transfer.folder = folderForDownloads();
    } catch (const Failure& failure) {
        transfer.refused = true;
        report("Could not save " + transfer.name + ": " + failure.description());
        tell("Download failed: " + transfer.name);
        webkit_download_cancel(download);
        return TRUE;
    }
    transfer.temporary = temporaryPath(transfer.folder, transfer.name);
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, transfer.temporary.c_str());
    tell(running());
    return TRUE;
}

// Each running download's progress, in the order they started.
std::string Downloads::running() const {
    std::string text;
    for (const auto& transfer : transfers_)
        if (transfer->running()) text += (text.empty() ? "" : "; ") + transfer->progress();
    return text;
}

bool Downloads::downloading() const {
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [](const auto& transfer) { return transfer->running(); });
}

// However fast the bytes come, the status line hears of them a few times a second; bytes that
// came too soon after the last showing are shown once that time is up, so a download that
// stalls shows how far it got.
void Downloads::progressed() {
    const gint64 now = g_get_monotonic_time();
    if (now - shownAt_ >= progressEvery) {
        showProgress();
        return;
    }
    if (progressDue_.connected()) return;
    progressDue_ = Glib::signal_timeout().connect(
        sigc::track_obj(
            [this] {
                showProgress();
                return false;
            },
            *this),
        static_cast<unsigned>((shownAt_ + progressEvery - now) / 1000 + 1));
}

void Downloads::showProgress() {
    progressDue_.disconnect();
    shownAt_ = g_get_monotonic_time();
    if (downloading()) tell(running());
}

// The engine may say failed and finished inside the cancel, and finished drops the transfer:
// nothing of it is read after.
void Downloads::stop() {
    std::vector<Transfer*> going;
    for (const auto& transfer : transfers_)
        if (!transfer->failed && !transfer->stopped) going.push_back(transfer.get());
    for (Transfer* transfer : going) {
        transfer->stopped = true;
        const std::string name = transfer->name, temporary = transfer->temporary;
        webkit_download_cancel(transfer->download.get());
        if (temporary.empty()) continue;
        removePartial(temporary);
        tell("Download stopped: " + name);
    }
}

std::string Downloads::afterLoad() const {
    const std::string download = running();
    return download.empty() ? told_ : download;
}

void Downloads::tell(const std::string& text) {
    told_ = text;
    if (status) status(text);
}

void Downloads::fail(Transfer& transfer, const std::string& reason) {
    transfer.failed = true;
    transfer.removePartialFiles();
    if (transfer.refused || transfer.stopped) return;
    report("Could not download " + transfer.name + ": " + reason);
    tell("Download failed: " + transfer.name);
}

// The engine says finished after a failure too, and after a body that ended before its
// announced length; only a whole download is moved to its name.
void Downloads::finish(Transfer& transfer) {
    const std::uint64_t announced = announcedLength(transfer.download.get());
    const std::uint64_t received =
        webkit_download_get_received_data_length(transfer.download.get());
    if (!transfer.failed && !transfer.stopped && received < announced) {
        fail(transfer,
             "the server sent " + downloadSize(received) + " of " + downloadSize(announced));
    } else if (!transfer.failed && !transfer.stopped) {
        try {
            const std::string saved =
                moveToFreeName(transfer.temporary, transfer.folder, transfer.name);
            tell("Saved " + saved);
        } catch (const Failure& failure) {
            transfer.removePartialFiles();
            report("Could not save " + transfer.name + ": " + failure.description());
            tell("Download failed: " + transfer.name);
        }
    }
    drop(transfer);
}

// The window's message box waits for the user; it is shown once the engine's signal is over.
void Downloads::report(const std::string& reason) {
    Glib::signal_idle().connect_once(sigc::track_obj(
        [this, reason] {
            if (failed) failed(reason);
        },
        *this));
}

// The engine's "finished" signal of the transfer is still under way: the transfer hears
// nothing more from now, and is released once that signal has returned.
void Downloads::drop(Transfer& transfer) {
    for (gulong id : transfer.handlers)
        g_signal_handler_disconnect(transfer.download.get(), id);
    transfer.handlers.clear();
    const auto held = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const auto& owned) { return owned.get() == &transfer; });
    if (held == transfers_.end()) return;
    finished_.splice(finished_.end(), transfers_, held);
    if (releaseDue_.connected()) return;
    releaseDue_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
            finished_.clear();
            return false;
        },
        *this));
}

} // namespace zendrel
