#pragma once

#include "data/Store.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class NocPerformanceWindow; }

namespace qvt {

class ResultGrid;

// Form6, "NOC PERFORMANCE": a small general report window. Its opener binds the grid to a
// statement and may set the three text labels; EXPORT EXCEL exports the grid.
class NocPerformanceWindow : public ui::Screen {
    Q_OBJECT
public:
    explicit NocPerformanceWindow(AppContext &context, QWidget *parent = nullptr);
    ~NocPerformanceWindow() override;

    // Replaces the grid's rows with the whole result of the statement; the window grows (within
    // the screen, never shrinking) until every column shows without scrolling sideways.
    void bindGrid(data::Db &db, const data::Statement &statement);
    void bindGrid(data::Db &db, const QString &sql, const QVariantList &params = {}) { bindGrid(db, data::Statement{sql, params}); }
    ResultGrid &grid();
    // Label1, Label2 or Label3 (number 1 to 3); a label without text is hidden.
    void setLabelText(int number, const QString &text);

private:
    void exportGrid();
    void fitToGrid();

    std::unique_ptr<Ui::NocPerformanceWindow> ui;
};

} // namespace qvt
