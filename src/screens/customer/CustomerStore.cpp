#include "screens/customer/CustomerStore.h"

#include "data/DateTexts.h"
#include "data/Db.h"
#include "screens/common/NumberRules.h"
#include "screens/customer/ResourcePools.h"

namespace qvt::customer {

bool isComplete(const NewCustomer &c)
{
    for (const QString *field : {&c.engineer, &c.cluster, &c.userId, &c.name, &c.mobile, &c.address, &c.circle, &c.ssa,
                                 &c.service, &c.site}) {
        if (field->isEmpty())
            return false;
    }
    return true;
}

QStringList CustomerStore::engineers(const QString &circle, const QString &ssa)
{
    QStringList out;
    for (const auto &engineer : network().engineersOfSsa(circle, ssa))
        out << engineer.name + u' ' + engineer.mobile;
    return out;
}

QString CustomerStore::clusterOfEngineer(const QString &mobile)
{
    const auto row = m_db.firstRow(QStringLiteral("select distinct CLUSTER FROM FE WHERE MOBILE=?"), {mobile});
    if (!row)
        throw DbError(QStringLiteral("No field engineer with the mobile number \"%1\" is listed in FE.").arg(mobile));
    return row->text(0);
}

std::optional<QString> CustomerStore::ngnRowText(const QString &provider, const QString &circle)
{
    const auto ngn = network().ngnSettings(provider, circle);
    if (!ngn)
        return std::nullopt;
    return ngn->sipDomain + u'/' + ngn->voipVlan;
}

std::optional<CustomerStore::VlanProposal> CustomerStore::freeVlan(const QString &site)
{
    const auto row = m_db.firstRow(QStringLiteral("select TOP 1 OUT_VLAN, IN_VLAN from OLT where SITE=? AND ID COLLATE Latin1_General_BIN2='NA'"), {site});
    if (!row)
        return std::nullopt;
    return VlanProposal{row->text(0), row->text(1)};
}

std::optional<QString> CustomerStore::siteAddress(const QString &site)
{
    const auto row = m_db.lastRow(QStringLiteral("select ip FROM af_site WHERE site=?"), {site});
    if (!row)
        return std::nullopt;
    return row->text(0);
}

namespace {

// The index on the trimmed, upper-case id finds the candidates on every engine (SQLite compares
// a function's result with case); sameCustomerId() checks the rule itself.
bool sameCustomerId(const QString &stored, const QString &userId)
{
    return trimBlanks(stored).compare(userId, Qt::CaseInsensitive) == 0;
}

} // namespace

int CustomerStore::duplicateCustomerRows(const QString &userId)
{
    int n = 0;
    m_db.each(QStringLiteral("SELECT id FROM cdata WHERE UPPER(LTRIM(RTRIM(id))) = UPPER(?)"), {userId}, [&](const data::Row &row) {
        if (sameCustomerId(row.text(0), userId))
            ++n;
    });
    return n;
}

RegistrationResult CustomerStore::registerCustomer(const NewCustomer &c, const QDate &today)
{
    using Outcome = RegistrationResult::Outcome;
    RegistrationResult r;
    if (!isComplete(c)) {
        r.outcome = Outcome::MissingData;
        return r;
    }
    if (isFreeMarker(c.userId)) {
        r.outcome = Outcome::ReservedId;
        return r;
    }
    if (!isDigitsOnly(c.mobile.trimmed())) {
        r.outcome = Outcome::MobileNotDigits;
        return r;
    }
    m_db.transaction([&] {
        holdAllocationKeys(m_db, {{AllocationKey::CustomerId, c.userId}, {AllocationKey::OnuMac, c.mac}});

        // In one statement (one round trip): the customer rows of the id, the inner VLAN row the
        // id holds and the row the MAC is bound to (last row wins for both).
        std::optional<HeldVlan> held;
        std::optional<QString> macFound;
        QString macHolder;
        m_db.each(QStringLiteral("SELECT 1, id, NULL FROM cdata WHERE UPPER(LTRIM(RTRIM(id))) = UPPER(?) "
                                 "UNION ALL select 2, ID, IN_VLAN from OLT where ID=? "
                                 "UNION ALL select 3, MAC, ID from OLT where MAC=?"),
                  {c.userId, c.userId, c.mac}, [&](const data::Row &row) {
                      switch (row.value(0).toInt()) {
                      case 1: r.duplicateRows += sameCustomerId(row.text(1), c.userId) ? 1 : 0; break;
                      case 2: held = HeldVlan{row.text(1), row.text(2)}; break;
                      default: macFound = row.text(1); macHolder = row.text(2); break;
                      }
                  });
        if (r.duplicateRows > 0) {
            r.outcome = Outcome::DuplicateCustomer;
            return;
        }
        if (held && held->id.compare(c.userId, Qt::CaseInsensitive) == 0) {
            r.outcome = Outcome::IdHoldsVlan;
            r.heldInnerVlan = held->innerVlan;
            return;
        }
        // The same MAC in other capitals is the same ONU (the statement found it without
        // regard to case): it is refused as well.
        if (macFound && macFound->compare(c.mac, Qt::CaseInsensitive) == 0) {
            r.outcome = Outcome::MacBound;
            r.holder = macHolder;
            return;
        }

        r.outerVlan = c.outerVlan;
        r.innerVlan = c.innerVlan;
        VlanTake take;
        if (c.nextFreeIfTaken) {
            // The proposal if it is still free, else the next free row that no other desk is
            // taking now. Rows other desks hold are passed over, not waited for: sixteen desks
            // proposed the same row would otherwise queue behind each other only to find it gone.
            const auto next = m_db.firstRow(
                QStringLiteral("select TOP 1 OUT_VLAN, IN_VLAN from OLT WITH (UPDLOCK, READPAST) "
                               "where SITE=? AND ID COLLATE Latin1_General_BIN2='NA' "
                               "order by CASE WHEN OUT_VLAN=? AND IN_VLAN=? THEN 0 ELSE 1 END"),
                {c.site, c.outerVlan, c.innerVlan});
            if (next) {
                r.outerVlan = next->text(0);
                r.innerVlan = next->text(1);
            }
        }
        take = takeFreeVlan(m_db, c.site, r.outerVlan, r.innerVlan, c.userId, c.mac);
        if (take.result != VlanTake::Result::Taken) {
            r.outcome = take.result == VlanTake::Result::HeldByOther ? Outcome::VlanTaken : Outcome::NoSuchVlan;
            r.holder = take.holder;
            return;
        }

        const QString date = data::formatShortDate(today);
        const QString zero = QStringLiteral("0");
        const QString value = c.lookup.numLdapValue ? numberText(*c.lookup.numLdapValue) : QString();
        const QVariantList row{
            c.userId, c.name, c.ssa, c.mobile, c.address, c.circle, date, zero, zero, c.sip,                    // 0-9
            c.wifi, c.account, value, zero, c.lookup.strLdapStatus, zero, c.lookup.strLdapPhone,                // 10-16
            c.lookup.strLdapMark, zero, zero, zero, zero, QString(), zero, c.service, zero, c.site,             // 17-26
            c.lookup.strLdapPhone, date, c.cluster,                                                              // 27-29
        };
        m_db.exec(QStringLiteral("insert into cdata values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  row);
        r.outcome = Outcome::Registered;
    });
    return r;
}

} // namespace qvt::customer
