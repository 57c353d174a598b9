#pragma once

#include <sigc++/connection.h>

#include <vector>

namespace zendrel {

// The connections a window makes to the signals of objects it holds. Declared after those
// objects, it goes before them: no event of theirs reaches a window that is being destroyed,
// and no destructor has to let go of its handlers one by one.
class Connections {
  public:
    Connections() = default;
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() {
        for (sigc::connection& connection : connections_)
            connection.disconnect();
    }

    Connections& operator+=(const sigc::connection& connection) {
        connections_.push_back(connection);
        return *this;
    }

  private:
    std::vector<sigc::connection> connections_;
};

} // namespace zendrel
