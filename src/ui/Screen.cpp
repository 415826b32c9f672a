#include "ui/Screen.h"

#include "ports/SpreadsheetExporter.h"
#include "ports/Titles.h"
#include "ui/ClickableLabel.h"
#include "ui/FormKeys.h"
#include "ui/Teardown.h"

#include <QPushButton>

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

Screen::Wait Screen::startWait(std::initializer_list<QWidget *> disabled)
{
    SingleAction::Run run = m_wait->start();
    if (run) {
        const QWidget *focus = focusWidget();
        for (QWidget *control : disabled) {
            if (control && focus && (control == focus || control->isAncestorOf(focus))) {
                focusFirstBox();
                break;
            }
        }
    }
    return Wait(std::move(run), disabled);
}

void Screen::focusFirstBox()
{
    if (QWidget *box = firstBox(this))
        box->setFocus(Qt::TabFocusReason); // as Tab does: a box's text is selected, typing replaces it
}

void Screen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_actionsWatched) {
        m_actionsWatched = true;
        watchActions();
    }
}

void Screen::watchActions()
{
    // Connected after the window's own handlers (made in its constructor), so this runs when
    // the action has ended.
    for (QPushButton *button : findChildren<QPushButton *>())
        connect(button, &QPushButton::clicked, this, &Screen::actionEnded);
    for (ClickableLabel *link : findChildren<ClickableLabel *>())
        connect(link, &ClickableLabel::clicked, this, &Screen::actionEnded);
}

void Screen::actionEnded()
{
    if (!isVisible())
        return; // the action closed the window
    if (takesTyping(focusWidget()))
        return; // in a box: the action's own choice, or the operator typing during a wait
    focusFirstBox();
}

void Screen::exportToSpreadsheet(QAbstractItemModel &grid)
{
    act([&](Reply &reply) {
        const ExportedFile file = m_ctx.spreadsheets.exportGrid(grid, windowTitle());
        if (!file.path.isEmpty()) // empty: the operator cancelled it
            reply.info(titles::QvtCrm, exportedMessage(file));
    });
}

} // namespace qvt::ui
