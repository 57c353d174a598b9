#pragma once

// The cookies that the web views hold, for the program's own fetch: read for each address a
// fetch asks for, by the rules the view sends them by, and given what the answers set.
#include "Cookie.h"

#include <functional>
#include <string>
#include <vector>

namespace zendrel {

// The cookies of one top-level GET navigation, or of another fetch the user asked for, hop
// by hop along its redirects.
class NavigationCookies {
  public:
    // from: the address of the page the navigation comes from, or "" when the user asked for
    // it (an address typed or chosen, View Source).
    explicit NavigationCookies(const std::string& from = "");

    // Asks for the cookies the view would send to this hop, in its order, and gives them to
    // reply once the engine has answered, from the main loop. SameSite=Strict ones go only
    // while every hop so far is of the site the navigation comes from (the user's own: of its
    // first address); Lax ones go with every hop, as on any top-level GET navigation. None
    // when the engine does not answer in a few seconds.
    void forHop(const std::string& uri, std::function<void(std::vector<Cookie>)> reply);

    // Hands what the answer from uri set, its Set-Cookie headers, to the views: read by the
    // view's own rules, as if a page of theirs had received it. done is called once the engine
    // has kept them all (or after a few seconds of its silence), so that the next hop's
    // question finds them.
    static void set(const std::string& uri, const std::vector<std::string>& setCookies,
                    std::function<void()> done);

  private:
    std::string site_;     // the site the navigation comes from
    bool fromUser_;        // the user's own: its site is that of its first address
    bool sameSite_ = true; // every hop so far has been of that site
};

} // namespace zendrel
