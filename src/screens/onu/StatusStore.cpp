#include "screens/onu/StatusStore.h"

#include "data/Db.h"

namespace qvt::onu {

namespace {

// The columns the customers of a scope are grouped by before their account states: those of
// the index that serves the scope.
const QString kServiceGroups = QStringLiteral("service");
const QString kAreaGroups = QStringLiteral("service, circle, ssa");

const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");
// The tunnel id is the equipment's key (the grid reads on after the last equipment it holds);
// the table does not keep it from being NULL.
const data::SortColumn kTunnel = {QStringLiteral("ID"), false, true};
const QList<data::SortColumn> kBySiteName = {{QStringLiteral("SITE_NAME"), false, false}, kTunnel};
const QList<data::SortColumn> kByTunnel = {kTunnel};

// The expression compared byte for byte, with case and trailing blanks, whatever the column's
// own collation (written as on SQL Server; each engine names its own binary collation).
QString binary(const QString &expression) { return expression + QStringLiteral(" COLLATE Latin1_General_BIN2"); }

QString countWhen(const QString &condition)
{
    return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN n ELSE 0 END)");
}

} // namespace

QString StatusStore::countStatement(const data::Engine &engine, const QString &condition, const QString &groupColumns)
{
    // The customers are first counted per byte-exact status and policy; the few groups are then
    // classified. SQLite groups in the order of the index that serves the condition (one pass,
    // no sorting); the server engines hash on the byte-exact values alone (grouping by a
    // case-insensitive column too would make PostgreSQL hash every row through its collation).
    const QString status = binary(QStringLiteral("status"));
    const QString policy = binary(QStringLiteral("policy"));
    const QString groupPrefix = engine.groupsInIndexOrder() ? groupColumns + QStringLiteral(", ") : QString();
    const QString groups = QStringLiteral("select ") + status + QStringLiteral(" AS status, ") + policy
        + QStringLiteral(" AS policy, COUNT(*) AS n from cdata where ") + condition + QStringLiteral(" group by ") + groupPrefix
        + status + QStringLiteral(", ") + policy;
    const QString active = engine.equalsExactly(QStringLiteral("status"), QStringLiteral("active"));
    const QString suspended = engine.equalsExactly(QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    return QStringLiteral("select SUM(n), ")
        + countWhen(active + QStringLiteral(" AND NOT ") + suspended) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspended) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("MarkedForDeletion"))) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("DELETED")))
        + QStringLiteral(" from (") + groups + QStringLiteral(") accounts");
}

data::Statement StatusStore::activeSitesOfCircle(const QString &circle)
{
    return data::Statement::ordered(kActiveSites + QStringLiteral(" and circle=?"), {circle}, kBySiteName);
}

data::Statement StatusStore::activeSitesOfSsa(const QString &circle, const QString &ssa)
{
    return data::Statement::ordered(kActiveSites + QStringLiteral(" and circle=? AND SSA=?"), {circle, ssa}, kBySiteName);
}

data::Statement StatusStore::activeOltSites()
{
    return data::Statement::ordered(kActiveSites + QStringLiteral(" AND EQUIPMENT_TYPE='OLT'"), {}, kByTunnel);
}

data::Statement StatusStore::activeSites() { return data::Statement::ordered(kActiveSites, {}, kByTunnel); }

StatusCounts StatusStore::countCircle(const QString &circle, const QString &service)
{
    return count(QStringLiteral("circle=? AND SERVICE=?"), {circle, service}, kAreaGroups);
}

StatusCounts StatusStore::countSsa(const QString &circle, const QString &ssa, const QString &service)
{
    return count(QStringLiteral("circle=? AND SSA=? AND SERVICE=?"), {circle, ssa, service}, kAreaGroups);
}

StatusCounts StatusStore::countFtth(Ftth which)
{
    if (!m_db.engine().binaryComparesEveryByte())
        return count(which == Ftth::Only ? QStringLiteral("service='FTTH'") : QStringLiteral("service<>'FTTH'"), {}, kServiceGroups);
    // Hundreds of thousands of customers per service, in a handful of account words: each word
    // is found by a seek on the index (service, status, policy) and its customers counted as
    // one range of it, instead of grouping every row. The ranges are counted one after the
    // other; ALL USER is their sum.
    StatusCounts counts;
    if (which == Ftth::Only) {
        countAlongIndex(QStringLiteral("FTTH"), counts);
        return counts;
    }
    // Every other service, one value after the other: those before FTTH, then those after it
    // (values the column's collation takes as equal come as one; FTTH in any form is passed).
    for (const QString &side : {QStringLiteral("service<'FTTH'"), QStringLiteral("service>'FTTH'")}) {
        QVariant service;
        for (;;) {
            const data::Row next = service.isNull()
                ? m_db.requireFirstRow(QStringLiteral("select MIN(service) from cdata where ") + side)
                : m_db.requireFirstRow(QStringLiteral("select MIN(service) from cdata where ") + side + QStringLiteral(" AND service>?"), {service});
            if (next.value(0).isNull())
                break;
            service = next.value(0);
            countAlongIndex(service, counts);
        }
    }
    return counts;
}

void StatusStore::countAlongIndex(const QVariant &service, StatusCounts &counts)
{
    const QString status = binary(QStringLiteral("status"));
    const QString policy = binary(QStringLiteral("policy"));
    const auto number = [&](const QString &sql, const QVariantList &params) { return m_db.requireFirstRow(sql, params).value(0).toLongLong(); };
    const auto add = [&](const QVariant &word, const QVariant &policyWord, qint64 n) {
        counts.all += n;
        switch (classifyAccount(word, policyWord)) {
        case AccountState::Active: counts.active += n; break;
        case AccountState::Inactive: counts.inactive += n; break;
        case AccountState::Suspended: counts.suspended += n; break;
        case AccountState::MarkedForDeletion: counts.markedForDeletion += n; break;
        case AccountState::Deleted: counts.deleted += n; break;
        case AccountState::Other: break;
        }
    };
    // The next word of a column after `after` (the first one when null) among the rows of the
    // condition; null past the last.
    const auto nextWord = [&](const QString &column, const QString &condition, QVariantList params, const QVariant &after) {
        QString sql = QStringLiteral("select MIN(") + column + QStringLiteral(") from cdata where ") + condition;
        if (!after.isNull()) {
            sql += QStringLiteral(" AND ") + column + QStringLiteral(">?");
            params << after;
        }
        return m_db.requireFirstRow(sql, params).value(0);
    };

    add(QVariant(), QVariant(), number(QStringLiteral("select COUNT(*) from cdata where service=? AND status IS NULL"), {service}));
    const QString ofService = QStringLiteral("service=?");
    const QString ofWord = QStringLiteral("service=? AND ") + status + QStringLiteral("=?");
    for (QVariant word = nextWord(status, ofService, {service}, {}); !word.isNull(); word = nextWord(status, ofService, {service}, word)) {
        // Only "active" tells its customers apart by their policy (suspended or not).
        if (classifyAccount(word, QStringLiteral("any policy")) != AccountState::Active) {
            add(word, QVariant(), number(QStringLiteral("select COUNT(*) from cdata where ") + ofWord, {service, word}));
            continue;
        }
        add(word, QVariant(),
            number(QStringLiteral("select COUNT(*) from cdata where ") + ofWord + QStringLiteral(" AND policy IS NULL"), {service, word}));
        for (QVariant p = nextWord(policy, ofWord, {service, word}, {}); !p.isNull(); p = nextWord(policy, ofWord, {service, word}, p)) {
            add(word, p,
                number(QStringLiteral("select COUNT(*) from cdata where ") + ofWord + QStringLiteral(" AND ") + policy + QStringLiteral("=?"),
                       {service, word, p}));
        }
    }
}

StatusCounts StatusStore::count(const QString &condition, const QVariantList &params, const QString &groupColumns)
{
    const data::Row row = m_db.requireFirstRow(countStatement(m_db.engine(), condition, groupColumns), params);
    // SUM over no rows is NULL: no customer, nothing counted.
    const auto n = [&](int i) { return row.text(i).toLongLong(); };
    return {n(0), n(1), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
