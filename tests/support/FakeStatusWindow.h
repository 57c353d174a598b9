// A browser window as status tracking sees it, recording what it is asked to do: shared by the
// status tests and the status fuzz target.
#pragma once

#include "StatusTracking.h"

#include <string>
#include <utility>
#include <vector>

namespace zendrel::test {

struct FakeStatusWindow : StatusWindow {
    std::string caption, address = "typed", last, date = "22/12/2026 04:00:00";
    bool offline = false, pictures = true, logging = false, dates = false, edited = false;
    LoadTracking tracking;
    int clears = 0, rewrites = 0;
    std::vector<std::pair<std::string, std::string>> entries; // date, address

    void setStatusCaption(const std::string& c) override { caption = c; }
    bool offlineChecked() override { return offline; }
    void clearSurface() override { ++clears; }
    std::string addressText() override { return address; }
    void setAddressText(const std::string& t) override {
        address = t;
        ++rewrites;
    }
    bool addressEdited() override { return edited; }
    bool showPictures() override { return pictures; }
    bool logSites() override { return logging; }
    bool logDates() override { return dates; }
    std::string& lastStatus() override { return last; }
    LoadTracking& loadTracking() override { return tracking; }
    std::string dateText() override { return date; }
    void appendLogEntry(const std::string& d, const std::string& a) override {
        entries.emplace_back(d, a);
    }
};

} // namespace zendrel::test
