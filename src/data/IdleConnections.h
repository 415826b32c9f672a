#pragma once

#include <QString>

namespace qvt::data {

// The connections given back by actions and kept open for a later action of the same thread,
// per thread and factory (the policy is ConnectionFactory's). A kept connection is closed by a
// timer of its thread once its idle time is over, where the thread runs an event loop;
// elsewhere the next take does. Those of the application's thread are closed while the
// application still exists, those of other threads when the thread ends.

// The connection the factory keeps on this thread (its name), taken out of the kept ones, if
// it has been idle for less than idleMs; one idle for longer is closed. Empty text: none.
QString takeIdleConnection(quint64 factory, qint64 idleMs);

// Keeps the open connection `name` of the factory for a later action of this thread, unless
// the factory keeps `most` here already. False: not kept (the caller closes it).
bool keepIdleConnection(quint64 factory, const QString &name, int most, qint64 idleMs);

// Closes the connections the factory keeps on this thread.
void closeIdleConnections(quint64 factory);

} // namespace qvt::data
