#pragma once

#include <QString>
#include <QVariantList>

namespace qvt::data {

class Db;

// A statement with its bound values, for a reader that runs it later (a result grid).
struct Statement {
    QString sql; // SQL Server form, ? for every value
    QVariantList params;
};

// The base of a window's store: the window's statements as named functions, run on the
// connection of one action.
class Store {
public:
    explicit Store(Db &db) : m_db(db) {}
    // The action's connection, for a grid that shows a Statement of the store.
    Db &db() const { return m_db; }

protected:
    Db &m_db;
};

} // namespace qvt::data
