#pragma once

#include <string>

namespace Gtk {
class Window;
}

namespace zendrel {

inline constexpr const char* programTitle = "Zendrel";

enum class Buttons { Ok, YesNo };
enum class Icon { None, Question, Error };
enum class Answer { Ok, Yes, No };

// A modal message box over owner, run to its answer. An empty title carries the program's.
// With Yes and No, Yes is the default button.
Answer msgBox(Gtk::Window& owner, const std::string& text, const std::string& title = {},
              Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

} // namespace zendrel
