/*
 * Reads every figure of the dashboard for one period and filter. The three grid statements are
 * built first, so the availability statement, the longest, can run on a connection of its own on
 * another thread while the remaining reads run one after another on the store's connection. The
 * result is put together only after both sides have finished.
 */
#include "screens/noc/NocFigures.h"

#include "data/Db.h"
#include "data/ResultReader.h"

#include <future>

namespace qvt {

NocFigures readNocFigures(NocStore &store, const NocStore::Period &period, const NocStore::Filter &filter, const NocStore::AgeLimits &limits)
{
    NocFigures f;
    f.availabilityStatement = store.availability(period, filter);
    f.bySsaStatement = store.ageing(NocStore::AgeingBy::Ssa, limits, filter);
    f.byEngineerStatement = store.ageing(NocStore::AgeingBy::Engineer, limits, filter);

    const data::ConnectionFactory &factory = store.db().factory();
    // The statement is captured by value, so the thread never touches `f` while this thread fills
    // it; only the factory is shared.
    auto availability = std::async(std::launch::async, [&factory, statement = f.availabilityStatement] {
        std::shared_ptr<ResultTable> table;
        {
            data::Db db = factory.open();
            table = data::readWhole(db, statement.sql, statement.params);
        }
        factory.closeIdle();
        return table;
    });

    data::Db &db = store.db();
    f.bySsa = data::readWhole(db, f.bySsaStatement.sql, f.bySsaStatement.params);
    f.byEngineer = data::readWhole(db, f.byEngineerStatement.sql, f.byEngineerStatement.params);
    f.dataErrors = store.outageDataErrors(period, filter);
    f.pastTarget = store.pastTarget(limits, filter);
    f.outages = store.outagesPerDay(period, filter);
    f.logged = store.complaintsLoggedPerDay(period, filter);
    f.closed = store.complaintsClosedPerDay(period, filter);
    // get() waits for the thread and rethrows any exception it raised. If an earlier read here
    // throws, the future's destructor still waits for the thread to finish.
    f.availability = availability.get();
    return f;
}

} // namespace qvt
