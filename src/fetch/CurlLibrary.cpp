/*
 * Opens the transfer library at run time and fills a table of function pointers, which curlLibrary
 * hands out by reference. The work happens once, on the first call, and its outcome, good or bad,
 * holds for the rest of the run.
 */
#include "CurlLibrary.h"

#include "Failure.h"

#include <string>

#include <dlfcn.h>

namespace zendrel {
namespace {

constexpr const char* soname = "libcurl.so.4";

template <typename Call> bool find(void* library, const char* name, Call& call) {
    // The pointer type is deduced from the table's member, which takes it from curl's own
    // declaration, so the cast needs no signature written out here.
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

const CurlLibrary* load(std::string& problem) {
    // Never closed: handles and the library's own state live until the program ends.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        problem = dlerror();
        return nullptr;
    }
    // Static, because the returned pointer must outlive this function.
    static CurlLibrary calls{};
    // The chain stops at the first name not found and leaves the later members null, so the table
    // is handed out only when complete.
    const bool complete = find(library, "curl_easy_init", calls.easy_init) &&
                          find(library, "curl_easy_cleanup", calls.easy_cleanup) &&
                          find(library, "curl_easy_reset", calls.easy_reset) &&
                          find(library, "curl_easy_setopt", calls.easy_setopt) &&
                          find(library, "curl_easy_getinfo", calls.easy_getinfo) &&
                          find(library, "curl_easy_strerror", calls.easy_strerror) &&
                          find(library, "curl_slist_free_all", calls.slist_free_all) &&
                          find(library, "curl_multi_init", calls.multi_init) &&
                          find(library, "curl_multi_cleanup", calls.multi_cleanup) &&
                          find(library, "curl_multi_add_handle", calls.multi_add_handle) &&
                          find(library, "curl_multi_remove_handle", calls.multi_remove_handle) &&
                          find(library, "curl_multi_setopt", calls.multi_setopt) &&
                          find(library, "curl_multi_socket_action", calls.multi_socket_action) &&
                          find(library, "curl_multi_info_read", calls.multi_info_read);
    if (!complete) {
        problem = std::string(soname) + " lacks a call the transfer needs";
        return nullptr;
    }
    return &calls;
}

} // namespace

const CurlLibrary& curlLibrary() {
    static std::string problem;
    // A failed load leaves null here and is not tried again: each later call throws the same
    // failure, with the text kept in problem.
    static const CurlLibrary* const library = load(problem);
    if (!library) throw Failure(CURLE_FAILED_INIT, "Failed initialization: " + problem);
    return *library;
}

} // namespace zendrel
