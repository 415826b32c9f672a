/*
 * Keeps a result row's values beside a shared list of column names. At construction it turns
 * date-time text of known date-time columns into QDateTime values. It then gives each value back
 * by position or by name (case ignored), as a QVariant, as text through toText, or as a date-time.
 */
#include "data/Row.h"

#include "data/ActionError.h"
#include "data/DateTexts.h"
#include "data/Schema.h"

namespace qvt::data {

Row::Row(std::shared_ptr<const QStringList> names, QVector<QVariant> values)
    : m_names(std::move(names)), m_values(std::move(values))
{
    // Only positions that have both a value and a name are checked; text that does not parse as a
    // stored date-time stays text.
    for (int i = 0; i < m_values.size() && i < m_names->size(); ++i) {
        QVariant &v = m_values[i];
        // SQLite has no date-time type and hands these columns back as text.
        if (v.typeId() == QMetaType::QString && schema::isDateTimeColumn(m_names->at(i))) {
            const QDateTime dt = parseStoredDateTime(v.toString());
            if (dt.isValid())
                v = dt;
        }
    }
}

const QStringList &Row::names() const
{
    static const QStringList none;
    return m_names ? *m_names : none;
}

int Row::indexOf(QStringView name) const
{
    if (m_names) {
        for (int i = 0; i < m_names->size(); ++i) {
            if (name.compare(m_names->at(i), Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    // A name that is not found throws ProgramError, and so does every name when the row has no
    // names.
    throw ProgramError(QStringLiteral("The result has no column named \"%1\".").arg(name));
}

QVariant Row::value(int position) const
{
    if (position < 0 || position >= m_values.size())
        throw ProgramError(QStringLiteral("The result has no column %1.").arg(position));
    return m_values.at(position);
}

QVariant Row::value(QStringView name) const { return m_values.at(indexOf(name)); }
QString Row::text(int position) const { return toText(value(position)); }
QString Row::text(QStringView name) const { return toText(value(name)); }

QDateTime Row::dateTime(int position) const
{
    const QVariant v = value(position);
    // Any value that was not converted at construction is turned into text and parsed as a stored
    // date-time.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : parseStoredDateTime(toText(v));
}

QDateTime Row::dateTime(QStringView name) const { return dateTime(indexOf(name)); }

QString Row::toText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("");
    switch (value.typeId()) {
    case QMetaType::QDateTime: return formatStoredDateTime(value.toDateTime());
    // A date counts as that day's date-time at midnight.
    case QMetaType::QDate: return formatStoredDateTime(value.toDate().startOfDay());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole numbers print without decimals, so 42.0 gives "42"; others use up to 15
        // significant digits, so 0.1 gives "0.1".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default: return value.toString();
    }
}

} // namespace qvt::data
