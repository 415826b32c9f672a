#include "data/FailureModes.h"

#include "data/ActionError.h"
#include "ui/Messages.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFailureModes, "qvt.actions")

namespace qvt {

bool stopOnError(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &e) {
        messages.error(e.message());
    } catch (const std::exception &e) {
        qCWarning(lcFailureModes) << "unexpected failure:" << e.what();
        messages.error(QStringLiteral("The action failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return false;
}

bool skipOnError(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const ActionError &) {
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcFailureModes) << "unexpected failure in a skipped step:" << e.what();
        return false;
    }
}

} // namespace qvt
