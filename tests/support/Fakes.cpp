/*
 * Test doubles that record each call made through the application's ports and answer from values a
 * test sets beforehand. Flags and optional texts make a call throw ActionError or NetError, so
 * error paths can be driven, and the onWait and onSend hooks let a test act in the middle of a
 * wait. Browser views hand out body texts from a queue. The factory keeps raw pointers to the
 * views it creates so a test can find them by placeholder name, while the caller owns each view.
 */
#include "Fakes.h"

#include "data/ActionError.h"

#include <QAbstractItemModel>
#include <QWidget>
#include <QtDebug>

namespace qvt::test {

void FakeMessages::show(const QString &title, const QString &text, Icon icon)
{
    // An empty title is recorded as kAppTitle; askWithDefault does the same.
    m_shown << Shown{title.isEmpty() ? kAppTitle : title, text, icon, false};
}

bool FakeMessages::askWithDefault(const QString &title, const QString &text, bool defaultYes)
{
    // The question is recorded before an answer is looked up, so it shows in shown() even when no
    // answer was scripted.
    m_shown << Shown{title.isEmpty() ? kAppTitle : title, text, Icon::None, true, defaultYes};
    // With no scripted answer the fake warns and answers No; under failOnUnexpectedWarnings that
    // warning fails the test.
    if (m_answers.empty()) {
        qWarning("FakeMessages: unexpected question \"%s\"", qPrintable(text));
        return false;
    }
    // Answers are used in the order answerNext queued them: answerNext(true) then
    // answerNext(false) makes the first question Yes and the second No.
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

QStringList FakeMessages::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

int FakeMessages::errors() const
{
    int n = 0;
    for (const Shown &s : m_shown)
        n += s.icon == Icon::Critical ? 1 : 0;
    return n;
}

void FakeLauncher::openFile(const QString &path)
{
    // The check comes before recording, so a failed open leaves files unchanged.
    if (failFiles)
        throw ActionError(QStringLiteral("No program could be started to open the file."));
    files << path;
}

void FakeLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    if (failPrograms)
        throw ActionError(QStringLiteral("The program %1 could not be started.").arg(program));
    programs << qMakePair(program, arguments);
}

void FakeBrowserView::loadAndWait(const QUrl &url)
{
    // A failed load records no URL and does not run onWait.
    if (failLoads)
        throw NetError(QStringLiteral("The page did not load in time."));
    loaded << url;
    if (onWait)
        onWait();
}

QString FakeBrowserView::bodyText()
{
    if (bodies.empty())
        return {};
    QString body = bodies.front();
    // The last body is never popped: with bodies {A, B}, calls return A, B, B and so on; an empty
    // queue gives an empty string.
    if (bodies.size() > 1)
        bodies.pop_front();
    return body;
}

void FakeBrowserView::submitForm(const QList<std::pair<QString, QString>> &fields)
{
    // failLoads fails forms as well as loads.
    if (failLoads || failForms)
        throw NetError(QStringLiteral("The page has no such form."));
    submitted << fields;
    if (onWait)
        onWait();
}

void FakeBrowserView::waitWhile(const std::function<bool(const QString &)> &condition)
{
    // Runs onWait before each read so a test can change the bodies mid-wait; if the condition
    // stays true for 1000 reads, the loop ends in NetError.
    for (int i = 0; i < 1000; ++i) {
        if (onWait)
            onWait();
        if (!condition(bodyText()))
            return;
    }
    throw NetError(QStringLiteral("The page did not change in time."));
}

std::unique_ptr<net::BrowserView> FakeBrowserViewFactory::create(QWidget *placeholder)
{
    auto view = std::make_unique<FakeBrowserView>();
    // A null placeholder is filed under an empty name; the stored pointer is valid only while the
    // caller keeps the returned view.
    m_views << qMakePair(placeholder ? placeholder->objectName() : QString(), view.get());
    return view;
}

FakeBrowserView *FakeBrowserViewFactory::view(const QString &placeholderName) const
{
    // Searches from the newest entry, so a placeholder name used again by a later create() yields
    // the newer view.
    for (auto it = m_views.crbegin(); it != m_views.crend(); ++it) {
        if (it->first == placeholderName)
            return it->second;
    }
    return nullptr;
}

net::HttpResponse FakeHttpClient::send(const net::HttpRequest &request)
{
    sent << request;
    // The request is recorded and onSend runs before failWith is checked, so a failing send still
    // shows up in sent.
    if (onSend)
        onSend();
    if (failWith)
        throw NetError(*failWith);
    return response;
}

void FakeMailer::send(const net::MailMessage &message)
{
    // Unlike FakeHttpClient, a failing send is not recorded.
    if (failWith)
        throw NetError(*failWith);
    sent << message;
}

ExportedFile FakeSpreadsheetExporter::exportGrid(QAbstractItemModel &grid, const QString &windowCaption)
{
    // Fetches every lazily loaded row first, so rowCount() covers the whole grid.
    while (grid.canFetchMore({}))
        grid.fetchMore({});
    Export e{windowCaption, {}};
    QStringList header;
    for (int c = 0; c < grid.columnCount(); ++c)
        header << grid.headerData(c, Qt::Horizontal).toString();
    e.cells << header;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row << grid.index(r, c).data().toString();
        e.cells << row;
    }
    exports << e;
    // The number is the count of exports so far: a second export captioned X gives /tmp/X-2.xlsx;
    // notOpened is passed back unchanged.
    return {QStringLiteral("/tmp/%1-%2.xlsx").arg(windowCaption).arg(exports.size()), notOpened};
}

} // namespace qvt::test
