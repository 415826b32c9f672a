#include "ui/Screen.h"

#include "ui/SpreadsheetExporter.h"
#include "ui/Teardown.h"
#include "ui/Titles.h"

namespace qvt::ui {

Screen::Screen(AppContext &context, QWidget *parent) : QWidget(parent), m_ctx(context), m_wait(new SingleAction(this)) {}

Screen::~Screen()
{
    // The window's own members are gone by now; its controls go after this, and none of them
    // may reach a handler of the window on the way.
    detachControls(*this);
}

Screen::Wait::Wait(SingleAction::Run run, std::initializer_list<QWidget *> disabled) : m_run(std::move(run))
{
    if (!m_run)
        return;
    for (QWidget *control : disabled) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.emplace_back(control);
        }
    }
}

Screen::Wait::~Wait()
{
    for (const QPointer<QWidget> &control : m_disabled) {
        if (control)
            control->setEnabled(true);
    }
}

Screen::Wait Screen::startWait(std::initializer_list<QWidget *> disabled) { return Wait(m_wait->start(), disabled); }

void Screen::exportToSpreadsheet(QAbstractItemModel &grid)
{
    act([&](Reply &reply) {
        const ExportedFile file = m_ctx.spreadsheets.exportGrid(grid, windowTitle());
        if (!file.path.isEmpty()) // empty: the operator cancelled it
            reply.info(titles::QvtCrm, exportedMessage(file));
    });
}

} // namespace qvt::ui
