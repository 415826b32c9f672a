#include "data/FailureModes.h"

#include "data/ActionError.h"
#include "ports/Messages.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFailureModes, "qvt.actions")

namespace qvt {

namespace {

// A fault of the program: always in the log, and shown where there is somebody to tell.
void reportProgramFault(Messages *messages, const QString &what)
{
    qCCritical(lcFailureModes).noquote() << "program fault:" << what;
    if (messages)
        messages->error(QStringLiteral("The program failed: %1").arg(what));
}

bool skip(Messages *messages, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const ProgramError &e) {
        reportProgramFault(messages, e.message());
    } catch (const ActionError &) {
        // The outside world failed: the step is skipped without a word.
    } catch (const std::exception &e) {
        reportProgramFault(messages, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace

bool stopOnError(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ProgramError &e) {
        reportProgramFault(&messages, e.message());
    } catch (const ActionError &e) {
        messages.error(e.message());
    } catch (const std::exception &e) {
        reportProgramFault(&messages, QString::fromUtf8(e.what()));
    }
    return false;
}

bool skipOnError(Messages &messages, const std::function<void()> &step) { return skip(&messages, step); }

bool skipOnError(const std::function<void()> &step) { return skip(nullptr, step); }

} // namespace qvt
