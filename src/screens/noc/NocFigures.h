#pragma once

#include "data/ResultTable.h"
#include "screens/noc/NocStore.h"

#include <memory>
#include <vector>

namespace qvt {

// Every figure of the NOC dashboard for a period and filter, read as one action: the three
// grids whole (with their statements, which the grids keep for exports) and the counts behind
// the labels and the charts.
struct NocFigures {
    data::Statement availabilityStatement, bySsaStatement, byEngineerStatement;
    std::shared_ptr<ResultTable> availability, bySsa, byEngineer;
    int dataErrors = 0;
    int pastTarget = 0;
    std::vector<NocStore::DayCount> outages, logged, closed;
};

// Reads the figures on two connections at once: the availability of the access points, the
// longest statement, on a connection of its own on another thread (closed again at the end:
// an idle desk keeps one connection), the rest on the store's. A failure of either fails the
// whole (DbError, ProgramError); nothing is half shown.
NocFigures readNocFigures(NocStore &store, const NocStore::Period &period, const NocStore::Filter &filter, const NocStore::AgeLimits &limits);

} // namespace qvt
