// SPDX-License-Identifier: MIT
#include "console/windows/control_events.hpp"

namespace console::windows {

// Maps an event number to its action by the EVENT_ constants; any number none of them names, such
// as 3, gets pass_on.
ControlAction control_action(uint32_t event) {
    switch (event) {
    case EVENT_CTRL_C:
        return ControlAction::pass_as_key;
    case EVENT_CTRL_BREAK:
    case EVENT_CLOSE:
    case EVENT_LOGOFF:
    case EVENT_SHUTDOWN:
        return ControlAction::end_program;
    default:
        return ControlAction::pass_on;
    }
}

} // namespace console::windows
