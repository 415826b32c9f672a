#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace qvt::data {

// One row of a result, kept after the connection is closed. Columns are reached by position
// (counting from 0 in the order of the query) or by name, ignoring case. Values are used as
// text; a date-time shows as "M/d/yyyy h:mm:ss AM/PM", a NULL as empty text.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QVector<QVariant> values);

    int size() const { return int(m_values.size()); }
    const QStringList &names() const;

    QVariant value(int position) const;
    QVariant value(QStringView name) const;
    QString text(int position) const;
    QString text(QStringView name) const;
    QString trimmed(int position) const { return text(position).trimmed(); }
    QString trimmed(QStringView name) const { return text(name).trimmed(); }
    QDateTime dateTime(int position) const;
    QDateTime dateTime(QStringView name) const;

    // The text form of any value read from the database.
    static QString toText(const QVariant &value);

private:
    int indexOf(QStringView name) const;

    std::shared_ptr<const QStringList> m_names;
    QVector<QVariant> m_values;
};

} // namespace qvt::data
