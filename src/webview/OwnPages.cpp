#include "OwnPages.h"

#include "GOwned.h"

namespace zendrel {

std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const char* advice) {
    GText address(g_markup_escape_text(uri.c_str(), -1));
    return std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><title>") + title +
           "</title></head><body style='font-family: sans-serif; margin: 2em'>"
           "<h1 style='font-size: 1.3em'>" +
           heading + "</h1><p style='color: #555; word-break: break-all'>" + address.get() +
           "</p>" + (*advice ? std::string("<p>") + advice + "</p>" : "") + "</body></html>";
}

std::string stoppedPage(const std::string& uri) {
    return noticePage("Page stopped", "This page stopped unexpectedly", uri,
                      "Refresh or open an address to load a page again.");
}

} // namespace zendrel
