#pragma once

// The program's one web context. Every view, download and cookie of Zendrel's lives in it, so
// that one place decides where the engine keeps its website data.
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebsiteDataManager WebKitWebsiteDataManager;

namespace zendrel {

// Settings the engine takes only before its first view, and what every view shares (the offline
// rules, the downloads, the cookie store): call once at start-up, before the first window.
void prepareEngine();

// Made on first use. Its website data (cookies, storage, caches) lives in the zendrel folders of
// the user's data and cache folders; when they cannot hold it, or another program's engine uses
// them (it holds the lock in the data folder), in memory for the run.
WebKitWebContext* engineContext();
WebKitWebsiteDataManager* engineData();

// Whether the website data can live in these folders: each is, or can be made, a folder, and so
// is every folder under them that the engine's sandbox needs to exist before a page process
// starts (without it no page process starts at all).
bool websiteDataFoldersUsable(const std::string& dataFolder, const std::string& cacheFolder);

} // namespace zendrel
