#pragma once

// The transfer library, loaded at the program's first fetch rather than at its start: most runs
// never fetch, and loading it with its TLS stack would cost every start time and memory. Only
// the calls the transfer component makes are looked up.
#include <curl/curl.h>

namespace zendrel {

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
};

// The library, loaded on the first call and kept for the rest of the run. A library that cannot
// be loaded, or lacks a call, is a failure of the fetch (number 2, as curl's own failed start).
const CurlLibrary& curlLibrary();

} // namespace zendrel
