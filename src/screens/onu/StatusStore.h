#pragma once

#include "data/Engine.h"
#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/onu/OnuRules.h"

#include <QString>

namespace qvt::onu {

// The statements of the user and AP status report (Form15): the active sites for the grid and
// the customers counted by account state by the database.
class StatusStore : public data::Store {
public:
    using Store::Store;

    NetworkDirectory network() const { return NetworkDirectory(m_db); }

    // The active sites (tunnels given to a site) of a circle, of an SSA of a circle, carrying
    // FTTH (OLT equipment) or of any kind.
    static data::Statement activeSitesOfCircle(const QString &circle);
    static data::Statement activeSitesOfSsa(const QString &circle, const QString &ssa);
    static data::Statement activeOltSites();
    static data::Statement activeSites();

    // The customers of a service in a circle, in an SSA of a circle; the customers of the
    // service FTTH, or of every other service.
    StatusCounts countCircle(const QString &circle, const QString &service);
    StatusCounts countSsa(const QString &circle, const QString &ssa, const QString &service);
    enum class Ftth { Only, AllBut };
    StatusCounts countFtth(Ftth which);

    // The counting statement for a customer condition (SQL Server form): one row of the six
    // counts. Account words are compared byte for byte whatever the column's collation.
    // groupColumns: the index columns before status and policy of the index serving the
    // condition ("service", or "service, circle, ssa"), which SQLite groups by first.
    static QString countStatement(const data::Engine &engine, const QString &condition, const QString &groupColumns);

private:
    StatusCounts count(const QString &condition, const QVariantList &params, const QString &groupColumns);
    // The customers of one service value (and those the column's collation takes as equal),
    // counted word by word along the index on service, status and policy.
    void countAlongIndex(const QVariant &service, StatusCounts &counts);
};

} // namespace qvt::onu
