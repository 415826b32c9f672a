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
//
// Only the outside world is skipped silently (the database or a page cannot be reached, a
// read past the last row): a fault of the program itself (ProgramError, any other exception)
// is written to the log and shown, and the step counts as failed.
bool skipOnError(Messages &messages, const std::function<void()> &step);

// The same for a step that runs no statement (a page, a gateway): it has no message to show,
// so a fault of the program is written to the log only.
bool skipOnError(const std::function<void()> &step);

} // namespace qvt
