#include "ui/XlsxExporter.h"

#include "data/ActionError.h"

namespace qvt {

XlsxExporter::XlsxExporter(Launcher &launcher, const Clock &clock) : m_launcher(launcher), m_clock(clock) {}

QString XlsxExporter::exportGrid(QAbstractItemModel &, const QString &)
{
    throw ActionError(QStringLiteral("Export is not available yet."));
}

} // namespace qvt
