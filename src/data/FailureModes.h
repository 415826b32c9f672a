#pragma once

#include <functional>

namespace qvt {

class Messages;

// The two failure modes of a user action.
//
// stop-on-error: runs the action; the first failing step (an ActionError: database, network,
// a read past the last row) ends it with one error message. Statements that ran before stay
// written. Returns true when the action ran to its end.
bool stopOnError(Messages &messages, const std::function<void()> &action);

// skip-on-error: runs one step of an action; a failing step is skipped without a message and
// whatever it would have set keeps its value. Returns true when the step ran to its end.
bool skipOnError(const std::function<void()> &step);

} // namespace qvt
