#include "data/Dialect.h"

#include <QHash>
#include <QRegularExpression>

namespace qvt::data {

namespace {

// [Name] -> "name" outside string literals (PostgreSQL folds unquoted names to lower case
// and the schema is created in lower case, so a quoted name must be lower case too).
QString quoteBracketsForPostgres(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    bool inString = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (inString) {
            out += c;
            if (c == u'\'')
                inString = false;
            continue;
        }
        if (c == u'\'') {
            inString = true;
            out += c;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            if (end < 0) {
                out += c;
                continue;
            }
            out += u'"';
            out += sql.mid(i + 1, end - i - 1).toLower();
            out += u'"';
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

QString topToLimit(const QString &sql)
{
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    QString body = m.captured(1) + sql.mid(m.capturedEnd(0));
    while (body.endsWith(u' ') || body.endsWith(u';'))
        body.chop(1);
    return body + QStringLiteral(" LIMIT ") + m.captured(2);
}

} // namespace

QString Dialect::translate(const QString &sql) const
{
    if (m_backend == Backend::SqlServer)
        return sql;
    // Statements are fixed texts of the program, so a small per-thread cache keeps this off the hot path.
    thread_local QHash<QString, QString> cache[2];
    auto &c = cache[m_backend == Backend::PostgreSql ? 1 : 0];
    auto it = c.constFind(sql);
    if (it != c.constEnd())
        return *it;
    QString out = topToLimit(sql);
    if (m_backend == Backend::PostgreSql)
        out = quoteBracketsForPostgres(out);
    c.insert(sql, out);
    return out;
}

QString Dialect::appendText(const QString &column) const
{
    switch (m_backend) {
    case Backend::SqlServer:
        // A long text parameter reaches SQL Server as ntext, which + cannot take: cast it.
        return QStringLiteral("ISNULL(%1, N'') + CAST(? AS NVARCHAR(MAX))").arg(column);
    case Backend::PostgreSql:
    case Backend::Sqlite:
        return QStringLiteral("COALESCE(%1, '') || ?").arg(column);
    }
    return {};
}

QString Dialect::insertReturningId(const QString &insertSql, const QString &idColumn) const
{
    if (m_backend != Backend::SqlServer)
        return insertSql + QStringLiteral(" RETURNING ") + idColumn;
    // OUTPUT INSERTED straight to the client fails on tables with triggers, and @@IDENTITY is
    // wrong with them: collect the value in a table variable instead.
    static const QRegularExpression values(QStringLiteral("\\)\\s*values\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = values.match(insertSql);
    if (!m.hasMatch())
        return {};
    QString out = QStringLiteral("SET NOCOUNT ON; DECLARE @new_ids TABLE(id INT); ");
    out += insertSql.left(m.capturedStart(0) + 1);
    out += QStringLiteral(" OUTPUT INSERTED.%1 INTO @new_ids ").arg(idColumn);
    out += insertSql.mid(m.capturedStart(0) + 1);
    out += QStringLiteral("; SELECT id FROM @new_ids;");
    return out;
}

QString Dialect::beginTransaction() const
{
    switch (m_backend) {
    case Backend::Sqlite: return QStringLiteral("BEGIN IMMEDIATE");
    case Backend::PostgreSql: return QStringLiteral("BEGIN");
    case Backend::SqlServer: return QStringLiteral("BEGIN TRANSACTION");
    }
    return {};
}

} // namespace qvt::data
