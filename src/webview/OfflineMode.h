#pragma once

#include <memory>
#include <string>
#include <string_view>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace zendrel {

// Working offline: the content rules that block every request that would leave the machine,
// compiled once into the engine's filter store and shared by every view, and the page a view
// shows instead of a web page.
class OfflineMode {
  public:
    enum class Rules { Compiling, Ready, Failed };

    // Starts compiling rules into the filter store in storeFolder; the rules are ready once
    // the compile has answered, from the main loop.
    OfflineMode(const std::string& storeFolder, std::string_view rules);
    // A compile still out is cancelled; its late answer finds only state of its own.
    ~OfflineMode();
    OfflineMode(const OfflineMode&) = delete;
    OfflineMode& operator=(const OfflineMode&) = delete;

    Rules rules() const;
    // Adds the rules to a view's content manager, or takes them off again; false, changing
    // nothing, while the rules are not ready.
    bool apply(WebKitUserContentManager* manager, bool offline) const;

    // The rules of every view: their compile starts with the engine, before the first window.
    static void prepare();
    // The rules prepare() compiled, or nullptr before it ran.
    static const OfflineMode* shared();

    // How many compiles, of modes alive or gone, have not answered yet.
    static int answersDue();

    // The page shown instead of uri while working offline.
    static std::string page(const std::string& uri);

    // Blocks web pages and web sockets; local files still load.
    static constexpr std::string_view ruleList = R"([
    {"trigger": {"url-filter": "^https?://"}, "action": {"type": "block"}},
    {"trigger": {"url-filter": "^wss?://"}, "action": {"type": "block"}}
])";

  private:
    struct Compile;
    std::shared_ptr<Compile> compile_;
};

} // namespace zendrel
